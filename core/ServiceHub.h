#pragma once
#include <memory>

#include "core/AudioAccess.h"
#include "core/CoreAccess.h"
#include "core/HapticsAccess.h"

namespace VTCore {

/// The process-wide access object through which the game reaches the core services, audio and
/// haptics. Created on first use with all three accesses empty; the boot component fills them.
/// Core(), Audio() and Haptics() return null while empty: callers check and fall back to their
/// defaults. Main thread only.
class ServiceHub {
public:
    static ServiceHub& Instance();

    CoreAccess* Core() const { return m_coreAccess.get(); }
    AudioAccess* Audio() const { return m_audioAccess.get(); }
    HapticsAccess* Haptics() const { return m_hapticsAccess.get(); }

    /// Installs the core access only when none is set yet.
    void InitialiseCoreServiceHub(std::unique_ptr<CoreAccess> access);
    /// Always replaces the audio access with one over `manager`.
    void InitialiseAudioServiceHub(std::shared_ptr<IAudioManager> manager);
    /// Creates the haptics access over `manager` (a component implementing IHapticsManager)
    /// only when none is set yet; a later call keeps the first manager.
    void InitialiseHapticsServiceHub(engine::Component* manager);

    /// Empties the hub (test support; a new run's context starts without one).
    static void ResetForTests();

private:
    ServiceHub() = default;

    std::unique_ptr<AudioAccess> m_audioAccess;
    std::unique_ptr<CoreAccess> m_coreAccess;
    std::unique_ptr<HapticsAccess> m_hapticsAccess;
};

} // namespace VTCore
