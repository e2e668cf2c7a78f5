#include "engine/input/ControllerRumble.h"

#include "engine/input/GameControllers.h"

namespace engine {
namespace {

/// Rumbles through the controllers the input side has open, so it follows them being plugged
/// in and out as the pointer and menu handling do.
class ConnectedControllers : public ControllerRumble {
public:
    bool Rumble(float low, float high, int milliseconds) override {
        return GameControllers::Rumble(low, high, milliseconds);
    }
    const char* Name() const override { return "the connected game controllers"; }
    bool Available() const override { return GameControllers::CanRumble(); }
};

} // namespace

std::unique_ptr<ControllerRumble> ControllerRumble::Connected() { return std::make_unique<ConnectedControllers>(); }

} // namespace engine
