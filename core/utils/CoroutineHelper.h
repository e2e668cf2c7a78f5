#pragma once
#include "core/utils/MonoSingleton.h"

namespace VTCore::Utils {

/// The core's shared routine runner: plain objects (which cannot run staged sequences of their
/// own) start theirs on this single instance, which survives scene loads.
class CoroutineHelper : public MonoSingleton<CoroutineHelper> {};

} // namespace VTCore::Utils
