/*
 * Plays and settles a drive's earnings. Config fixes the amounts and stars once, then a coroutine
 * adds up frame time and passes it to SequenceAt, a pure function of time, whose result ShowMoment
 * puts on the labels, badge and stars. A tap, a pause or a quit jumps the same path to its end
 * before anything is paid. Payment works on the difference between the amount on show and m_paid,
 * so the sequence has to be complete first.
 */
#include "game/ui/LevelCompleteScreen.h"

#include <algorithm>
#include <limits>

#include "engine/assets/FieldCodec.h"
#include "engine/math/Saturate.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/audio/GameSounds.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/LevelStars.h"
#include "game/flow/Track.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/GameScreenManager.h"

void LevelCompleteScreen::Reflect(engine::TypeBuilder<LevelCompleteScreen>& t) {
    t.Base<UI::Screen>()
        .Field("m_levelCompleteText", &LevelCompleteScreen::m_levelCompleteText)
        .Field("m_levelFailedText", &LevelCompleteScreen::m_levelFailedText)
        .Field("m_earningsText", &LevelCompleteScreen::m_earningsText)
        .Field("m_earningsPanelAnimator", &LevelCompleteScreen::m_earningsPanelAnimator)
        .Field("m_derailedText", &LevelCompleteScreen::m_derailedText)
        .Field("m_bonusText", &LevelCompleteScreen::m_bonusText)
        .Field("m_flyingCoinPrefab", &LevelCompleteScreen::m_flyingCoinPrefab)
        .Field("m_coinFlightStart", &LevelCompleteScreen::m_coinFlightStart)
        .Field("m_stars", &LevelCompleteScreen::m_stars)
        .Field("m_countSeconds", &LevelCompleteScreen::m_countSeconds)
        .Range(0.0, 10.0)
        .Field("m_firstStarDelay", &LevelCompleteScreen::m_firstStarDelay)
        .Range(0.0, 10.0)
        .Field("m_starInterval", &LevelCompleteScreen::m_starInterval)
        .Range(0.0, 10.0)
        .Method("OnContinuePressed", &LevelCompleteScreen::OnContinuePressed)
        .Method("ResetGame", &LevelCompleteScreen::ResetGame);
}

// Keeps no state, so any time can be asked for directly. With the default timing, $100 at open and
// t = 0.3, the count is half done and the amount is 50.
LevelCompleteScreen::Moment LevelCompleteScreen::SequenceAt(float t, int64_t openAmount, bool bonus, int stars,
                                                            const Timing& timing) {
    Moment m;
    const float count = std::max(0.0f, timing.countSeconds);
    const float doubleAt = count + BONUS_DOUBLING_DELAY;
    // A count of zero seconds takes this branch from t = 0, so the division below never sees it.
    if (t >= count) {
        m.amount = openAmount;
    } else {
        // Counted in double: the largest amounts stay exact enough and never pass the target.
        const double k = std::clamp(static_cast<double>(t) / static_cast<double>(count), 0.0, 1.0);
        m.amount = std::min(openAmount, static_cast<int64_t>(static_cast<double>(openAmount) * k));
    }
    // The badge appears when the count ends, naming the factor already in openAmount; a second
    // later the amount doubles and the badge changes with it, so the two agree throughout.
    if (bonus && t >= count) {
        m.badgeFactor = static_cast<int>(TIME_BONUS_MULTIPLIER);
        if (t >= doubleAt) {
            m.amount = AfterBonusDoubling(openAmount);
            m.badgeFactor = static_cast<int>(QUICK_DELIVERY_FACTOR);
        }
    }
    stars = std::clamp(stars, 0, LevelStars::MAX_STARS);
    // With the default timing three stars light at 0.3, 0.6 and 0.9 seconds.
    for (int i = 0; i < stars; ++i)
        if (t >= timing.firstStarDelay + static_cast<float>(i) * timing.starInterval) m.stars = i + 1;
    const float starsEnd =
        stars > 0 ? timing.firstStarDelay + static_cast<float>(stars - 1) * timing.starInterval : 0.0f;
    // Complete when the later of the two tracks ends. With default timing and three stars that is
    // 0.9 seconds without a bonus, set by the last star, and 1.6 with one, set by the doubling.
    m.complete = t >= std::max(bonus ? doubleAt : count, starsEnd);
    return m;
}

