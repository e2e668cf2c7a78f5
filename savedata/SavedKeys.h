#pragma once
#include <string>
#include <vector>

#include "savedata/SaveStore.h"

namespace VTCore::SaveData {

/// Every key the program saves, with where it lives, how it is encoded and its default: the
/// one place that lists them (tools use it to explain a preferences dump). Bucketed keys are
/// also declared by their bucket classes; keys kept directly in the preferences store are
/// declared here.
class SavedKeys {
public:
    SavedKeys() = delete;

    // Kept directly in the preferences store.
    static constexpr const char* LEVEL_NUM = "LevelNum";
    /// The level index as an int (0 for the first level).
    static constexpr SaveKey<int> LEVEL_NUM_KEY{LEVEL_NUM, 0, SavePlace::Prefs};
    static constexpr const char* TUTORIAL_SHOWN = "tutorialShown";
    /// Train levels won (the train's own progress), and whether one is due next.
    static constexpr const char* TRAIN_LEVEL_NUM = "train_level_num";
    static constexpr const char* TRAIN_LEVEL_DUE = "train_level_due";
    /// Coins an open level-complete screen shows and has not paid yet (paid at the next start
    /// when the process died with the screen open).
    static constexpr const char* LEVEL_COINS_DUE = "level_coins_due";
    /// Followed directly by the level index: the most stars (0..3) that truck level, or that
    /// train level, has earned.
    static constexpr const char* LEVEL_STARS_PREFIX = "level_stars_";
    static constexpr const char* TRAIN_LEVEL_STARS_PREFIX = "train_level_stars_";
    /// "<best key> <stars>": the stars a level won at the finish line is owed until its delivery
    /// completes (applied at the next start when the process stopped before).
    static constexpr const char* LEVEL_STARS_DUE = "level_stars_due";
    /// The index of the truck paint the player chose (used while the stars earned unlock it).
    static constexpr const char* TRUCK_PAINT = "truck_paint";
    /// The index of the decal the player chose for the truck's container, or -1 for none (none
    /// too while the stars earned do not unlock it).
    static constexpr const char* TRUCK_DECAL = "truck_decal";
    static constexpr const char* CURRENT_LEVEL = "current_level";
    static constexpr const char* CURRENT_XP = "current_xp";
    /// Followed directly by the score placement name.
    static constexpr const char* BEST_SCORE_PREFIX = "bestScore";
    /// Followed directly by the resource id.
    static constexpr const char* RESOURCE_PREFIX = "Resource_";
    static constexpr const char* PERMISSIONS_ASKED = "permissions_asked";

    enum class Encoding {
        Int,
        Bool, // int 1 or 0
        Float,
        String,
        Long,     // decimal text
        Document, // a whole bucket
        Unused,   // registered, never written
        Service,  // kept as its service decides
    };

    struct Entry {
        const char* key;
        /// The bucket key, or null for an entry of the preferences store itself.
        const char* bucket;
        Encoding encoding;
        /// The default a read gives, as text; empty when there is none.
        const char* defaultValue;
        /// The stored name is the key followed by a sub-key or a name.
        bool takesSuffix;
    };

    /// In the order of the program's key table.
    static const std::vector<Entry>& Table();
    /// The entry a stored name belongs to (exact keys first, then keys that take a suffix), or
    /// null. Names inside a bucket are looked up with `bucket` set, preferences entries with
    /// `bucket` empty.
    static const Entry* Find(const std::string& storedName, const std::string& bucket = "");
};

} // namespace VTCore::SaveData
