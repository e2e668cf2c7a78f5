/*
 * Longs travel as decimal text in string entries and bools as 0 or 1 in int entries.
 */
#include "savedata/PlayerPrefsExtension.h"

#include "engine/prefs/PlayerPrefs.h"
#include "savedata/DecimalText.h"

namespace VTGameplay {

using engine::PlayerPrefs;
using VTCore::SaveData::DecimalText;

int64_t PlayerPrefsExtension::GetLong(const std::string& key, int64_t defaultValue) {
    const std::string text = PlayerPrefs::GetString(key, "");
    // The read above asks for empty text as its default, so a missing key also ends here.
    if (text.empty()) return defaultValue;
    return DecimalText::ParseLong(text).value_or(0);
}

void PlayerPrefsExtension::SetLong(const std::string& key, int64_t value) {
    PlayerPrefs::SetString(key, DecimalText::FromLong(value));
}

void PlayerPrefsExtension::SetBool(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

bool PlayerPrefsExtension::GetBool(const std::string& key, bool defaultValue) {
    // A stored 2 reads as false even when the default is true.
    return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

} // namespace VTGameplay
