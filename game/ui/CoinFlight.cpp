/*
 * Launch builds one canvas-wide object with a child for each coin, and Update moves those children
 * until the object destroys itself. Start and target are kept in screen pixels, because they come
 * from rectangles on other objects, and ToLocal turns them into child positions every frame. One
 * clock, m_time, drives the whole flight, with each coin offset by its own delay.
 */
#include "game/ui/CoinFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/ui/CoinWidget.h"
#include "game/ui/Screen.h"
#include "game/ui/ScreenManager.h"

namespace {
glm::vec2 Centre(const engine::Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
} // namespace

int CoinFlight::CoinsFor(int64_t amount) {
    // Taken out first because the logarithm below has no finite value for zero or less.
    if (amount <= 0) return 1;
    // About one coin per doubling of the amount, so $10 and $10,000 look different.
    const int n = 1 + static_cast<int>(std::log2(static_cast<double>(amount)));
    // 10 gives 4 coins (log2 is about 3.3); 10,000 gives 14, cut to 12.
    return std::clamp(n, 1, MAX_COINS);
}

CoinFlight* CoinFlight::Launch(const engine::Prefab& coinPrefab, const engine::RectTransform* from, int coins) {
    UI::ScreenManager* screens = UI::ScreenManager::Existing();
    engine::Canvas* canvas = screens ? screens->GetCanvas() : nullptr;
    if (!canvas || !coinPrefab || !from) return nullptr;

    engine::GameObject* go = engine::GameObject::Create("CoinFlight", canvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    auto* flight = go->AddComponent<CoinFlight>();
    flight->m_start = Centre(from->GetScreenRect());
    // Until a counter is found the target is the start itself, so the coins swing out and fall
    // back there.
    flight->m_target = flight->m_start;
    flight->FindTarget();
    const int n = std::clamp(coins, 1, MAX_COINS);
    for (int i = 0; i < n; ++i) {
        engine::GameObject* coin = engine::Instantiate(coinPrefab, go->transform());
        auto* coinRt = coin ? coin->GetComponent<engine::RectTransform>() : nullptr;
        // An unusable copy is dropped but its index is spent, which leaves a gap in the stagger.
        if (!coinRt) {
            if (coin) engine::Destroy(coin);
            continue;
        }
        Coin c;
        c.rt = coinRt;
        c.delay = static_cast<float>(i) * STAGGER_SECONDS;
        // Fanned out on both sides of the straight path, the same way every time.
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * (60.0f + 25.0f * static_cast<float>(i % 5));
        // Coin 0 bends by (60, 120), coin 1 by (-85, 135), coin 2 by (110, 150).
        c.bend = {side, 120.0f + 15.0f * static_cast<float>(i % 3)};
        coinRt->SetAnchorMin({0.0f, 0.0f});
        coinRt->SetAnchorMax({0.0f, 0.0f});
        coinRt->SetAnchoredPosition(flight->ToLocal(flight->m_start));
        coin->SetActive(false); // each shows when its turn comes
        flight->m_coins.push_back(c);
    }
    return flight;
}

glm::vec2 CoinFlight::ToLocal(glm::vec2 pixels) const {
    const auto* rt = GetComponent<engine::RectTransform>();
    const engine::Rect screen = rt->GetScreenRect();
    const float units = rt->rect().width;
    // Pixels per canvas unit: 1920 pixels over 960 units give 2, so a point 600 pixels in lands at
    // 300. An unsized rectangle falls back to 1, which avoids a division by zero.
    const float scale = units > 0.0f && screen.width > 0.0f ? screen.width / units : 1.0f;
    return (pixels - glm::vec2(screen.x, screen.y)) / scale;
}

void CoinFlight::FindTarget() {
    UI::ScreenManager* screens = UI::ScreenManager::Existing();
    UI::Screen* top = screens ? screens->GetCurrentScreen() : nullptr;
    auto* widget = top ? top->GetComponentInChildren<VTGameplay::CoinWidget>() : nullptr;
    // The last target stays in force while no counter can be found, for instance between two
    // screens.
    if (!widget) return;
    // The counter's coin icon when it has one, else the counter itself.
    engine::Transform* icon = widget->transform()->Find("CoinIcon");
    auto* rt = icon ? icon->gameObject()->GetComponent<engine::RectTransform>()
                    : widget->GetComponent<engine::RectTransform>();
    if (!rt) return;
    m_target = Centre(rt->GetScreenRect());
    m_hasTarget = true;
}

void CoinFlight::Update() {
    // Keeps above whatever screen has been opened since.
    transform()->SetAsLastSibling();
    FindTarget();
    m_time += engine::Time::deltaTime();
    const glm::vec2 a = ToLocal(m_start);
    const glm::vec2 b = ToLocal(m_target);
    for (Coin& c : m_coins) {
        engine::RectTransform* rt = c.rt.Get();
        if (c.arrived || !rt) continue;
        const float t = (m_time - c.delay) / FLIGHT_SECONDS;
        if (t < 0.0f) continue;
        if (t >= 1.0f) {
            c.arrived = true;
            ++m_arrived;
            rt->gameObject()->SetActive(false);
            continue;
        }
        rt->gameObject()->SetActive(true);
        // Eased along a curve that swings out to the side and up before it lands.
        const float u = t * t * (3.0f - 2.0f * t);
        const glm::vec2 mid = (a + b) * 0.5f + c.bend;
        // A quadratic Bezier curve with mid as its control point: at u = 0.5 the coin is off the
        // straight path by half of bend.
        const glm::vec2 p = (1.0f - u) * (1.0f - u) * a + 2.0f * (1.0f - u) * u * mid + u * u * b;
        rt->SetAnchoredPosition(p);
        // The scale starts at 1, is 1.2 at half time and ends at 0.7 on landing.
        const float pop = 1.0f + 0.35f * std::sin(t * 3.1415927f) - 0.3f * u;
        rt->transform()->SetLocalScale(glm::vec3(pop, pop, 1.0f));
    }
    int gone = 0;
    // A coin destroyed from elsewhere counts as gone too, or the flight would never end. With no
    // coins at all it ends on the first Update.
    for (const Coin& c : m_coins) gone += c.arrived || !c.rt;
    if (gone == static_cast<int>(m_coins.size())) engine::Destroy(gameObject());
}
