#pragma once
#include "savedata/BucketBase.h"

/// The kit's saved values: the bank's money (long, as decimal text) and the progress counter
/// (int).
class BucketGameplaySubmodule : public VTCore::SaveData::BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_GAMEPLAYSUBMODULE";
    static constexpr const char* PROGRESS_MANAGER_LEVEL = "progress_manager_level";
    static constexpr const char* SIMPLE_BANK_MONEY = "simple_bank_money";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};
