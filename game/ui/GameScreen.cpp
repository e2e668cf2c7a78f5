/*
 * Drives the in-level display by polling: Update asks the level view for fuel, distance, cargo and
 * bonus time and writes the answers into optional template parts. Two gameplay events add what
 * polling would miss: a spill starts or extends the rising loss pop, and level completion starts
 * the bonus messages, which run as coroutines. The pop's timer is shared state, set by the spill
 * handler and advanced by UpdateLostPop until it goes negative again. Start has to run before
 * Update, because the progress bar is scaled from the width recorded there.
 */
#include "game/ui/GameScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "game/flow/LevelView.h"
#include "game/flow/LevelStars.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"

void GameScreen::Reflect(engine::TypeBuilder<GameScreen>& t) {
    t.Base<UI::Screen>()
        .Field("m_fuelBar", &GameScreen::m_fuelBar)
        .Field("m_quickDeliveryText", &GameScreen::m_quickDeliveryText)
        .Field("m_fruitBonusText", &GameScreen::m_fruitBonusText)
        .Field("m_fallenOffText", &GameScreen::m_fallenOffText)
        .Field("m_outOfFuelText", &GameScreen::m_outOfFuelText)
        .Field("m_vignetteImage", &GameScreen::m_vignetteImage)
        .Field("m_progressBar", &GameScreen::m_progressBar)
        .Field("m_levelNumber", &GameScreen::m_levelNumber)
        .Field("m_accelerationText", &GameScreen::m_accelerationText)
        .Field("m_curvatureText", &GameScreen::m_curvatureText)
        .Field("m_cargoTotUpSequence", &GameScreen::m_cargoTotUpSequence)
        .Field("m_showQuickDeliveryText", &GameScreen::m_showQuickDeliveryText)
        .Field("m_bonusTimer", &GameScreen::m_bonusTimer)
        .Field("m_bonusTimerText", &GameScreen::m_bonusTimerText)
        .Field("m_dangerAlpha", &GameScreen::m_dangerAlpha)
        .Field("m_cargoCounter", &GameScreen::m_cargoCounter)
        .Field("m_cargoCounterText", &GameScreen::m_cargoCounterText)
        .Field("m_lostPop", &GameScreen::m_lostPop)
        .Field("m_lostPopText", &GameScreen::m_lostPopText)
        .Field("m_cargoColour", &GameScreen::m_cargoColour)
        .Field("m_cargoWarnColour", &GameScreen::m_cargoWarnColour)
        .Field("m_lostPopSeconds", &GameScreen::m_lostPopSeconds)
        .Field("m_lostPopRise", &GameScreen::m_lostPopRise)
        .Field("m_lostPopOffset", &GameScreen::m_lostPopOffset);
}

// Both overloads skip a null target, so a template that lacks one of these parts still runs.
void GameScreen::SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
void GameScreen::SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

void GameScreen::Awake() {
    GameplayEvents::LevelComplete.Subscribe({this, &GameScreen::OnLevelComplete});
    GameplayEvents::CargoSpilled.Subscribe({this, &GameScreen::OnCargoSpilled});
}

// Each pair names the same object and method as in Awake; a subscription left behind would call
// into a destroyed screen.
void GameScreen::OnDestroy() {
    GameplayEvents::LevelComplete.Unsubscribe({this, &GameScreen::OnLevelComplete});
    GameplayEvents::CargoSpilled.Unsubscribe({this, &GameScreen::OnCargoSpilled});
}

void GameScreen::Start() {
    SetShown(m_fallenOffText.Get(), false);
    SetShown(m_quickDeliveryText.Get(), false);
    SetShown(m_fruitBonusText.Get(), false);
    SetShown(m_outOfFuelText.Get(), false);
    SetShown(m_vignetteImage.Get(), false);
    SetShown(m_bonusTimer.Get(), false);
    SetShown(m_lostPop.Get(), false);
    UpdateCargoCounter(LevelView::Existing());
    // Recorded before the first Update resizes the bar. Read any later, it would give the
    // shortened width and full progress could no longer fill the bar.
    if (engine::RectTransform* bar = m_progressBar.Get()) m_initialProgressBarWidth = bar->rect().width;
    LevelView* gm = LevelView::Existing();
    m_levelLabel = gm ? gm->LevelLabel() : "LEVEL 1"; // "TRAIN n" on a train level
    if (engine::Text* label = m_levelNumber.Get()) label->SetText(m_levelLabel);
}

void GameScreen::DisplayFuelAmount(float fullness) {
    if (FuelBar* bar = m_fuelBar.Get()) bar->Show(fullness);
}

