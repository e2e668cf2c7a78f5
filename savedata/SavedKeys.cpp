/*
 * Holds the register of known stored names and finds the row that describes a given one. A row
 * ties a key to its place, a bucket or the preferences store (null bucket), and to the encoding of
 * its value. Bucket names are listed as well, as preferences rows with the Document encoding,
 * because a whole bucket is itself one entry there. Find scans this table in order, so the
 * position of a row can decide which one answers.
 */
#include "savedata/SavedKeys.h"

#include <cstring>

#include "savedata/BucketAudio.h"
#include "savedata/BucketDevice.h"
#include "savedata/BucketGameplay.h"
#include "savedata/BucketGameplaySubmodule.h"
#include "savedata/BucketHaptic.h"
#include "savedata/BucketUpgrades.h"
#include "savedata/BucketUseStats.h"

namespace VTCore::SaveData {

const std::vector<SavedKeys::Entry>& SavedKeys::Table() {
    using E = Encoding;
    using Stats = BucketUseStats;
    // Built once, on the first call, and shared from then on, so references and row pointers
    // handed out stay valid while the program runs. Row order matters where two suffix-taking keys
    // of the same place begin alike: the earlier row wins, so the longer key has to come first.
    static const std::vector<Entry> table = {
        {BucketGameplaySubmodule::SIMPLE_BANK_MONEY, BucketGameplaySubmodule::BUCKET_KEY, E::Long, "0", false},
        {BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, BucketGameplaySubmodule::BUCKET_KEY, E::Int, "0", false},
        {BucketGameplay::SAMPLE_KEY, BucketGameplay::BUCKET_KEY, E::Unused, "", false},
        {BucketUpgrades::UPGRADE_LEVEL, BucketUpgrades::BUCKET_KEY, E::Int, "1", true},
        {BucketUpgrades::TIME_BANK, BucketUpgrades::BUCKET_KEY, E::Long, "0", false},
        {BucketUpgrades::WEAPON_TYPE, BucketUpgrades::BUCKET_KEY, E::Unused, "", false},
        {BucketUpgrades::FORMATION_TYPE, BucketUpgrades::BUCKET_KEY, E::Unused, "", false},
        {BucketUpgrades::CURRENT_WEAPON_COUNT, BucketUpgrades::BUCKET_KEY, E::Unused, "", false},
        {BucketUpgrades::ARMY_WEAPONS, BucketUpgrades::BUCKET_KEY, E::Unused, "", false},
        {BucketAudio::MUSIC_ENABLED, BucketAudio::BUCKET_KEY, E::Bool, "1", false},
        {BucketAudio::SFX_ENABLED, BucketAudio::BUCKET_KEY, E::Bool, "1", false},
        {BucketHaptic::HAPTIC_ENABLED, BucketHaptic::BUCKET_KEY, E::Bool, "1", false},
        {Stats::STATS_SESSION_FINISHED_TIME_STAMP, Stats::BUCKET_KEY, E::Long, "0", false},
        {Stats::STATS_SESSION_COUNT, Stats::BUCKET_KEY, E::Int, "0", false},
        {Stats::STATS_BOOT_COUNT, Stats::BUCKET_KEY, E::Int, "0", false},
        {Stats::STATS_INSTALL_TIME, Stats::BUCKET_KEY, E::Long, "0", false},
        {Stats::STATS_SESSION_COUNT_THIS_VERSION, Stats::BUCKET_KEY, E::Int, "0", false},
        {Stats::STATS_BOOT_COUNT_THIS_VERSION, Stats::BUCKET_KEY, E::Int, "0", false},
        {Stats::ACCUMULATIVE_SESSION_TIME, Stats::BUCKET_KEY, E::Long, "0", false},
        {Stats::TOTAL_NUMBER_OF_PLAYS, Stats::BUCKET_KEY, E::Int, "0", false},
        {Stats::INTERSTITIALS_WATCHED, Stats::BUCKET_KEY, E::Int, "0", false},
        {Stats::CURRENT_INSTALL_VERSION, Stats::BUCKET_KEY, E::String, "", false},
        {Stats::ORIGINAL_INSTALL_VERSION, Stats::BUCKET_KEY, E::String, "", false},
        {BucketDevice::VENDOR_ID, BucketDevice::BUCKET_KEY, E::Service, "", false},
        {LEVEL_NUM, nullptr, E::Int, "0", false},
        {TUTORIAL_SHOWN, nullptr, E::Int, "", false},
        {TRAIN_LEVEL_NUM, nullptr, E::Int, "0", false},
        {TRAIN_LEVEL_DUE, nullptr, E::Bool, "0", false},
        {LEVEL_COINS_DUE, nullptr, E::Long, "0", false},
        {LEVEL_STARS_DUE, nullptr, E::String, "", false},
        {LEVEL_STARS_PREFIX, nullptr, E::Int, "0", true},
        {TRAIN_LEVEL_STARS_PREFIX, nullptr, E::Int, "0", true},
        {TRUCK_PAINT, nullptr, E::Int, "0", false},
        {TRUCK_DECAL, nullptr, E::Int, "-1", false},
        {CURRENT_LEVEL, nullptr, E::Int, "0", false},
        {CURRENT_XP, nullptr, E::Int, "0", false},
        {BEST_SCORE_PREFIX, nullptr, E::Int, "0", true},
        {RESOURCE_PREFIX, nullptr, E::Long, "0", true},
        {PERMISSIONS_ASKED, nullptr, E::Int, "0", false},
        {BucketGameplaySubmodule::BUCKET_KEY, nullptr, E::Document, "", false},
        {BucketGameplay::BUCKET_KEY, nullptr, E::Document, "", false},
        {BucketUpgrades::BUCKET_KEY, nullptr, E::Document, "", false},
        {BucketAudio::BUCKET_KEY, nullptr, E::Document, "", false},
        {BucketHaptic::BUCKET_KEY, nullptr, E::Document, "", false},
        {BucketUseStats::BUCKET_KEY, nullptr, E::Document, "", false},
        {BucketDevice::BUCKET_KEY, nullptr, E::Document, "", false},
    };
    return table;
}

// Exact names are tried over the whole table before any prefix. With a suffix-taking row "ab" and
// a plain row "abc", the name "abc" finds its own row even if "ab" is listed earlier. An unknown
// name gives null, so callers must test the result.
const SavedKeys::Entry* SavedKeys::Find(const std::string& storedName, const std::string& bucket) {
    const auto inPlace = [&](const Entry& e) {
        // An empty bucket argument selects the preferences rows. Otherwise the names are compared
        // as text, and e.bucket is tested first because comparing a std::string with a null
        // pointer is undefined.
        return bucket.empty() ? e.bucket == nullptr : e.bucket && bucket == e.bucket;
    };
    for (const Entry& e : Table())
        if (inPlace(e) && storedName == e.key) return &e;
    // Compares just the leading part of the stored name: for key "ab", the name "ab7" matches on
    // its first 2 characters. A name shorter than the key cannot match, since compare then sees
    // fewer characters than the key has.
    for (const Entry& e : Table())
        if (inPlace(e) && e.takesSuffix && storedName.compare(0, std::strlen(e.key), e.key) == 0) return &e;
    return nullptr;
}

} // namespace VTCore::SaveData
