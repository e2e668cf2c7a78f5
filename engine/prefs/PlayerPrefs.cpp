#include "engine/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/platform/PersistentStorage.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

constexpr const char* DB_FILE_NAME = "prefs.sqlite3";
constexpr int SCHEMA_VERSION = 1;
// Another process (a second game instance, a dump tool) may hold the write lock briefly.
constexpr int BUSY_TIMEOUT_MS = 2000;
// Companion files SQLite keeps next to the database; they move with it when it is set aside.
const char* const COMPANION_SUFFIXES[] = {"-wal", "-journal", "-shm"};

// Stored type codes; part of the file format.
constexpr int TYPE_INT = 0;
constexpr int TYPE_FLOAT = 1;
constexpr int TYPE_STRING = 2;

struct PrefsState {
    std::map<std::string, Value> values;
    // Changes since the last successful Save; an empty optional is a deletion.
    std::map<std::string, std::optional<Value>> pending;
    bool pendingClear = false;
    sqlite3* db = nullptr;
    std::string path;

    ~PrefsState() {
        if (db) sqlite3_close_v2(db);
    }
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

/// Owns a prepared statement for the length of one operation.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return m_rc == SQLITE_OK && m_stmt; }
    int PrepareCode() const { return m_rc; }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

/// Why a database could not be used: either the file itself is at fault (it is set aside) or
/// it is only unavailable for now (locked by another process, out of memory: left alone).
struct OpenFailure {
    bool fileAtFault = true;
    std::string reason;
};

bool IsTransient(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

OpenFailure FailureFrom(sqlite3* db, int rc) {
    OpenFailure f;
    f.fileAtFault = !IsTransient(rc);
    f.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return f;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int bytes = sqlite3_column_bytes(stmt, column);
    if (!text || bytes <= 0) return std::string();
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

/// Runs one statement that returns no rows the caller needs.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

/// Reads a single-row, single-column pragma result as text.
std::optional<std::string> PragmaText(sqlite3* db, const char* sql, int& rc) {
    Statement stmt(db, sql);
    if (!stmt.Ok()) {
        rc = stmt.PrepareCode();
        return std::nullopt;
    }
    rc = sqlite3_step(stmt.Get());
    if (rc == SQLITE_ROW) {
        std::string text = ColumnText(stmt.Get(), 0);
        rc = SQLITE_OK;
        return text;
    }
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
        return std::string();
    }
    return std::nullopt;
}

/// Prepares an open connection (journal, durability, schema) and reads every row into
/// `values`. Rows that cannot be decoded are skipped with a warning; they stay in the file.
std::optional<OpenFailure> PrepareAndLoad(sqlite3* db, const std::string& path,
                                          std::map<std::string, Value>& values) {
    int rc = SQLITE_OK;
    // quick_check reads every page, so a damaged file is caught here rather than at a later
    // Save, when the game could no longer start with defaults.
    std::optional<std::string> check = PragmaText(db, "PRAGMA quick_check", rc);
    if (!check) return FailureFrom(db, rc);
    if (*check != "ok") return OpenFailure{true, "integrity check failed: " + *check};

    // WAL with synchronous=FULL: a commit is durable once Save returns, and a process killed
    // mid-commit leaves the previous state.
    std::optional<std::string> mode = PragmaText(db, "PRAGMA journal_mode=WAL", rc);
    if (!mode) return FailureFrom(db, rc);
    if (Exec(db, "PRAGMA synchronous=FULL") != SQLITE_OK) return FailureFrom(db, sqlite3_errcode(db));

    std::optional<std::string> version = PragmaText(db, "PRAGMA user_version", rc);
    if (!version) return FailureFrom(db, rc);
    if (*version == "0") {
        rc = Exec(db,
                  "BEGIN IMMEDIATE;"
                  "CREATE TABLE IF NOT EXISTS prefs("
                  "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                  "PRAGMA user_version=1;"
                  "COMMIT;");
        if (rc != SQLITE_OK) {
            OpenFailure f = FailureFrom(db, rc);
            Exec(db, "ROLLBACK");
            return f;
        }
    } else if (*version != std::to_string(SCHEMA_VERSION)) {
        return OpenFailure{true, "unknown schema version " + *version};
    }

    Statement select(db, "SELECT key, type, value FROM prefs");
    if (!select.Ok()) return FailureFrom(db, select.PrepareCode());
    std::map<std::string, Value> loaded;
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.Get();
        std::string key = ColumnText(s, 0);
        int type = sqlite3_column_int(s, 1);
        int storage = sqlite3_column_type(s, 2);
        if (type == TYPE_INT && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v >= INT_MIN && v <= INT_MAX) {
                loaded[key] = static_cast<int>(v);
                continue;
            }
        } else if (type == TYPE_FLOAT && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            loaded[key] = static_cast<float>(sqlite3_column_double(s, 2));
            continue;
        } else if (type == TYPE_STRING && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            loaded[key] = ColumnText(s, 2);
            continue;
        }
        Debug::LogWarning("PlayerPrefs: " + path + ": skipping key \"" + key +
                          "\": its stored value does not match its type");
    }
    if (rc != SQLITE_DONE) return FailureFrom(db, rc);
    values = std::move(loaded);
    return std::nullopt;
}

