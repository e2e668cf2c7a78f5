/*
 * Holds one lazily created hub and hands its ownership to a static pointer, which the registered
 * reset empties so that the next Instance() call builds a fresh hub.
 */
#include "core/ServiceHub.h"
#include "engine/runtime/ResetRegistry.h"

namespace VTCore {
namespace {
const engine::ResetRegistry::Entry kReset{&ServiceHub::ResetForTests};
} // namespace


std::unique_ptr<ServiceHub> ServiceHub::s_instance;

ServiceHub& ServiceHub::Instance() {
    // The constructor is private, so std::make_unique could not call it.
    if (!s_instance) s_instance.reset(new ServiceHub());
    return *s_instance;
}

void ServiceHub::InitialiseCoreServiceHub(std::unique_ptr<CoreAccess> access) {
    if (!m_coreAccess) m_coreAccess = std::move(access);
}

void ServiceHub::InitialiseAudioServiceHub(std::shared_ptr<IAudioManager> manager) {
    // Replacement destroys the previous access, so a pointer obtained earlier from Audio() must
    // not be kept across this call.
    m_audioAccess = std::make_unique<AudioAccess>(std::move(manager));
}

void ServiceHub::InitialiseHapticsServiceHub(engine::Component* manager) {
    if (!m_hapticsAccess) m_hapticsAccess = std::make_unique<HapticsAccess>(manager);
}

void ServiceHub::ResetForTests() { s_instance.reset(); }

} // namespace VTCore
