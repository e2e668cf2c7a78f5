/*
 * Registers the haptics switch in the key dictionary for this bucket.
 */
#include "savedata/BucketHaptic.h"

namespace VTCore::SaveData {

void BucketHaptic::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, HAPTIC_ENABLED);
}

} // namespace VTCore::SaveData
