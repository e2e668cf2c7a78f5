/*
 * Registers the upgrade keys with this bucket as owner; "upgrade_level" is entered alone, without
 * its sub-keys.
 */
#include "savedata/BucketUpgrades.h"

void BucketUpgrades::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, UPGRADE_LEVEL);
    AddKey(keyBucketDict, WEAPON_TYPE);
    AddKey(keyBucketDict, FORMATION_TYPE);
    AddKey(keyBucketDict, CURRENT_WEAPON_COUNT);
    AddKey(keyBucketDict, TIME_BANK);
    AddKey(keyBucketDict, ARMY_WEAPONS);
}
