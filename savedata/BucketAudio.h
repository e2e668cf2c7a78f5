#pragma once
#include "savedata/BucketBase.h"

namespace VTCore::SaveData {

/// The audio settings: music and effects on (int 1) or off (int 0).
class BucketAudio : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "Audio";
    static constexpr const char* MUSIC_ENABLED = "MUSIC_ENABLED";
    static constexpr const char* SFX_ENABLED = "SFX_ENABLED";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

} // namespace VTCore::SaveData
