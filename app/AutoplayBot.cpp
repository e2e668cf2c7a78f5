#include "app/AutoplayBot.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Time.h"
#include "game/flow/GameManager.h"
#include "game/flow/Track.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/TruckController.h"

namespace {
// A player looks at a screen for a moment before pressing.
constexpr float START_DELAY = 0.5f;
constexpr float CONTINUE_DELAY = 2.5f;
// Speed past which a descent carries the truck without help.
constexpr float DESCENT_COAST_SPEED = 90.0f;
// Loose cargo stays aboard over the tracks' bumps and crests at this speed; faster, the
// container empties on the harder levels.
constexpr float CRUISE_SPEED = 45.0f;
// Share of the estimated coasting distance the bot trusts near the finish.
constexpr float COAST_MARGIN = 0.6f;
} // namespace

float AutoplayBot::CoastDistance(float v, float friction, float minFriction) {
    if (v <= 0.0f) return 0.0f;
    // Above v0 friction is proportional to speed (exponential decay), below it constant.
    float v0 = friction > 0.0f ? minFriction / friction : 0.0f;
    float d = 0.0f;
    if (v > v0 && friction > 0.0f) {
        d += (v - v0) / friction;
        v = v0;
    }
    return d + v * v / (2.0f * std::max(minFriction, 0.001f));
}

bool AutoplayBot::ShouldHold(float toFinish, float speed, float gradient, float friction, float minFriction) {
    if (toFinish <= 0.0f) return false;
    if (speed >= CRUISE_SPEED) return false;
    if (gradient < -0.05f && speed > DESCENT_COAST_SPEED) return false;
    // Climbs eat speed: only trust coasting on the level or downhill.
    if (gradient <= 0.02f && toFinish < COAST_MARGIN * CoastDistance(speed, friction, minFriction)) return false;
    return true;
}

void AutoplayBot::Hold(bool held) { engine::Input::SetHeld(engine::InputChannel::Bot, held); }

void AutoplayBot::Press() {
    engine::Input::SetPosition({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
    Hold(true);
    m_pressing = true;
}

void AutoplayBot::BeforeFrame() {
    if (m_pressing) {  // a press lasts one frame
        Hold(false);
        m_pressing = false;
        return;
    }
    const float now = engine::Time::time();
    UI::Screen* top = nullptr;
    if (UI::ScreenManager::HasInstance()) {
        const auto& stack = UI::ScreenManager::Instance()->GetScreenStack();
        if (!stack.empty()) top = stack.back().Get();
    }
    if (top != m_topScreen) {
        m_topScreen = top;
        m_topSince = now;
        m_answered = false;
    }
    const float shown = now - m_topSince;

    if (dynamic_cast<StartScreen*>(top)) {
        Hold(false);
        if (!m_answered && shown >= START_DELAY) {
            m_answered = true;
            Press();
        }
        return;
    }
    if (auto* complete = dynamic_cast<LevelCompleteScreen*>(top)) {
        Hold(false);
        if (!m_answered && shown >= CONTINUE_DELAY) {
            m_answered = true;
            complete->OnContinuePressed();
        }
        return;
    }
    if (auto* empty = dynamic_cast<EmptyTruckScreen*>(top)) {
        Hold(false);
        if (!m_answered && shown >= CONTINUE_DELAY) {
            m_answered = true;
            empty->RestartLevel();
        }
        return;
    }

    GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    TruckController* truck = gm ? gm->GetTruckController() : nullptr;
    if (!truck || truck->State() != TruckController::TruckState::DRIVING) {
        Hold(false);
        return;
    }
    Track* track = Track::HasInstance() ? Track::Instance() : nullptr;
    float toFinish = track ? track->FinishPos() - truck->DistanceAlongSpline() : 1e9f;
    Hold(ShouldHold(toFinish, truck->Speed(), truck->Gradient(), truck->Friction(), truck->MinFriction()));
}
