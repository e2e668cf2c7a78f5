#pragma once
#include "savedata/BucketBase.h"

namespace VTCore::SaveData {

/// The haptics setting: on (int 1) or off (int 0).
class BucketHaptic : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_HAPTIC_MANAGER";
    static constexpr const char* HAPTIC_ENABLED = "haptic_enabled";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

} // namespace VTCore::SaveData
