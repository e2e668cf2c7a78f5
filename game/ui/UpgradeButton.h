#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/economy/UpgradeManager.h"

namespace engine {
template <class T>
class TypeBuilder;
}

/// One upgrade on sale: shows the price of the next level and the level (for offline earnings,
/// the earnings per minute), greys itself out while the bank cannot pay, shows a prompt while an
/// affordable upgrade has never been bought, and buys the next level when pressed. Refreshes on
/// every money change and every purchase; it keeps no state of its own.
class UpgradeButton : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UpgradeButton>& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Template button: a medium haptic and the purchase when the bank can pay; nothing otherwise.
    void OnButtonPress();
    /// Reads the bank and the saved levels afresh and updates the labels and overlays.
    void Refresh();

    UpgradeManager::UpgradeType Type() const { return m_type; }

private:
    void OnUpgradePurchased(UpgradeManager::UpgradeType type, int level);
    void OnMoneyValueChanged(int64_t money);
    static UpgradeManager* Manager();

    UpgradeManager::UpgradeType m_type = UpgradeManager::FUEL;
    engine::Ref<engine::Text> m_cost;
    engine::Ref<engine::Text> m_level;
    engine::Ref<engine::GameObject> m_greyedOut;
    engine::Ref<engine::GameObject> m_intialUpgradePromptIcon;
    /// Shared by all buttons; taken again when the manager it names is gone.
    static inline engine::Ref<UpgradeManager> s_upgradeManager;
};
