#pragma once
#include "kit/haptics/HapticsBase.h"

/// The back end where nothing can vibrate (a desktop without a controller, headless runs):
/// unsupported, so the manager never triggers it.
class HapticsEmpty : public HapticsBase {
public:
    bool IsSupported() override { return false; }
    void Trigger(int) override {}
};
