#pragma once
#include "engine/runtime/Runtime.h"

namespace engine {

/// Takes the pointer state for the frame before any game code runs. Add once to the Runtime.
class InputSubsystem : public Subsystem {
public:
    void OnFrameBegin() override;
};

} // namespace engine
