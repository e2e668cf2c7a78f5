#pragma once
#include "savedata/BucketBase.h"

/// The game's general bucket; its one key is registered but never written.
class BucketGameplay : public VTCore::SaveData::BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_GAMEPLAY";
    static constexpr const char* SAMPLE_KEY = "sample_ley";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};
