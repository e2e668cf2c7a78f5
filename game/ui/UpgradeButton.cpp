/*
 * Shows one upgrade type's price and state and buys it on a press. Refresh does all the drawing
 * from the manager's current values; it runs from Start, from the money and purchase events, and
 * from content by name. OnButtonPress draws nothing itself and leaves the display to those events.
 */
#include "game/ui/UpgradeButton.h"

#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/flow/GameplayEvents.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"

void UpgradeButton::Reflect(engine::TypeBuilder<UpgradeButton>& t) {
    t.Field("m_type", &UpgradeButton::m_type)
        .Field("m_cost", &UpgradeButton::m_cost)
        .Field("m_level", &UpgradeButton::m_level)
        .Field("m_greyedOut", &UpgradeButton::m_greyedOut)
        .Field("m_intialUpgradePromptIcon", &UpgradeButton::m_intialUpgradePromptIcon)
        .Method("OnButtonPress", &UpgradeButton::OnButtonPress)
        .Method("Refresh", &UpgradeButton::Refresh);
}

UpgradeManager* UpgradeButton::Manager() {
    // The shared reference reads null before first use and again once its manager is gone, so the
    // instance is asked for anew. The result can still be null, which callers check.
    if (!s_upgradeManager.Get()) s_upgradeManager = UpgradeManager::Instance();
    return s_upgradeManager.Get();
}

void UpgradeButton::Awake() {
    Manager();
    GameplayEvents::UpgradePurchased.Subscribe({this, &UpgradeButton::OnUpgradePurchased});
    VTGameplay::SimpleBank::MoneyValueChanged.Subscribe({this, &UpgradeButton::OnMoneyValueChanged});
}

void UpgradeButton::Start() { Refresh(); }

void UpgradeButton::OnDestroy() {
    GameplayEvents::UpgradePurchased.Unsubscribe({this, &UpgradeButton::OnUpgradePurchased});
    VTGameplay::SimpleBank::MoneyValueChanged.Unsubscribe({this, &UpgradeButton::OnMoneyValueChanged});
}

// The arguments are ignored: a purchase of another type can also change what this button can
// afford.
void UpgradeButton::OnUpgradePurchased(UpgradeManager::UpgradeType, int) { Refresh(); }

void UpgradeButton::OnMoneyValueChanged(int64_t) { Refresh(); }

void UpgradeButton::Refresh() {
    UpgradeManager* manager = Manager();
    if (!manager) return;
    const bool affordable = manager->CanAfford(m_type);
    if (engine::GameObject* grey = m_greyedOut.Get()) grey->SetActive(!affordable);
    // Being affordable is not enough: once the level has moved off DEFAULT_LEVEL the prompt stays
    // hidden, however much money there is.
    if (engine::GameObject* prompt = m_intialUpgradePromptIcon.Get())
        prompt->SetActive(affordable && manager->GetLevel(m_type) == UpgradeManager::DEFAULT_LEVEL);
    if (engine::Text* cost = m_cost.Get()) cost->SetText("$" + std::to_string(manager->GetCost(m_type)));
    engine::Text* level = m_level.Get();
    // The level label is optional. It comes last so that leaving here skips neither the price nor
    // the overlays.
    if (!level) return;
    switch (m_type) {
    case UpgradeManager::OFFLINE_EARNINGS:
        level->SetText("$" + std::to_string(manager->GetEarningsPerMinute()) + " /m");
        break;
    case UpgradeManager::FUEL:
    case UpgradeManager::POWER: level->SetText("LEVEL " + std::to_string(manager->GetLevel(m_type))); break;
    // This type has no level text, so the label keeps whatever the template gave it.
    case UpgradeManager::FORMATION: break;
    }
}

void UpgradeButton::OnButtonPress() {
    UpgradeManager* manager = Manager();
    // Affordability is checked again at the press, since the grey overlay is only a display and
    // may not be assigned. The haptic plays only when a purchase follows.
    if (!manager || !manager->CanAfford(m_type)) return;
    Vantor::TriggerHaptics(VTCore::IHapticsManager::MEDIUM);
    manager->Upgrade(m_type);
}
