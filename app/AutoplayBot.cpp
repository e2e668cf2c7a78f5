#include "app/AutoplayBot.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "kit/gameplay/input/TouchArea.h"
#include "game/session/GameManager.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/flow/Track.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/UpgradeButton.h"
#include "game/train/Train.h"
#include "game/vehicles/TruckController.h"

namespace {
// A player looks at a screen for a moment before pressing.
constexpr float START_DELAY = 0.5f;
constexpr float CONTINUE_DELAY = 2.5f;
// Between two purchases on the start screen.
constexpr float BUY_INTERVAL = 0.3f;
// A press that did not take (the screen is still up) is tried again after this long.
constexpr float RETRY_DELAY = 1.5f;
// Speed past which a descent carries the truck without help.
constexpr float DESCENT_COAST_SPEED = 90.0f;
// Loose cargo stays aboard over the tracks' bumps and crests at this speed; faster, the
// container empties on the harder levels.
constexpr float CRUISE_SPEED = 45.0f;
// Share of the estimated coasting distance the bot trusts near the finish.
constexpr float COAST_MARGIN = 0.6f;
// Share of a train's safe centripetal acceleration at which the bot lets go in a bend.
constexpr float TRAIN_SAFE_SHARE = 0.5f;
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

void AutoplayBot::PressAt(glm::vec2 pixels) {
    engine::Input::SetPosition(pixels);
    Hold(true);
    m_pressing = true;
}

bool AutoplayBot::TopHitBelongsTo(glm::vec2 pixels, const engine::GameObject* target) {
    auto hits = engine::EventSystem::RaycastAll(pixels);
    if (hits.empty()) return false;
    for (const engine::Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
        if (t->gameObject() == target) return true;
    return false;
}

bool AutoplayBot::FindTouchPoint(const UI::Screen* screen, glm::vec2& out) {
    const auto* area = screen->GetComponentInChildren<VTGameplay::TouchArea>();
    const auto* rt = area ? area->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return false;
    // A grid over the whole area, nearest the middle first: the first point that nothing above
    // covers. On a wide screen the cards and banners fill the middle and the free ground is at
    // the sides, where a player would press.
    constexpr int STEPS = 9;
    const engine::Rect r = rt->GetScreenRect();
    std::vector<glm::vec2> points;
    for (int i = 0; i < STEPS; ++i)
        for (int j = 0; j < STEPS; ++j)
            points.push_back({r.x + (static_cast<float>(i) + 0.5f) / STEPS * r.width,
                              r.y + (static_cast<float>(j) + 0.5f) / STEPS * r.height});
    const glm::vec2 mid{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    std::stable_sort(points.begin(), points.end(), [&](const glm::vec2& a, const glm::vec2& b) {
        return glm::length(a - mid) < glm::length(b - mid);
    });
    for (const glm::vec2& p : points)
        if (TopHitBelongsTo(p, area->gameObject())) {
            out = p;
            return true;
        }
    return false;
}

bool AutoplayBot::FindButtonPoint(const UI::Screen* screen, const std::string& method, glm::vec2& out) {
    return FindButtonPoint(screen->gameObject(), method, out);
}

bool AutoplayBot::FindButtonPoint(const engine::GameObject* root, const std::string& method, glm::vec2& out) {
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
        bool bound = false;
        for (const auto& call : b->onClick().calls()) bound = bound || call.method == method;
        const auto* rt = b->GetComponent<engine::RectTransform>();
        if (!bound || !rt || !b->isActiveAndEnabled()) continue;
        const engine::Rect r = rt->GetScreenRect();
        glm::vec2 p{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        if (TopHitBelongsTo(p, b->gameObject())) {
            out = p;
            return true;
        }
    }
    return false;
}

void AutoplayBot::Answer(const UI::Screen* screen, float shown, float delay, const std::string& method) {
    Hold(false);
    if (shown < delay || (m_pressedAt >= 0.0f && engine::Time::time() - m_pressedAt < RETRY_DELAY)) return;
    glm::vec2 p;
    bool found = method.empty() ? FindTouchPoint(screen, p) : FindButtonPoint(screen, method, p);
    if (!found) {
        if (!m_warned)
            engine::Debug::LogWarning("AutoplayBot: nothing to press on '" + screen->gameObject()->name() + "'" +
                                      (method.empty() ? std::string() : " for " + method));
        m_warned = true;
        return;
    }
    m_pressedAt = engine::Time::time();
    PressAt(p);
}

bool AutoplayBot::BuyUpgrade(const UI::Screen* screen, float shown) {
    UpgradeManager* upgrades = UpgradeManager::Existing();
    if (!upgrades) return false;
    UpgradeButton* cheapest = nullptr;
    int64_t best = 0;
    for (UpgradeButton* b : screen->gameObject()->GetComponentsInChildren<UpgradeButton>()) {
        if (b->Type() == UpgradeManager::OFFLINE_EARNINGS || !b->isActiveAndEnabled() ||
            !upgrades->CanAfford(b->Type()))
            continue;
        const int64_t cost = upgrades->GetCost(b->Type());
        if (!cheapest || cost < best) cheapest = b, best = cost;
    }
    if (!cheapest) return false;
    Hold(false);
    const float now = engine::Time::time();
    if (shown < START_DELAY || (m_pressedAt >= 0.0f && now - m_pressedAt < BUY_INTERVAL)) return true;
    glm::vec2 p;
    if (!FindButtonPoint(cheapest->gameObject(), "OnButtonPress", p)) return false; // covered: just start
    m_pressedAt = now;
    PressAt(p);
    return true;
}

void AutoplayBot::BeforeFrame() {
    if (m_pressing) { // a press lasts one frame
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
        m_pressedAt = -1.0f;
        m_warned = false;
    }
    const float shown = now - m_topSince;

    // A while-away pop-up covers the screens and keeps the game paused until it is collected.
    if (VTCore::UI::PopUpBase::IsTherePopupActive()) {
        Hold(false);
        auto* popup = engine::FindObjectOfType<OfflineEarningsScreen>();
        glm::vec2 p;
        if (popup && !popup->IsClosing() && FindButtonPoint(popup->gameObject(), "OnCollectPressed", p)) PressAt(p);
        return;
    }

    // Screens are answered as a player does: a press on the screen where the start area or the
    // button is, routed by the UI event system.
    if (auto* start = dynamic_cast<StartScreen*>(top)) {
        if (BuyUpgrade(start, shown)) return;
        Answer(start, shown, START_DELAY, "");
        return;
    }
    if (auto* complete = dynamic_cast<LevelCompleteScreen*>(top)) {
        Answer(complete, shown, CONTINUE_DELAY, "OnContinuePressed");
        return;
    }
    if (auto* empty = dynamic_cast<EmptyTruckScreen*>(top)) {
        Answer(empty, shown, CONTINUE_DELAY, "RestartLevel");
        return;
    }

    GameManager* gm = GameManager::Existing();
    TruckController* truck = gm ? gm->GetTruckController() : nullptr;
    if (Train* train = gm && !truck ? gm->GetTrain() : nullptr) {
        // A train level: hold until a bend throws the train past half its safe maximum. Danger
        // counts only while held, so letting go then always keeps it on the rails.
        Hold(train->State() == Train::TrainState::DRIVING &&
             train->RawCentripetalAcceleration() < TRAIN_SAFE_SHARE * train->MaxWarningAcceleration());
        return;
    }
    if (!truck || truck->State() != TruckController::TruckState::DRIVING) {
        Hold(false);
        return;
    }
    Track* track = Track::Existing();
    float toFinish = track ? track->FinishPos() - truck->DistanceAlongSpline() : 1e9f;
    Hold(ShouldHold(toFinish, truck->Speed(), truck->Gradient(), truck->Friction(), truck->MinFriction()));
}
