#pragma once
#include "savedata/BucketBase.h"

/// Upgrade levels (int under "upgrade_level" with the upgrade type's name as sub-key) and the
/// time bank (long milliseconds, as decimal text). The other keys are registered but never
/// written.
class BucketUpgrades : public VTCore::SaveData::BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_UPGRADES";
    static constexpr const char* UPGRADE_LEVEL = "upgrade_level";
    static constexpr const char* WEAPON_TYPE = "weapon_type";
    static constexpr const char* FORMATION_TYPE = "formation_type";
    static constexpr const char* CURRENT_WEAPON_COUNT = "current_weapon_count";
    static constexpr const char* TIME_BANK = "time_bank";
    static constexpr const char* ARMY_WEAPONS = "army_weapons";

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};
