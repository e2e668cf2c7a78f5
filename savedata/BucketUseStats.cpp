/*
 * Registers the statistics keys in the key dictionary, with this bucket as their owner.
 */
#include "savedata/BucketUseStats.h"

namespace VTCore::SaveData {

void BucketUseStats::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    // The keys are distinct, so the order of these calls has no effect; a new constant in the
    // header needs its own call here.
    AddKey(keyBucketDict, STATS_SESSION_FINISHED_TIME_STAMP);
    AddKey(keyBucketDict, STATS_SESSION_COUNT);
    AddKey(keyBucketDict, STATS_BOOT_COUNT);
    AddKey(keyBucketDict, STATS_INSTALL_TIME);
    AddKey(keyBucketDict, STATS_SESSION_COUNT_THIS_VERSION);
    AddKey(keyBucketDict, STATS_BOOT_COUNT_THIS_VERSION);
    AddKey(keyBucketDict, ACCUMULATIVE_SESSION_TIME);
    AddKey(keyBucketDict, TOTAL_NUMBER_OF_PLAYS);
    AddKey(keyBucketDict, INTERSTITIALS_WATCHED);
    AddKey(keyBucketDict, CURRENT_INSTALL_VERSION);
    AddKey(keyBucketDict, ORIGINAL_INSTALL_VERSION);
}

} // namespace VTCore::SaveData
