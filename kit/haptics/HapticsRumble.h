#pragma once
#include <memory>

#include "engine/input/ControllerRumble.h"
#include "kit/haptics/HapticsBase.h"

/// Haptics on a game controller's rumble motors. Unlike a phone's single feedback, the kinds
/// differ: selection and light are short soft ticks, medium and heavy longer and stronger,
/// the notification kinds short double-motor buzzes.
class HapticsRumble : public HapticsBase {
public:
    explicit HapticsRumble(std::unique_ptr<engine::ControllerRumble> controller);
    bool IsSupported() override { return m_controller && m_controller->Available(); }
    void Trigger(int type) override;

    struct Pulse {
        float low;
        float high;
        int milliseconds;
    };
    /// The pulse for a kind (unknown kinds get the medium pulse).
    static Pulse PulseFor(int type);

private:
    std::unique_ptr<engine::ControllerRumble> m_controller;
};
