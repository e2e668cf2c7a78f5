/*
 * Registers the money and progress keys with this bucket as owner.
 */
#include "savedata/BucketGameplaySubmodule.h"

void BucketGameplaySubmodule::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, SIMPLE_BANK_MONEY);
    AddKey(keyBucketDict, PROGRESS_MANAGER_LEVEL);
}