void LevelCompleteScreen::Config(LevelCompleteStatus status) {
    LevelView* gm = LevelView::Instance();
    const bool bonus = gm && gm->GotTimeBonus();
    const int64_t amount = Wallet::LevelEarningsNow(status == LEVEL_COMPLETE);

    engine::GameObject* complete = m_levelCompleteText.Get();
    engine::GameObject* failed = m_levelFailedText.Get();
    engine::GameObject* derailed = m_derailedText.Get();
    // Needed apart from the status because the failed caption gives way only if the template has a
    // derailed caption; without one the general caption still shows.
    const bool wentOffTheRails = status == LEVEL_FAIL && gm && gm->TrainHasFallenOff();
    if (status == LEVEL_FAIL) {
        if (complete) complete->SetActive(false);
        // A level lost by running dry shows neither caption; a derailment shows its own reason.
        if (failed) failed->SetActive(!(gm && gm->TrainIsOutOfFuel()) && !(wentOffTheRails && derailed));
    } else {
        if (complete) complete->SetActive(true);
        if (failed) failed->SetActive(false);
    }
    if (derailed) derailed->SetActive(wentOffTheRails);
    m_openAmount = amount;
    m_bonus = bonus;
    // What the sequence ends on is what the screen owes from the start.
    m_finalAmount = bonus ? AfterBonusDoubling(amount) : amount;
    m_starsEarned = status == LEVEL_COMPLETE && gm ? gm->LevelStarsEarned() : 0;
    m_levelCompleteStatus = status;
    m_configured = true;
    // Has to follow m_finalAmount, and comes before the sequence starts, so that a process stopped
    // during the animation still leaves the full amount recorded as due.
    KeepDue();
    m_sequenceTime = 0.0f;
    m_sequenceDone = false;
    ShowMoment(SequenceAt(0.0f, m_openAmount, m_bonus, m_starsEarned, SequenceTiming()));
    // The first moment can already be complete, for instance with all timings zero and no bonus;
    // then no coroutine is needed.
    if (!m_sequenceDone) StartCoroutine(EarningsSequence());
}

std::string LevelCompleteScreen::BonusBadgeText(int factor) { return "x" + std::to_string(factor) + " QUICK DELIVERY"; }

bool LevelCompleteScreen::BadgeShown() const {
    const engine::Text* badge = m_bonusText.Get();
    return badge && badge->gameObject()->activeInHierarchy();
}

std::string LevelCompleteScreen::BadgeText() const {
    const engine::Text* badge = m_bonusText.Get();
    return badge ? badge->text() : std::string();
}

// Applies only the differences from what is on show, so it can be called every frame or jump
// straight to the end. The first call has no earlier text and makes no tick.
void LevelCompleteScreen::ShowMoment(const Moment& moment) {
    m_moneyEarnt = moment.amount;
    const std::string before = m_shownAmount;
    m_shownAmount = "$" + std::to_string(moment.amount);
    // The amount counting up ticks like the money counter.
    if (!before.empty() && before != m_shownAmount)
        if (GameSounds* sounds = GameSounds::Current()) sounds->PlayCoinTick();
    if (engine::Text* label = m_earningsText.Get()) label->SetText(m_shownAmount);

    // Entered only on a change. The animation plays when the badge first appears; the later step
    // to the doubled factor changes the text alone and does not restart it.
    if (moment.badgeFactor != m_badgeFactor) {
        engine::Text* badge = m_bonusText.Get();
        if (badge) badge->SetText(BonusBadgeText(moment.badgeFactor));
        engine::Animator* animator = m_earningsPanelAnimator.Get();
        if (m_badgeFactor == 0 && animator) {
            // Its pop from the start when the sequence reaches it; at its end when a tap did.
            animator->Play(BONUS_STATE, -1, moment.complete && moment.badgeFactor > 2 ? 1.0f : 0.0f);
        } else if (!animator && badge && badge->transform()->parent()) {
            // Without an animator to reveal the badge, its parent object is switched on and off
            // instead.
            badge->transform()->parent()->gameObject()->SetActive(moment.badgeFactor > 0);
        }
        m_badgeFactor = moment.badgeFactor;
    }

    // A template with fewer star objects than stars earned lights those it has. The count shown
    // only grows, so each star is switched on once.
    const int lit = std::min<int>(moment.stars, static_cast<int>(m_stars.size()));
    if (lit > m_starsShown) {
        for (int i = m_starsShown; i < lit; ++i)
            if (engine::GameObject* star = m_stars[static_cast<size_t>(i)].Get()) star->SetActive(true);
        // One chime per step; stars lit together by a tap ring once, at the highest one's pitch.
        if (GameSounds* sounds = GameSounds::Current()) sounds->PlayStar(lit - 1);
        m_starsShown = lit;
    }
    m_sequenceDone = moment.complete;
}

