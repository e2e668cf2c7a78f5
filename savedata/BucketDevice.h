/*
 * Declares a bucket with a single registered key.
 */
#pragma once
#include "savedata/BucketBase.h"

namespace VTCore::SaveData {

/// The device service's saved values.
class BucketDevice : public BucketBase {
public:
    // Names the preferences entry; after a change, values saved earlier would no longer be found.
    static constexpr const char* BUCKET_KEY = "BUCKET_DEVICE";
    static constexpr const char* VENDOR_ID = "vendor_id";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

} // namespace VTCore::SaveData
