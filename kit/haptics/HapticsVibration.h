#pragma once
#include <memory>
#include <vector>

#include "kit/haptics/HapticsBase.h"

/// Haptics on the phone's own vibration motor as a browser offers it: each kind is a short
/// pattern of on and off times, selection and light barely a tick, heavy one long buzz, the
/// notification kinds double or triple beats. Unsupported where the browser has no vibration.
class HapticsVibration : public HapticsBase {
public:
    bool IsSupported() override;
    void Trigger(int type) override;

    /// The pattern for a kind in milliseconds, on first (unknown kinds get medium's).
    static std::vector<int> PatternFor(int type);
};

/// Several back ends at once (the phone's motor and any connected controller): supported while
/// one of them is, and each pulse goes to every one that is supported at that moment.
class HapticsEach : public HapticsBase {
public:
    void Add(std::unique_ptr<HapticsBase> backend);
    bool IsSupported() override;
    void Trigger(int type) override;

private:
    std::vector<std::unique_ptr<HapticsBase>> m_backends;
};
