/*
 * Registers the bucket's single key in the key dictionary.
 */
#include "savedata/BucketGameplay.h"

void BucketGameplay::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, SAMPLE_KEY);
}
