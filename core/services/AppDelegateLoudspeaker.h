#pragma once
#include "core/BaseBehaviour.h"
#include "core/utils/MulticastEvent.h"

namespace VTCore {

/// Bridge for the platform's application notifications. A desktop sends none of them; the
/// memory warning can still be raised by tools and tests.
class AppDelegateLoudspeaker : public BaseBehaviour {
public:
    Utils::MulticastEvent<> MemoryWarning;
    void SendMemoryWarning() { MemoryWarning.Invoke(); }
};

} // namespace VTCore