bool AnyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* suffix : COMPANION_SUFFIXES)
        if (fs::exists(base + suffix, ec)) return true;
    return false;
}

/// Renames the database (and its companions) to the first free "<path>.corrupt-<n>".
/// Returns the new name, or nothing when the rename failed.
std::optional<std::string> MoveAside(const std::string& path) {
    std::string target;
    for (int n = 1;; ++n) {
        target = path + ".corrupt-" + std::to_string(n);
        if (!AnyExists(target)) break;
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return std::nullopt;
    for (const char* suffix : COMPANION_SUFFIXES) {
        std::error_code companionEc;
        if (fs::exists(path + suffix, companionEc)) fs::rename(path + suffix, target + suffix, companionEc);
    }
    return target;
}

/// Opens `path` and loads it; the connection is closed again on failure.
std::optional<OpenFailure> OpenAt(const std::string& path, sqlite3*& outDb,
                                  std::map<std::string, Value>& values) {
    outDb = nullptr;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_OK) {
        failure = FailureFrom(db, rc);
    } else {
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        failure = PrepareAndLoad(db, path, values);
    }
    if (failure) {
        sqlite3_close_v2(db);
        return failure;
    }
    outDb = db;
    return std::nullopt;
}

const Value* Find(const std::string& key) {
    auto& values = State().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void Put(const std::string& key, Value value) {
    PrefsState& s = State();
    s.pending[key] = value;
    s.values[key] = std::move(value);
}

bool BindValue(sqlite3_stmt* stmt, const Value& value) {
    int rc = SQLITE_OK;
    if (const int* i = std::get_if<int>(&value)) {
        rc = sqlite3_bind_int(stmt, 2, TYPE_INT);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        rc = sqlite3_bind_int(stmt, 2, TYPE_FLOAT);
        if (rc == SQLITE_OK) rc = sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    } else {
        const std::string& str = std::get<std::string>(value);
        rc = sqlite3_bind_int(stmt, 2, TYPE_STRING);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text64(stmt, 3, str.data(), str.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return rc == SQLITE_OK;
}

/// Writes the pending changes inside an open transaction. Returns false on the first failure.
bool WritePending(sqlite3* db) {
    PrefsState& s = State();
    if (s.pendingClear && Exec(db, "DELETE FROM prefs") != SQLITE_OK) return false;
    Statement upsert(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)");
    Statement remove(db, "DELETE FROM prefs WHERE key = ?");
    if (!upsert.Ok() || !remove.Ok()) return false;
    for (const auto& [key, change] : s.pending) {
        sqlite3_stmt* stmt = change ? upsert.Get() : remove.Get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
            return false;
        if (change && !BindValue(stmt, *change)) return false;
        if (sqlite3_step(stmt) != SQLITE_DONE) return false;
    }
    return true;
}

} // namespace

bool PlayerPrefs::Open(const std::string& dataDir) {
    Close();
    PrefsState& s = State();

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec)) {
        Debug::LogError("PlayerPrefs: cannot create data directory " + dataDir +
                        "; preferences are kept in memory only and will not be saved");
        return false;
    }
    std::string path = (fs::path(dataDir) / DB_FILE_NAME).string();

    std::map<std::string, Value> values;
    sqlite3* db = nullptr;
    std::optional<OpenFailure> failure = OpenAt(path, db, values);
    if (failure && !failure->fileAtFault) {
        Debug::LogError("PlayerPrefs: cannot open preferences file " + path + " (" + failure->reason +
                        "); preferences are kept in memory only and will not be saved");
        return false;
    }
    if (failure) {
        std::optional<std::string> movedTo = MoveAside(path);
        if (!movedTo) {
            Debug::LogError("PlayerPrefs: preferences file " + path + " is unreadable (" + failure->reason +
                            ") and could not be moved aside; preferences are kept in memory only "
                            "and will not be saved");
            return false;
        }
        Debug::LogError("PlayerPrefs: preferences file " + path + " is unreadable (" + failure->reason +
                        "); moved it to " + *movedTo + " and starting with empty preferences");
        values.clear();
        failure = OpenAt(path, db, values);
        if (failure) {
            Debug::LogError("PlayerPrefs: cannot create preferences file " + path + " (" + failure->reason +
                            "); preferences are kept in memory only and will not be saved");
            return false;
        }
    }
    s.db = db;
    s.path = path;
    s.values = std::move(values);
    return true;
}

