/*
 * Keeps one upgrade's labels and overlays in step with the bank and turns presses into a purchase
 * or a refusal. Purchase and money events both end in Refresh, which reads everything from the
 * manager again, so no price or level is stored here. A pointer press reaches OnPointerDown first
 * and OnButtonPress afterwards, and m_refusedOnPress carries the outcome from one to the other.
 * Refuse and OnUpgradePurchased only start timers, and Update then plays the shake, the need label
 * and the pulse independently until each timer goes back to negative.
 */
#include "game/ui/UpgradeButton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameplayEvents.h"
#include "core/utils/NumberFormat.h"
#include "game/economy/Wallet.h"
#include "savedata/Vantor.h"

void UpgradeButton::Reflect(engine::TypeBuilder<UpgradeButton>& t) {
    t.Field("m_type", &UpgradeButton::m_type)
        .Field("m_cost", &UpgradeButton::m_cost)
        .Field("m_level", &UpgradeButton::m_level)
        .Field("m_greyedOut", &UpgradeButton::m_greyedOut)
        .Field("m_intialUpgradePromptIcon", &UpgradeButton::m_intialUpgradePromptIcon)
        .Field("m_need", &UpgradeButton::m_need)
        .Field("m_needText", &UpgradeButton::m_needText)
        .Field("m_shakeSeconds", &UpgradeButton::m_shakeSeconds)
        .Field("m_shakeDistance", &UpgradeButton::m_shakeDistance)
        .Field("m_shakeCycles", &UpgradeButton::m_shakeCycles)
        .Field("m_needSeconds", &UpgradeButton::m_needSeconds)
        .Field("m_pulseSeconds", &UpgradeButton::m_pulseSeconds)
        .Field("m_pulseScale", &UpgradeButton::m_pulseScale)
        .Method("OnButtonPress", &UpgradeButton::OnButtonPress)
        .Method("Refresh", &UpgradeButton::Refresh);
}

UpgradeManager* UpgradeButton::Manager() {
    if (!s_upgradeManager.Get()) s_upgradeManager = UpgradeManager::Instance();
    return s_upgradeManager.Get();
}

// The subscriptions last from Awake to OnDestroy, so a button that is switched off still hears
// events and keeps its labels current. OnDestroy must pass the same object and method pairs, or
// the events would keep calling a destroyed button.
void UpgradeButton::Awake() {
    Manager();
    GameplayEvents::UpgradePurchased.Subscribe({this, &UpgradeButton::OnUpgradePurchased});
    Wallet::MoneyChanged().Subscribe({this, &UpgradeButton::OnMoneyValueChanged});
}

void UpgradeButton::Start() {
    if (engine::GameObject* need = m_need.Get()) need->SetActive(false);
    Refresh();
}

void UpgradeButton::OnDestroy() {
    GameplayEvents::UpgradePurchased.Unsubscribe({this, &UpgradeButton::OnUpgradePurchased});
    Wallet::MoneyChanged().Unsubscribe({this, &UpgradeButton::OnMoneyValueChanged});
}

void UpgradeButton::OnUpgradePurchased(UpgradeManager::UpgradeType type, int) {
    // Only the button whose own upgrade was bought pulses, and only while active, but every button
    // refreshes because a purchase can change what the others can afford.
    if (type == m_type && isActiveAndEnabled()) m_pulseTimer = 0.0f;
    Refresh();
}

void UpgradeButton::OnMoneyValueChanged(int64_t) { Refresh(); }

void UpgradeButton::Refresh() {
    UpgradeManager* manager = Manager();
    if (!manager) return;
    const bool affordable = manager->CanAfford(m_type);
    if (engine::GameObject* grey = m_greyedOut.Get()) grey->SetActive(!affordable);
    // The prompt needs both conditions: it goes away once the first level is bought, and also
    // while the money is short.
    if (engine::GameObject* prompt = m_intialUpgradePromptIcon.Get())
        prompt->SetActive(affordable && manager->GetLevel(m_type) == UpgradeManager::DEFAULT_LEVEL);
    if (engine::Text* cost = m_cost.Get()) cost->SetText("$" + std::to_string(manager->GetCost(m_type)));
    engine::Text* level = m_level.Get();
    if (!level) return;
    switch (m_type) {
    case UpgradeManager::OFFLINE_EARNINGS:
        level->SetText("$" + std::to_string(manager->GetEarningsPerMinute()) + " /m");
        break;
    case UpgradeManager::FUEL:
    case UpgradeManager::POWER: level->SetText("LEVEL " + std::to_string(manager->GetLevel(m_type))); break;
    // This type writes no level text, so the label keeps whatever it already holds.
    case UpgradeManager::FORMATION: break;
    }
}

