/*
 * Keeps one hub per run context, built lazily by Instance and then filled by the Initialise
 * methods.
 */
#include "core/ServiceHub.h"
#include "engine/runtime/RunContext.h"

namespace VTCore {
namespace {
// The run's hub, made on first use.
struct HubSlot {
    std::unique_ptr<ServiceHub> hub;
};
HubSlot& Slot() { return engine::RunContext::Current().Get<HubSlot>(); }
} // namespace

ServiceHub& ServiceHub::Instance() {
    HubSlot& slot = Slot();
    if (!slot.hub) slot.hub.reset(new ServiceHub());
    return *slot.hub;
}

// When an access is already installed, the one passed in is destroyed on return.
void ServiceHub::InitialiseCoreServiceHub(std::unique_ptr<CoreAccess> access) {
    if (!m_coreAccess) m_coreAccess = std::move(access);
}

void ServiceHub::InitialiseAudioServiceHub(std::shared_ptr<IAudioManager> manager) {
    m_audioAccess = std::make_unique<AudioAccess>(std::move(manager));
}

void ServiceHub::InitialiseHapticsServiceHub(engine::Component* manager) {
    if (!m_hapticsAccess) m_hapticsAccess = std::make_unique<HapticsAccess>(manager);
}

// References and access pointers obtained earlier dangle after this; the next Instance call builds
// an empty hub.
void ServiceHub::ResetForTests() { Slot().hub.reset(); }

} // namespace VTCore
