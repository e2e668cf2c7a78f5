/*
 * Passes the current time to Input as each frame begins.
 */
#include "engine/input/InputSubsystem.h"

#include "engine/input/Input.h"
#include "engine/runtime/Time.h"

namespace engine {

void InputSubsystem::OnFrameBegin() { Input::BeginFrame(Time::timeAsDouble()); }

} // namespace engine
