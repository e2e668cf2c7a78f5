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
/// tools and tests rely on that. While a store is open it holds a lock on the data folder
/// ("prefs.lock"), so a second process on the same folder runs without saving instead of
/// overwriting the first one's progress. Main thread only.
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
    /// in-memory contents by the file's. An open store is closed (and saved) first.
    ///
    /// Only a file that SQLite reports as not a database or corrupt (or that fails its check
    /// at open, a truncation included, or whose table is not laid out as the store's) is
    /// renamed to "prefs.sqlite3.corrupt-<n>" (never deleted); the store then starts empty and
    /// the log names both files. Any other trouble (another copy of the game holding the
    /// folder's lock, a full disk, no descriptors left, a file that cannot be read or is
    /// read-only, a store or companion file that is a symbolic link or not a plain file) leaves
    /// every file as it is: the saved values are read when they can be, the store runs without
    /// saving, the log says why and NotSavingReason() says it in short.
    /// Returns true when the store saves to the file.
    static bool Open(const std::string& dataDir);
    /// Reads `dataDir`'s store without changing anything there: nothing is created, locked,
    /// moved or written, and Save() writes nothing. The values (and UnreadableRows) are those a
    /// normal open would load. Returns false, with the reason in `problem`, when nothing could
    /// be read; a damaged file is read as far as it goes and `problem` says so.
    static bool OpenReadOnly(const std::string& dataDir, std::string& problem);
    /// Saves pending changes, closes the database, releases the folder's lock and empties the
    /// in-memory store.
    static void Close();
    /// True while changes reach a database file.
    static bool IsOpen();
    /// Full path of the open database file; empty when none is open.
    static std::string DatabasePath();
    /// Why the store runs without saving (from the last Open) or why the last Save failed, as
    /// one sentence for the player ("Another copy of the game is using this save folder.");
    /// empty while saving works or when no Open was tried.
    static const std::string& NotSavingReason();

    /// A stored row whose value cannot be read as its type (or as any type). A normal open
    /// keeps a copy of the row under "<key>.corrupt-<n>" before anything may overwrite it.
    struct UnreadableRow {
        std::string key;
        int typeCode = 0;
        std::string storage; // SQLite storage class of the value: "INTEGER", "REAL", "TEXT", "BLOB", "NULL"
        std::string text;    // the value as text, as far as it has one
    };
    static const std::vector<UnreadableRow>& UnreadableRows();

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
    /// When the file has been deleted or replaced since Open (its device and inode are not
    /// the ones opened), nothing is written, then or later in the run, neither into what now
    /// stands there nor through the folder's names; the log and NotSavingReason() say so.
    /// Returns true when the file holds every change (or when no Open was tried); false when
    /// the store runs without saving.
    static bool Save();

    /// Every stored key with its type and value, sorted by key.
    static std::vector<Entry> Keys();
};

} // namespace engine