void UpgradeButton::OnButtonPress() {
    UpgradeManager* manager = Manager();
    if (!manager) return;
    if (!manager->CanAfford(m_type)) {
        // A pointer's refusal came with its press; a controller's press comes only here.
        if (!m_refusedOnPress) Refuse();
        m_refusedOnPress = false;
        return;
    }
    // Cleared on both paths, so a refusal shown for one press cannot silence the refusal of a
    // later controller press.
    m_refusedOnPress = false;
    Vantor::TriggerHaptics(VTCore::IHapticsManager::MEDIUM);
    manager->Upgrade(m_type);
}

void UpgradeButton::OnPointerDown(engine::PointerEventData&) {
    UpgradeManager* manager = Manager();
    // Recomputed on every pointer press, which also overwrites a flag left by a press that never
    // became a click.
    m_refusedOnPress = manager && !manager->CanAfford(m_type);
    if (m_refusedOnPress) Refuse();
}

std::string UpgradeButton::NeedText(int64_t cost, int64_t money) {
    // A negative balance counts as 0 and the result never drops below 0: cost 1500 with money 300
    // leaves 1200, and with money -20 it leaves 1500.
    return "NEED $" + VTCore::Utils::GroupThousands(std::max<int64_t>(cost - std::max<int64_t>(money, 0), 0));
}

void UpgradeButton::Refuse() {
    UpgradeManager* manager = Manager();
    const int64_t money = Wallet::Money();
    if (!manager) return;
    auto* rt = GetComponent<engine::RectTransform>();
    // The rest position is taken only while no shake runs, and before the timer restarts. Taken in
    // mid-shake it would include the current offset, and repeated refusals would make the card
    // drift.
    if (rt && !IsShaking()) m_restPosition = rt->anchoredPosition();
    m_shakeTimer = 0.0f;
    m_needTimer = 0.0f;
    if (engine::Text* text = m_needText.Get()) {
        // Remembered once, before any shrinking, so a later short sum returns to full size instead
        // of starting from the last reduced one.
        if (m_needFontSize <= 0) m_needFontSize = text->fontSize();
        text->SetText(NeedText(manager->GetCost(m_type), money));
        // A long sum is drawn smaller so it stays on the card.
        text->SetFontSize(m_needFontSize);
        const float room = text->rectTransform()->rect().width;
        // Shrinks one step at a time until the text fits, stopping at size 1. A width of 0 skips
        // the loop, since every size would count as too wide.
        while (room > 0.0f && text->fontSize() > 1 && text->preferredSize().x > room)
            text->SetFontSize(text->fontSize() - 1);
    }
    if (engine::GameObject* need = m_need.Get()) need->SetActive(true);
}

void UpgradeButton::Update() {
    const float dt = engine::Time::deltaTime();
    auto* rt = GetComponent<engine::RectTransform>();
    if (m_shakeTimer >= 0.0f) {
        const float t = m_shakeSeconds > 0.0f ? m_shakeTimer / m_shakeSeconds : 1.0f;
        constexpr float TWO_PI = 6.2831853f;
        // A sine that fades linearly to nothing. With the default values, t = 1/16 is the first
        // crest, 22 * 15/16 = 20.6 units to the side. From t = 1 the offset is exactly 0, so the
        // last frame puts the card back at rest before the timer stops.
        const float offset = t >= 1.0f ? 0.0f : m_shakeDistance * (1.0f - t) * std::sin(TWO_PI * m_shakeCycles * t);
        if (rt) rt->SetAnchoredPosition(m_restPosition + glm::vec2(offset, 0.0f));
        m_shakeTimer = t >= 1.0f ? -1.0f : m_shakeTimer + dt;
    }
    if (m_needTimer >= 0.0f) {
        m_needTimer += dt;
        if (m_needTimer >= m_needSeconds) {
            m_needTimer = -1.0f;
            if (engine::GameObject* need = m_need.Get()) need->SetActive(false);
        }
    }
    if (m_pulseTimer >= 0.0f) {
        const float t = m_pulseSeconds > 0.0f ? m_pulseTimer / m_pulseSeconds : 1.0f;
        constexpr float PI = 3.14159265f;
        // Half a sine wave: with the defaults the scale peaks at 1.12 after 0.15 s, and the
        // closing frame sets exactly 1.
        const float grow = t >= 1.0f ? 0.0f : m_pulseScale * std::sin(PI * t);
        transform()->SetLocalScale(glm::vec3(1.0f + grow, 1.0f + grow, 1.0f));
        m_pulseTimer = t >= 1.0f ? -1.0f : m_pulseTimer + dt;
    }
}
