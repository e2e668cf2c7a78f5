#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "engine/math/Saturate.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/economy/Wallet.h"
#include "game/flow/LevelOutcome.h"
#include "game/ui/Screen.h"

/// The screen after a finished or failed drive: shows the coins earned (the share of the track
/// driven times the level's coin value, doubled for a quick delivery, cut to the loss share on
/// a failure) and the level's stars, and pays the amount into the bank when the player
/// continues, or when the app is paused or quits on the screen (each coin once), saving it at
/// once. The earnings sequence counts the amount up with coin ticks, lights the stars one by
/// one with a sound each and plays the time-bonus doubling; a tap while it runs (on continue)
/// completes it, showing the full amount, and the next tap continues, so what is paid is what
/// is shown. The badge names the factor of the amount on show. What the screen owes and has not
/// paid yet is kept as due by the wallet (from the finish line on, with the level advance), so
/// a process that stops before it is paid pays it at its next start. The amount and every
/// payment are the wallet's: the screen shows them and asks it to pay.
class LevelCompleteScreen : public UI::Screen {
public:
    // The level flow decides the status; the screen shows it.
    using LevelCompleteStatus = LevelOutcome::LevelCompleteStatus;
    static constexpr LevelCompleteStatus LEVEL_FAIL = LevelOutcome::LEVEL_FAIL;
    static constexpr LevelCompleteStatus LEVEL_COMPLETE = LevelOutcome::LEVEL_COMPLETE;
    static constexpr float TIME_BONUS_MULTIPLIER = Wallet::TIME_BONUS_MULTIPLIER;
    static constexpr const char* BONUS_STATE = "bonus multiplier";
    /// Seconds between the bonus animation starting and the amount doubling again.
    static constexpr float BONUS_DOUBLING_DELAY = 1.0f;
    /// What a quick delivery makes of the drive's coins: doubled at once and again after the delay.
    static constexpr float QUICK_DELIVERY_FACTOR = TIME_BONUS_MULTIPLIER * 2.0f;

    static void Reflect(engine::TypeBuilder<LevelCompleteScreen>& t);

    /// What the time-bonus sequence makes of the amount shown, BONUS_DOUBLING_DELAY later.
    static int64_t AfterBonusDoubling(int64_t amount) { return Wallet::AfterBonusDoubling(amount); }

    /// The earnings sequence's timing (template data).
    struct Timing {
        float countSeconds = 0.6f;   // the count from $0 up to the amount at open
        float firstStarDelay = 0.3f; // the first star lights
        float starInterval = 0.3f;   // and each next one after it
    };
    /// What the sequence shows `t` seconds after it began.
    struct Moment {
        int64_t amount = 0;
        int stars = 0;       // lit
        int badgeFactor = 0; // 0: no badge; else the quick-delivery factor of `amount`
        bool complete = false;
    };
    /// The sequence for a drive whose amount at open is `openAmount` (the rules' amount before
    /// the bonus doubling) and whose level earned `stars`.
    static Moment SequenceAt(float t, int64_t openAmount, bool bonus, int stars, const Timing& timing);

    /// Works out the amount for the drive that just ended and shows it.
    void Config(LevelCompleteStatus status);
    /// While the earnings sequence runs: completes it (the full amount and every star on show).
    /// Afterwards: restarts (the next level after a success, the same after a failure), then
    /// pays the amount shown. Only the first such press counts: a second one would pay twice.
    void OnContinuePressed();
    /// Completes the earnings sequence at once (nothing when it is complete).
    void CompleteSequence();
    bool SequenceComplete() const { return m_sequenceDone; }
    /// Back to the start screen.
    void ResetGame();
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// The amount on show now.
    int64_t MoneyEarnt() const { return m_moneyEarnt; }
    /// The amount the sequence ends on: what the screen owes and pays.
    int64_t FinalAmount() const { return m_finalAmount; }
    LevelCompleteStatus Status() const { return m_levelCompleteStatus; }
    /// The text the earnings label shows ("$245").
    const std::string& EarningsText() const { return m_shownAmount; }
    bool HasContinued() const { return m_continued; }
    /// The quick-delivery badge beside an amount `factor` times the drive's coins ("x4 QUICK DELIVERY").
    static std::string BonusBadgeText(int factor = static_cast<int>(QUICK_DELIVERY_FACTOR));
    /// Whether the badge is on show, and its text.
    bool BadgeShown() const;
    std::string BadgeText() const;
    /// Stars lit on the screen now, and the level's stars it lights.
    int StarsShown() const { return m_starsShown; }
    int StarsEarned() const { return m_starsEarned; }
    Timing SequenceTiming() const { return {m_countSeconds, m_firstStarDelay, m_starInterval}; }
    /// Coins of this screen already in the bank.
    int64_t Paid() const { return m_paid; }

private:
    engine::Coroutine EarningsSequence();
    void ShowMoment(const Moment& moment);
    void PayOutstanding();
    /// Has the wallet keep what the screen owes and has not paid yet as due.
    void KeepDue();

    engine::Ref<engine::GameObject> m_levelCompleteText;
    engine::Ref<engine::GameObject> m_levelFailedText;
    engine::Ref<engine::Text> m_earningsText;
    engine::Ref<engine::Animator> m_earningsPanelAnimator;
    engine::Ref<engine::GameObject> m_derailedText;       // the reason shown when a train left the rails
    engine::Ref<engine::Text> m_bonusText;                // the quick-delivery badge
    engine::Prefab m_flyingCoinPrefab;                    // one coin of the flight to the money counter
    engine::Ref<engine::RectTransform> m_coinFlightStart; // where the coins take off
    std::vector<engine::Ref<engine::GameObject>> m_stars; // each star's lit look, in order
    float m_countSeconds = Timing{}.countSeconds;
    float m_firstStarDelay = Timing{}.firstStarDelay;
    float m_starInterval = Timing{}.starInterval;
    int64_t m_openAmount = 0;
    int64_t m_finalAmount = 0;
    bool m_bonus = false;
    int m_starsEarned = 0;
    int m_starsShown = 0;
    int m_badgeFactor = 0;
    float m_sequenceTime = 0.0f;
    bool m_sequenceDone = false;
    LevelCompleteStatus m_levelCompleteStatus = LEVEL_FAIL;
    int64_t m_moneyEarnt = 0;
    std::string m_shownAmount;
    bool m_continued = false;
    bool m_configured = false;
    int64_t m_paid = 0;
};