void GameScreen::Update() {
    LevelView* gm = LevelView::Existing();
    DisplayFuelAmount(gm ? gm->FuelTankLevel() : 0.0f);

    // A truck that runs dry after crossing the finish has still finished, so the message stays
    // hidden then.
    const bool outOfFuel = gm && gm->TrainIsOutOfFuel() && !gm->TruckHasFinished();
    SetShown(m_outOfFuelText.Get(), outOfFuel);
    // Repeated each frame while the tank is empty, so a bonus message that a running sequence
    // turns on is hidden again at the next Update.
    if (outOfFuel) {
        SetShown(m_quickDeliveryText.Get(), false);
        SetShown(m_fruitBonusText.Get(), false);
    }

    if (engine::RectTransform* bar = m_progressBar.Get()) {
        // The game manager answers for the level's vehicle, truck or train.
        Track* track = Track::Existing();
        // With no track, finish is 0 and the test below gives progress 0 instead of dividing by
        // zero.
        const float finish = track ? track->FinishPos() : 0.0f;
        const float p = gm && finish > 0.0f ? gm->DistanceTrainHasTravelled() / finish : 0.0f;
        // Only the part above the minimum scales. For a 425 unit bar at half the distance: 25 +
        // 0.5 * 400 = 225. The clamp holds the bar at full width when the vehicle runs on past the
        // finish.
        const float width =
            MIN_PROGRESS_WIDTH + std::clamp(p, 0.0f, 1.0f) * (m_initialProgressBarWidth - MIN_PROGRESS_WIDTH);
        bar->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::HORIZONTAL, width);
    }

    if (engine::Text* acc = m_accelerationText.Get()) acc->SetText("Acc: 0.00");
    UpdateCargoCounter(gm);
    UpdateLostPop();

    if (engine::GameObject* timer = m_bonusTimer.Get()) {
        // Shown while the quick delivery can still be had, so the player can chase it.
        const float left = gm ? gm->BonusTimeLeft() : -1.0f;
        const bool show = gm && left > 0.0f && !gm->TruckHasFinished() && !gm->TrainIsOutOfFuel();
        SetShown(timer, show);
        if (engine::Text* text = m_bonusTimerText.Get(); text && show) text->SetText(BonusTimerText(left));
    }
}

std::string GameScreen::CargoCounterText(int aboard, int loaded) {
    return std::to_string(aboard) + "/" + std::to_string(loaded);
}

bool GameScreen::CargoCounterWarns(int aboard, int loaded, float share) {
    // Strictly fewer: with 12 loaded and a share of 0.5, 6 aboard does not warn and 5 does. With
    // nothing loaded it never warns.
    return loaded > 0 && static_cast<float>(aboard) < share * static_cast<float>(loaded);
}

void GameScreen::UpdateCargoCounter(LevelView* gm) {
    engine::GameObject* counter = m_cargoCounter.Get();
    if (!counter) return;
    const int loaded = gm ? gm->CargoLoaded() : 0;
    counter->SetActive(loaded > 0); // a level without loose cargo (the train) has nothing to count
    // The delivery takes the boxes out of the container: the count at the finish stays up.
    if (loaded == 0 || (gm && gm->TruckHasFinished())) return;
    // gm is not null here: without it loaded is 0 and the return above was taken.
    const int aboard = gm->CargoAboard();
    if (engine::Text* text = m_cargoCounterText.Get()) {
        text->SetText(CargoCounterText(aboard, loaded));
        // Red below the share that two stars need: the same line the level-complete screen uses.
        const float share = gm ? gm->StarRules().twoStarShare : LevelStars::Rules{}.twoStarShare;
        text->SetColor(CargoCounterWarns(aboard, loaded, share) ? m_cargoWarnColour : m_cargoColour);
    }
}

// Works out a start point in the screen's units, clamps it, then restarts the pop there. An
// inactive screen ignores the spill, so it is not added to the count either.
void GameScreen::OnCargoSpilled(const glm::vec3& where) {
    engine::RectTransform* pop = m_lostPop.Get();
    auto* root = GetComponent<engine::RectTransform>();
    LevelView* gm = LevelView::Existing();
    engine::Camera* camera = gm ? gm->WorldCamera() : nullptr;
    if (!pop || !root || !isActiveAndEnabled()) return;
    // Where the box left, in the screen's own units from its bottom-left corner, the pop kept
    // wholly inside the screen; without a camera it rises from the screen's middle.
    const engine::Rect area = root->GetScreenRect();
    const engine::Rect size = root->rect();
    // The fallback, kept when there is no camera, the screen has no area, or the place lies behind
    // the camera.
    glm::vec2 at{size.width / 2.0f, size.height / 2.0f};
    if (camera && area.width > 0.0f && area.height > 0.0f) {
        const glm::vec3 v = camera->WorldToViewportPoint(where);
        const engine::Rect px = camera->pixelRect();
        if (v.z > 0.0f) {
            // Viewport fraction to pixels, then pixels to the screen's own units. With both
            // rectangles 1920 pixels wide from 0 and a screen 960 units wide, v.x = 0.25 gives
            // pixel 480 and then 240 units, before the offset.
            at = glm::vec2((px.x + v.x * px.width - area.x) / area.width * size.width,
                           (px.y + v.y * px.height - area.y) / area.height * size.height) +
                 m_lostPopOffset;
        }
    }
    const engine::Rect own = pop->rect();
    // The inner max keeps the upper bound from falling below the lower one when the pop is wider
    // than the screen, since std::clamp is undefined for crossed bounds.
    at.x = std::clamp(at.x, own.width / 2.0f, std::max(own.width / 2.0f, size.width - own.width / 2.0f));
    // The rise is taken off the top bound, so the pop also ends inside. With height 600, pop
    // height 40 and rise 140, it starts between 20 and 440 and ends at 580 at most.
    at.y = std::clamp(at.y, own.height / 2.0f,
                      std::max(own.height / 2.0f, size.height - own.height / 2.0f - m_lostPopRise));
    // A timer at 0 or above means a pop is on show, so this spill joins its count; otherwise
    // counting starts again at 1. Either way the rise restarts from the newest spill.
    m_lostPopCount = m_lostPopTimer >= 0.0f ? m_lostPopCount + 1 : 1;
    m_lostPopTimer = 0.0f;
    m_lostPopStart = at;
    if (engine::Text* text = m_lostPopText.Get()) text->SetText("-" + std::to_string(m_lostPopCount));
    pop->gameObject()->SetActive(true);
    // Places the pop and resets its alpha at once, so it does not appear at the last pop's end
    // position and faded.
    UpdateLostPop();
}