void PlayerPrefs::Close() {
    PrefsState& s = State();
    if (s.db) {
        Save();
        sqlite3_close_v2(s.db);
        s.db = nullptr;
    }
    s.path.clear();
    s.values.clear();
    s.pending.clear();
    s.pendingClear = false;
}

bool PlayerPrefs::IsOpen() { return State().db != nullptr; }

std::string PlayerPrefs::DatabasePath() { return State().path; }

void PlayerPrefs::SetInt(const std::string& key, int value) { Put(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const Value* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const Value* v = Find(key);
    const std::string* str = v ? std::get_if<std::string>(v) : nullptr;
    return str ? *str : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

std::optional<PlayerPrefs::Type> PlayerPrefs::GetType(const std::string& key) {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    if (std::holds_alternative<int>(*v)) return Type::Int;
    if (std::holds_alternative<float>(*v)) return Type::Float;
    return Type::String;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    PrefsState& s = State();
    s.values.erase(key);
    s.pending[key] = std::nullopt;
}

void PlayerPrefs::DeleteAll() {
    PrefsState& s = State();
    s.values.clear();
    s.pending.clear();
    s.pendingClear = true;
}

bool PlayerPrefs::Save() {
    PrefsState& s = State();
    if (!s.db) {
        s.pending.clear();
        s.pendingClear = false;
        return true;
    }
    if (s.pending.empty() && !s.pendingClear) return true;

    int rc = Exec(s.db, "BEGIN IMMEDIATE");
    bool ok = rc == SQLITE_OK && WritePending(s.db);
    if (ok) ok = Exec(s.db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        std::string reason = sqlite3_errmsg(s.db);
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
        Debug::LogError("PlayerPrefs: saving preferences to " + s.path + " failed (" + reason +
                        "); the changes are kept and written at the next save");
        return false;
    }
    s.pending.clear();
    s.pendingClear = false;
    PersistentStorage::Flushed();
    return true;
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::Keys() {
    std::vector<Entry> entries;
    for (const auto& [key, value] : State().values) {
        Entry e;
        e.key = key;
        if (const int* i = std::get_if<int>(&value)) {
            e.type = Type::Int;
            e.intValue = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            e.type = Type::Float;
            e.floatValue = *f;
        } else {
            e.type = Type::String;
            e.stringValue = std::get<std::string>(value);
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace engine
