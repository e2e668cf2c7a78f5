#pragma once
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "game/economy/UpgradeManager.h"

namespace engine {
template <class T>
class TypeBuilder;
}

/// One upgrade on sale: shows the price of the next level and the level (for offline earnings,
/// the earnings per minute), greys itself out while the bank cannot pay, shows a prompt while an
/// affordable upgrade has never been bought, and buys the next level when pressed. Refreshes on
/// every money change and every purchase.
///
/// A press the bank cannot pay for shakes the card and shows "NEED $X" (what is missing) for
/// m_needSeconds, from the press itself so a player holding the card sees it at once; a purchase
/// pulses the card.
class UpgradeButton : public engine::Component, public engine::IPointerDownHandler {
public:
    static void Reflect(engine::TypeBuilder<UpgradeButton>& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;

    /// Template button: a medium haptic and the purchase when the bank can pay; the refusal
    /// otherwise.
    void OnButtonPress();
    /// Reads the bank and the saved levels afresh and updates the labels and overlays.
    void Refresh();

    UpgradeManager::UpgradeType Type() const { return m_type; }
    /// "NEED $50": what the bank lacks for a price.
    static std::string NeedText(int64_t cost, int64_t money);
    bool IsShaking() const { return m_shakeTimer >= 0.0f; }
    bool IsPulsing() const { return m_pulseTimer >= 0.0f; }

private:
    void OnUpgradePurchased(UpgradeManager::UpgradeType type, int level);
    void OnMoneyValueChanged(int64_t money);
    /// Shakes the card and shows what is missing (again from the start if it already shows).
    void Refuse();
    static UpgradeManager* Manager();

    UpgradeManager::UpgradeType m_type = UpgradeManager::FUEL;
    engine::Ref<engine::Text> m_cost;
    engine::Ref<engine::Text> m_level;
    engine::Ref<engine::GameObject> m_greyedOut;
    engine::Ref<engine::GameObject> m_intialUpgradePromptIcon;
    engine::Ref<engine::GameObject> m_need;
    engine::Ref<engine::Text> m_needText;
    float m_shakeSeconds = 0.45f;
    float m_shakeDistance = 22.0f; // canvas units at the start of the shake
    float m_shakeCycles = 4.0f;
    float m_needSeconds = 1.4f;
    float m_pulseSeconds = 0.3f;
    float m_pulseScale = 0.12f; // grown by this share at the pulse's height

    float m_shakeTimer = -1.0f; // negative: not running
    float m_needTimer = -1.0f;
    float m_pulseTimer = -1.0f;
    glm::vec2 m_restPosition{0.0f};
    bool m_refusedOnPress = false; // the click that ends this press refuses no more
    int m_needFontSize = 0;        // the template's size, the largest the sum is drawn
    /// Shared by all buttons of the run; taken again when the manager it names is gone.
    static engine::Ref<UpgradeManager>& SharedManager();
};
