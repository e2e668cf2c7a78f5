/*
 * Registers the vendor id key in the key dictionary for this bucket.
 */
#include "savedata/BucketDevice.h"

namespace VTCore::SaveData {

void BucketDevice::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, VENDOR_ID);
}

} // namespace VTCore::SaveData