void GameScreen::UpdateLostPop() {
    engine::RectTransform* pop = m_lostPop.Get();
    if (!pop || m_lostPopTimer < 0.0f) return;
    // A life of zero or less counts as already over, which hides the pop and avoids the division.
    const float t = m_lostPopSeconds > 0.0f ? m_lostPopTimer / m_lostPopSeconds : 1.0f;
    if (t >= 1.0f) {
        m_lostPopTimer = -1.0f;
        pop->gameObject()->SetActive(false);
        return;
    }
    pop->SetAnchoredPosition(m_lostPopStart + glm::vec2(0.0f, m_lostPopRise * t));
    if (engine::Text* text = m_lostPopText.Get()) {
        engine::Color c = text->color();
        // Squaring keeps it readable early on: alpha is 0.75 at half its life and 0.19 at nine
        // tenths.
        c.a = 1.0f - t * t; // holds, then fades
        text->SetColor(c);
    }
    // Advanced after drawing, so the call from OnCargoSpilled shows the pop at its exact start.
    m_lostPopTimer += engine::Time::deltaTime();
}

std::string GameScreen::BonusTimerText(float secondsLeft) {
    // Rounded up so that 0:00 does not show while time is left: 0.3 gives 0:01 and 74.2 gives
    // 1:15. Negative input reads as 0:00.
    const int s = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    const std::string ss = std::to_string(s % 60);
    return "QUICK " + std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

void GameScreen::ShowFallenOffText(bool show) {
    SetShown(m_fallenOffText.Get(), show);
    // Hiding the fallen-off message does not bring the bonus messages back.
    if (show) {
        SetShown(m_quickDeliveryText.Get(), false);
        SetShown(m_fruitBonusText.Get(), false);
    }
}

void GameScreen::OnLevelComplete() {
    if (isActiveAndEnabled()) StartCoroutine(LevelCompleteSequence());
}

void GameScreen::StartQuickDeliverySequence() {
    if (isActiveAndEnabled()) StartCoroutine(QuickDeliverySequence());
}

void GameScreen::StartFruitBonusSequence() {
    if (isActiveAndEnabled()) StartCoroutine(FruitBonusSequence());
}

engine::Coroutine GameScreen::LevelCompleteSequence() {
    // Judged at the finish, on what reaches the station: only fruit earns the fruit bonus.
    LevelView* gm = LevelView::Existing();
    // Read before the first wait, because the delivery empties the container while the
    // quick-delivery message is up.
    const bool fruitAboard = gm && gm->FruitAboard() >= 1;
    if (gm && gm->IsWithinTimeLimit() && m_showQuickDeliveryText) {
        StartQuickDeliverySequence();
        // The message runs in its own coroutine, so this wait of the same length is what keeps the
        // fruit message from overlapping it.
        co_await engine::WaitForSeconds(MESSAGE_SECONDS);
    }
    if (fruitAboard) StartFruitBonusSequence();
    co_await engine::WaitForSeconds(MESSAGE_SECONDS);
}

engine::Coroutine GameScreen::QuickDeliverySequence() {
    SetShown(m_quickDeliveryText.Get(), true);
    co_await engine::WaitForSeconds(MESSAGE_SECONDS);
    SetShown(m_quickDeliveryText.Get(), false);
}

engine::Coroutine GameScreen::FruitBonusSequence() {
    // With a quick delivery first, the fruit message shows from about 2.2 to 4.2 seconds after the
    // finish; without one, from 0.2 to 2.2.
    co_await engine::WaitForSeconds(FRUIT_BONUS_DELAY);
    SetShown(m_fruitBonusText.Get(), true);
    co_await engine::WaitForSeconds(MESSAGE_SECONDS);
    SetShown(m_fruitBonusText.Get(), false);
}