engine::Coroutine LevelCompleteScreen::EarningsSequence() {
    while (!m_sequenceDone) {
        co_await engine::NextFrame();
        if (m_sequenceDone) co_return; // a tap completed it
        m_sequenceTime += engine::Time::deltaTime();
        ShowMoment(SequenceAt(m_sequenceTime, m_openAmount, m_bonus, m_starsEarned, SequenceTiming()));
    }
}

void LevelCompleteScreen::CompleteSequence() {
    if (m_sequenceDone || !m_configured) return;
    // Infinity is past every threshold in SequenceAt, whatever the template's timings, so the
    // result is the final moment.
    m_sequenceTime = std::numeric_limits<float>::infinity();
    ShowMoment(SequenceAt(m_sequenceTime, m_openAmount, m_bonus, m_starsEarned, SequenceTiming()));
}

void LevelCompleteScreen::OnContinuePressed() {
    if (m_continued) return;
    // A press during the sequence only finishes it; the player sees the full amount before the
    // next press pays it. A screen that was never configured has no sequence to finish and goes
    // straight on.
    if (m_configured && !m_sequenceDone) {
        CompleteSequence();
        return;
    }
    // Set before the restart and payment below, so a repeated press, a pause or a quit from here
    // on does not pay again.
    m_continued = true;
    // Launched first: the restart replaces this screen, the flight outlives it on the canvas.
    CoinFlight::Launch(m_flyingCoinPrefab, m_coinFlightStart.Get(), CoinFlight::CoinsFor(m_moneyEarnt));
    if (m_levelCompleteStatus == LEVEL_FAIL || m_levelCompleteStatus == LEVEL_COMPLETE)
        GameplayEvents::SendRestartGameEvent();
    PayOutstanding();
    if (LevelView* gm = LevelView::Instance()) gm->LevelCoinsPaid(m_moneyEarnt);
}

// If a pause paid 200, a later continue asks for 200 - 200 = 0. m_paid moves only when the wallet
// reports a payment, so a payment that did not happen stays outstanding.
void LevelCompleteScreen::PayOutstanding() {
    // What an earlier pause paid is not paid again. Every caller has completed the sequence,
    // so the amount on show is the whole amount.
    if (Wallet::PayLevel(m_moneyEarnt - m_paid) > 0) m_paid = m_moneyEarnt;
}

// Uses the final amount, not the one on show, which is still counting up when Config calls this.
void LevelCompleteScreen::KeepDue() { Wallet::OweCoins(m_finalAmount - m_paid); }

void LevelCompleteScreen::OnApplicationPause(bool paused) {
    // The app may never come back from a pause: the screen's coins are paid now.
    if (paused && !m_continued && m_configured) {
        // What is paid is shown: the player comes back to the full amount.
        CompleteSequence();
        PayOutstanding();
    }
}

// A pause that came first has already raised m_paid, so quitting afterwards pays only what is
// left.
void LevelCompleteScreen::OnApplicationQuit() {
    if (!m_continued && m_configured) {
        CompleteSequence();
        PayOutstanding();
    }
}

void LevelCompleteScreen::ResetGame() { GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false); }
