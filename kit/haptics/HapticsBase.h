#pragma once

/// A haptics back end: whether it can vibrate, and one pulse of a kind (the values of
/// HapticsManager::HapticType).
class HapticsBase {
public:
    virtual ~HapticsBase() = default;
    virtual bool IsSupported() = 0;
    virtual void Trigger(int type) = 0;
};
