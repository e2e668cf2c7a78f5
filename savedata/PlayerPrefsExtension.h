#pragma once
#include <cstdint>
#include <string>

namespace VTGameplay {

/// Longs and bools kept directly in the preferences store (engine::PlayerPrefs), outside the
/// save-data buckets.
class PlayerPrefsExtension {
public:
    PlayerPrefsExtension() = delete;

    /// The text under `key` as a signed 64-bit decimal. A missing key or empty text gives
    /// `defaultValue`; text that does not parse gives 0.
    static int64_t GetLong(const std::string& key, int64_t defaultValue);
    /// Stores the decimal text of `value`.
    static void SetLong(const std::string& key, int64_t value);
    /// Stores int 1 for true, 0 for false.
    static void SetBool(const std::string& key, bool value);
    /// True only when the stored int is exactly 1; a missing key gives `defaultValue`.
    static bool GetBool(const std::string& key, bool defaultValue);
};

} // namespace VTGameplay
