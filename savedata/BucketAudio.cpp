/*
 * Registers the music and effects switches in the key dictionary, with this bucket as owner.
 */
#include "savedata/BucketAudio.h"

namespace VTCore::SaveData {

void BucketAudio::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, MUSIC_ENABLED);
    AddKey(keyBucketDict, SFX_ENABLED);
}

} // namespace VTCore::SaveData
