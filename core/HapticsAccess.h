#pragma once
#include "core/IHapticsManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace VTCore {

/// The hub's door to the haptics manager; every operation forwards directly. The manager is a
/// scene component held weakly: once its object is gone, triggers do nothing and reads give
/// the defaults (supported false, enabled true).
class HapticsAccess {
public:
    /// `manager` must be a component that implements IHapticsManager.
    explicit HapticsAccess(engine::Component* manager) : m_hapticsManager(manager) {}

    void Trigger(IHapticsManager::HapticType type);
    void TriggerBurst(int amount = 15, float timeBetween = 0.1f,
                      IHapticsManager::HapticType type = IHapticsManager::MEDIUM);
    bool GetSupported() const;
    bool GetEnabled() const;
    void SetEnabled(bool enabled);

    /// The live manager, or null.
    IHapticsManager* Manager() const;

private:
    engine::Ref<engine::Component> m_hapticsManager;
};

} // namespace VTCore
