#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The key-value preferences store (ints, floats, strings), kept in an SQLite database file
/// "prefs.sqlite3" in the data directory.
///
/// Values live in memory; changes reach the file only on Save() (and on Close()), and every
/// Save() is one SQLite transaction, so after a crash the file holds either all of a flush or
/// none of it. A key holds one type at a time: setting it with another type replaces it, and a
/// get with another type returns the caller's default.
///
/// Before Open() (and after Close()) the store lives in memory only and Save() writes nothing;
/// tools and tests rely on that. Main thread only.
class PlayerPrefs {
public:
    enum class Type { Int, Float, String };

    /// One stored value, as Keys() lists it. Only the member of `type` is meaningful.
    struct Entry {
        std::string key;
        Type type = Type::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };

    /// Creates `dataDir` if needed and opens (or creates) its "prefs.sqlite3", replacing the
    /// in-memory contents by the file's. An open store is closed (and saved) first. A file that
    /// cannot be read as a preferences database is renamed to "prefs.sqlite3.corrupt-<n>"
    /// (never deleted) and the store starts empty; the log names both files. Returns false when
    /// no database could be opened; the store then runs in memory only.
    static bool Open(const std::string& dataDir);
    /// Saves pending changes, closes the database and empties the in-memory store.
    static void Close();
    static bool IsOpen();
    /// Full path of the open database file; empty when none is open.
    static std::string DatabasePath();

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    /// The type the key holds, or nothing when it is absent.
    static std::optional<Type> GetType(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Writes every change since the last Save in one transaction. On failure nothing of it
    /// reaches the file, the changes stay pending for the next Save, and the log says why.
    /// Returns true when the file holds every change (or when no database is open).
    static bool Save();

    /// Every stored key with its type and value, sorted by key.
    static std::vector<Entry> Keys();
};

} // namespace engine
