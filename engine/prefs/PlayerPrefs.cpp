#include "engine/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/math/NumberText.h"
#include "engine/platform/PersistentStorage.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

constexpr const char* DB_FILE_NAME = "prefs.sqlite3";
// Held while a store is open, so two copies of the game never write one folder.
constexpr const char* LOCK_FILE_NAME = "prefs.lock";
constexpr int SCHEMA_VERSION = 1;
// Another process (a second game instance, a dump tool) may hold the write lock briefly.
constexpr int BUSY_TIMEOUT_MS = 2000;
// Companion files SQLite keeps next to the database; they move with it when it is set aside.
const char* const COMPANION_SUFFIXES[] = {"-wal", "-journal", "-shm"};

// Stored type codes; part of the file format.
constexpr int TYPE_INT = 0;
constexpr int TYPE_FLOAT = 1;
constexpr int TYPE_STRING = 2;

/// Which file a path named when it was looked at: a file replaced under the same name, or one
/// deleted, no longer matches.
struct FileId {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId& o) const { return present == o.present && dev == o.dev && ino == o.ino; }
};

/// A plain file at `path` (links are not followed), or nothing present; `error` gets errno.
FileId IdOf(const std::string& path, int* error = nullptr) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (error) *error = errno;
        return {};
    }
    if (error) *error = 0;
    return {S_ISREG(st.st_mode), st.st_dev, st.st_ino};
}

struct PrefsState {
    std::map<std::string, Value> values;
    // Changes since the last successful Save; an empty optional is a deletion.
    std::map<std::string, std::optional<Value>> pending;
    bool pendingClear = false;
    sqlite3* db = nullptr;
    std::string path;
    // The database and its companions as opened: a save first checks that the name still
    // leads to them.
    FileId dbId, walId, shmId;
    int lockFd = -1;
    std::string notSavingReason;
    // Set while the last Save failed (a full disk, a size limit): the changes wait in memory.
    std::string saveTrouble;
    std::vector<PlayerPrefs::UnreadableRow> unreadable;

    ~PrefsState() {
        if (db) sqlite3_close_v2(db);
        if (lockFd >= 0) close(lockFd);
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

/// Why a database could not be used: either the file itself is damaged (it is set aside) or
/// something around it is in the way for now (left alone; the store runs without saving).
struct OpenFailure {
    bool fileAtFault = false;
    std::string reason;
    std::string forPlayer; // when the trouble has a plainer name than "cannot be opened just now"
};

// Only SQLite's own verdict on the bytes of the file makes it damaged. Everything else (a
// full disk, no descriptors, no permission, a busy lock, a failed read) says nothing about
// the saved values, which are still good.
bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

OpenFailure FailureFrom(sqlite3* db, int rc) {
    OpenFailure f;
    f.fileAtFault = IsCorruption(rc);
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

const char* StorageName(int storage) {
    switch (storage) {
    case SQLITE_INTEGER: return "INTEGER";
    case SQLITE_FLOAT: return "REAL";
    case SQLITE_TEXT: return "TEXT";
    case SQLITE_BLOB: return "BLOB";
    default: return "NULL";
    }
}


std::optional<int> IntegralInt(double v) {
    if (!(v >= INT_MIN && v <= INT_MAX) || std::trunc(v) != v) return std::nullopt;
    return static_cast<int>(v);
}

/// The value of a row, read as its type code asks wherever the stored value means that
/// clearly (an int kept as 5.0 or "5", a float kept as text, a string kept as a number); a
/// type code the store does not know is read by the value's storage class. Nothing when the
/// value has no clear meaning.
std::optional<Value> DecodeRow(sqlite3_stmt* s, int type) {
    const int storage = sqlite3_column_type(s, 2);
    if (type == TYPE_INT) {
        if (storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
            return std::nullopt;
        }
        std::optional<double> number;
        if (storage == SQLITE_FLOAT) number = sqlite3_column_double(s, 2);
        if (storage == SQLITE_TEXT) number = ParseNumberText(ColumnText(s, 2));
        if (number)
            if (std::optional<int> i = IntegralInt(*number)) return Value(*i);
        return std::nullopt;
    }
    if (type == TYPE_FLOAT) {
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
            return Value(static_cast<float>(sqlite3_column_double(s, 2)));
        if (storage == SQLITE_TEXT)
            if (std::optional<double> number = ParseNumberText(ColumnText(s, 2)))
                return Value(static_cast<float>(*number));
        return std::nullopt;
    }
    if (type == TYPE_STRING) {
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB || storage == SQLITE_INTEGER)
            return Value(ColumnText(s, 2));
        if (storage == SQLITE_FLOAT) {
            char buf[64];
            auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(s, 2));
            if (ec == std::errc()) return Value(std::string(buf, ptr));
        }
        return std::nullopt;
    }
    switch (storage) {
    case SQLITE_INTEGER: return DecodeRow(s, TYPE_INT);
    case SQLITE_FLOAT: return DecodeRow(s, TYPE_FLOAT);
    case SQLITE_TEXT:
    case SQLITE_BLOB: return Value(ColumnText(s, 2));
    default: return std::nullopt;
    }
}

/// The rows of one database.
struct Loaded {
    std::map<std::string, Value> values;
    std::vector<PlayerPrefs::UnreadableRow> unreadable;
};

/// Whether the file holds the store's table as the game lays it out: a table "prefs" of the
/// columns key (its primary key), type and value. Any other layout (the table missing, a
/// column renamed, as a flipped bit in the schema text does) can never be read or written, so
/// it counts as damage.
std::optional<OpenFailure> CheckLayout(sqlite3* db) {
    Statement info(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (!info.Ok()) return FailureFrom(db, info.PrepareCode());
    std::string columns;
    bool keyedByKey = false;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(info.Get())) == SQLITE_ROW) {
        const std::string name = ColumnText(info.Get(), 0);
        if (name == "key" && sqlite3_column_int(info.Get(), 1) == 1) keyedByKey = true;
        columns += (columns.empty() ? "" : ", ") + name;
    }
    if (rc != SQLITE_DONE) return FailureFrom(db, rc);
    if (columns.empty()) return OpenFailure{true, "the file has no prefs table", {}};
    if (columns != "key, type, value" || !keyedByKey)
        return OpenFailure{true,
                           "its prefs table has the columns (" + columns + "), not (key, type, value) keyed by key",
                           {}};
    return std::nullopt;
}

/// Reads every row of an open, checked connection.
std::optional<OpenFailure> ReadRows(sqlite3* db, Loaded& out) {
    if (std::optional<OpenFailure> bad = CheckLayout(db)) return bad;
    Statement select(db, "SELECT key, type, value FROM prefs");
    if (!select.Ok()) return FailureFrom(db, select.PrepareCode());
    Loaded loaded;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.Get();
        std::string key = ColumnText(s, 0);
        int type = sqlite3_column_int(s, 1);
        if (std::optional<Value> value = DecodeRow(s, type)) {
            loaded.values[key] = std::move(*value);
            continue;
        }
        int storage = sqlite3_column_type(s, 2);
        loaded.unreadable.push_back({key, type, StorageName(storage), ColumnText(s, 2)});
    }
    if (rc != SQLITE_DONE) return FailureFrom(db, rc);
    out = std::move(loaded);
    return std::nullopt;
}

/// The check at open: SQLite's own, plus the file's length, which is always whole pages (a
/// lost last byte would otherwise read as zeros and pass).
std::optional<OpenFailure> CheckFile(sqlite3* db, const std::string& path) {
    int rc = SQLITE_OK;
    // quick_check reads every page, so a damaged file is caught here rather than at a later
    // Save, when the game could no longer start with defaults.
    std::optional<std::string> check = PragmaText(db, "PRAGMA quick_check", rc);
    if (!check) return FailureFrom(db, rc);
    if (*check != "ok") return OpenFailure{true, "integrity check failed: " + *check, {}};
    std::optional<std::string> pageSize = PragmaText(db, "PRAGMA page_size", rc);
    if (!pageSize) return FailureFrom(db, rc);
    std::error_code ec;
    const auto bytes = fs::file_size(path, ec);
    const unsigned long long page = std::strtoull(pageSize->c_str(), nullptr, 10);
    if (!ec && page > 0 && bytes % page != 0)
        return OpenFailure{true,
                           "the file is " + std::to_string(bytes) + " bytes, not a whole number of " + *pageSize +
                               "-byte pages (it was cut short)",
                           {}};
    return std::nullopt;
}

/// Prepares an open connection (journal, durability, schema) and reads every row.
std::optional<OpenFailure> PrepareAndLoad(sqlite3* db, const std::string& path, Loaded& loaded) {
    if (std::optional<OpenFailure> bad = CheckFile(db, path)) return bad;
    int rc = SQLITE_OK;
    std::optional<std::string> version = PragmaText(db, "PRAGMA user_version", rc);
    if (!version) return FailureFrom(db, rc);
    // A new store holds nothing to lose yet: it is laid out without waiting for the disk (a
    // torn layout is caught by the check above next time and set aside), then made durable.
    const bool fresh = *version == "0";
    if (fresh && Exec(db, "PRAGMA synchronous=OFF") != SQLITE_OK) return FailureFrom(db, sqlite3_errcode(db));

    // WAL with synchronous=FULL: a commit is durable once Save returns, and a process killed
    // mid-commit leaves the previous state.
    std::optional<std::string> mode = PragmaText(db, "PRAGMA journal_mode=WAL", rc);
    if (!mode) return FailureFrom(db, rc);
    if (!fresh && Exec(db, "PRAGMA synchronous=FULL") != SQLITE_OK) return FailureFrom(db, sqlite3_errcode(db));

    if (fresh) {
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
        if (Exec(db, "PRAGMA synchronous=FULL") != SQLITE_OK) return FailureFrom(db, sqlite3_errcode(db));
    } else if (*version != std::to_string(SCHEMA_VERSION)) {
        // Perhaps a newer game's store: not ours to change, and not damaged either.
        return OpenFailure{false, "unknown schema version " + *version, {}};
    }
    return ReadRows(db, loaded);
}

/// Whether the key is itself a copy kept aside ("<key>.corrupt-<n>").
bool IsKeptAsideKey(const std::string& key) {
    size_t dot = key.rfind(".corrupt-");
    if (dot == std::string::npos) return false;
    std::string n = key.substr(dot + 9);
    return !n.empty() && n.find_first_not_of("0123456789") == std::string::npos;
}

/// Copies every unreadable row to "<key>.corrupt-<n>" (the first free n, or an existing copy
/// of the same value) in one transaction, so that a later write of the key loses nothing.
std::optional<OpenFailure> KeepUnreadableRows(sqlite3* db, const std::string& path, Loaded& loaded) {
    std::vector<std::pair<std::string, std::string>> copies; // key, backup key
    for (const auto& row : loaded.unreadable) {
        if (IsKeptAsideKey(row.key)) continue;
        for (int n = 1;; ++n) {
            std::string backup = row.key + ".corrupt-" + std::to_string(n);
            Statement same(db,
                           "SELECT (SELECT type = a.type AND value IS a.value FROM prefs WHERE key = ?2) "
                           "FROM prefs a WHERE a.key = ?1");
            if (!same.Ok()) return FailureFrom(db, same.PrepareCode());
            sqlite3_bind_text64(same.Get(), 1, row.key.data(), row.key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            sqlite3_bind_text64(same.Get(), 2, backup.data(), backup.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            int rc = sqlite3_step(same.Get());
            if (rc != SQLITE_ROW) return FailureFrom(db, rc);
            if (sqlite3_column_type(same.Get(), 0) == SQLITE_NULL) { // a free name
                copies.emplace_back(row.key, backup);
                break;
            }
            if (sqlite3_column_int(same.Get(), 0) == 1) { // already kept under this name
                Debug::LogError("PlayerPrefs: " + path + ": key \"" + row.key + "\" holds a " + row.storage +
                                " value that cannot be read as its type (" + std::to_string(row.typeCode) +
                                "); it reads as absent and a copy is kept under \"" + backup + "\"");
                break;
            }
        }
    }
    if (copies.empty()) return std::nullopt;
    int rc = Exec(db, "BEGIN IMMEDIATE");
    Statement copy(db, "INSERT INTO prefs(key, type, value) SELECT ?2, type, value FROM prefs WHERE key = ?1");
    bool ok = rc == SQLITE_OK && copy.Ok();
    for (const auto& [key, backup] : copies) {
        if (!ok) break;
        sqlite3_reset(copy.Get());
        sqlite3_bind_text64(copy.Get(), 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        sqlite3_bind_text64(copy.Get(), 2, backup.data(), backup.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        ok = sqlite3_step(copy.Get()) == SQLITE_DONE;
    }
    if (ok) ok = Exec(db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        OpenFailure f = FailureFrom(db, sqlite3_errcode(db));
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        f.fileAtFault = false;
        f.reason = "cannot keep a copy of an unreadable value (" + f.reason + ")";
        return f;
    }
    for (const auto& copy : copies) {
        // Named, not bound: lambdas cannot capture structured bindings on every compiler (clang 14).
        const std::string& key = copy.first;
        const std::string& backup = copy.second;
        const auto& row = *std::find_if(loaded.unreadable.begin(), loaded.unreadable.end(),
                                        [&](const auto& r) { return r.key == key; });
        Debug::LogError("PlayerPrefs: " + path + ": key \"" + key + "\" holds a " + row.storage +
                        " value that cannot be read as its type (" + std::to_string(row.typeCode) +
                        "); it reads as absent and a copy is kept under \"" + backup + "\"");
    }
    return std::nullopt;
}

bool AnyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base, ec))) return true;
    for (const char* suffix : COMPANION_SUFFIXES)
        if (fs::exists(fs::symlink_status(base + suffix, ec))) return true;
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
        if (fs::exists(fs::symlink_status(path + suffix, companionEc)))
            fs::rename(path + suffix, target + suffix, companionEc);
    }
    return target;
}

/// Why the store or one of its companion files must not be opened: a symbolic link (which
/// could lead out of the data folder and have SQLite write a database elsewhere) or anything
/// but a plain file. Nothing when every one that exists is a plain file.
std::optional<std::string> UnsafeFile(const std::string& path) {
    std::vector<std::string> names{path};
    for (const char* suffix : COMPANION_SUFFIXES) names.push_back(path + suffix);
    for (const std::string& name : names) {
        std::error_code ec;
        fs::file_status st = fs::symlink_status(name, ec);
        if (ec || !fs::exists(st)) continue;
        if (fs::is_symlink(st)) {
            std::error_code linkEc;
            fs::path target = fs::read_symlink(name, linkEc);
            return name + " is a symbolic link" + (linkEc ? std::string() : " to " + target.string());
        }
        if (!fs::is_regular_file(st)) return name + " is not a plain file";
    }
    return std::nullopt;
}

/// Opens `path` and loads it; the connection is closed again on failure.
std::optional<OpenFailure> OpenAt(const std::string& path, sqlite3*& outDb, Loaded& loaded) {
    outDb = nullptr;
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_OK) {
        failure = FailureFrom(db, rc);
    } else if (sqlite3_db_readonly(db, "main") == 1) {
        // SQLite falls back to reading a file it may not write; every save would then fail, and
        // its journal would be created in the folder. Found before anything is read or made.
        failure = OpenFailure{false, "the file is read-only for this user", "The saved game is read-only."};
    } else {
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        failure = PrepareAndLoad(db, path, loaded);
        if (!failure) failure = KeepUnreadableRows(db, path, loaded);
    }
    if (failure) {
        sqlite3_close_v2(db);
        return failure;
    }
    outDb = db;
    return std::nullopt;
}

/// Reads a database without touching its folder: a private copy of the file and its journal
/// is opened (so a write-ahead log left by a crash is applied to the copy only); when no copy
/// can be made the file itself is read as immutable, which creates nothing next to it.
/// `damage` receives SQLite's verdict when the file is damaged; the rows are then read as
/// far as they go.
bool ReadSnapshot(const std::string& path, Loaded& loaded, std::string& problem, bool& damaged) {
    damaged = false;
    auto readFrom = [&](const std::string& uri, int flags) -> bool {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr);
        bool ok = false;
        if (rc != SQLITE_OK) {
            problem = FailureFrom(db, rc).reason;
            damaged = IsCorruption(rc);
        } else if (std::optional<OpenFailure> bad = CheckFile(db, path)) {
            problem = bad->reason;
            damaged = bad->fileAtFault;
            if (damaged) ok = !ReadRows(db, loaded); // as much as can be read
        } else if (std::optional<OpenFailure> bad = ReadRows(db, loaded)) {
            problem = bad->reason;
            damaged = bad->fileAtFault;
        } else {
            ok = true;
        }
        sqlite3_close_v2(db);
        return ok;
    };

    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "haul-prefs-XXXXXX").string();
    if (!ec && mkdtemp(tmpl.data())) {
        const std::string copy = (fs::path(tmpl) / DB_FILE_NAME).string();
        bool copied = fs::copy_file(path, copy, ec) && !ec;
        for (const char* suffix : {"-wal", "-journal"}) {
            std::error_code companionEc;
            if (copied && fs::exists(path + suffix, companionEc))
                copied = fs::copy_file(path + suffix, copy + suffix, companionEc) && !companionEc;
        }
        bool ok = copied && readFrom(copy, SQLITE_OPEN_READWRITE);
        fs::remove_all(tmpl, ec);
        if (ok || damaged) return ok;
    }
    return readFrom("file:" + path + "?immutable=1", SQLITE_OPEN_READONLY);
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
        if (rc == SQLITE_OK) rc = sqlite3_bind_text64(stmt, 3, str.data(), str.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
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

namespace {

enum class LockResult { Taken, HeldByAnother, Failed };

LockResult TakeLock(const std::string& dataDir, int& fd, std::string& reason) {
    const std::string lockPath = (fs::path(dataDir) / LOCK_FILE_NAME).string();
    fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        reason = "cannot open the lock file " + lockPath + " (" + std::strerror(errno) + ")";
        return LockResult::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::Taken;
    const int err = errno;
    close(fd);
    fd = -1;
    if (err == EWOULDBLOCK) {
        reason = "another copy of the game is using " + dataDir + " (it holds " + lockPath + ")";
        return LockResult::HeldByAnother;
    }
    reason = "cannot lock " + lockPath + " (" + std::strerror(err) + ")";
    return LockResult::Failed;
}

/// Leaves the store in memory, with what could be read of the file, and says why nothing will
/// be saved: in the log (`reason`, for the developer) and in NotSavingReason (for the player).
bool RunWithoutSaving(const std::string& path, const std::string& reason, const std::string& forPlayer,
                      bool readValues) {
    PrefsState& s = State();
    std::string outcome = "starting with defaults";
    std::error_code ec;
    if (readValues && fs::exists(path, ec)) {
        Loaded loaded;
        std::string problem;
        bool damaged = false;
        if (ReadSnapshot(path, loaded, problem, damaged)) {
            s.values = std::move(loaded.values);
            s.unreadable = std::move(loaded.unreadable);
            outcome = "playing with the saved values read from it";
        }
    }
    s.notSavingReason = forPlayer;
    Debug::LogError("PlayerPrefs: " + reason + "; " + outcome + ", nothing will be saved this run and " + path +
                    " is left as it is");
    return false;
}

} // namespace

namespace {

/// When the store's name no longer leads to the file that was opened (deleted, or replaced by
/// another file, a link or a restored copy), the connection is let go without writing anything
/// through the folder's names: what is still in its log goes into its own file (a file moved
/// away stays whole), and its companions are removed only while they are still its own. The
/// store then runs without saving. Returns true when it did so.
bool LetGoIfNoLongerOurs() {
    PrefsState& s = State();
    int error = 0;
    const FileId now = IdOf(s.path, &error);
    if (now == s.dbId) return false;
    const std::string what = !now.present && error == ENOENT ? "was deleted"
                             : !now.present && error == 0    ? "was replaced by something that is not a plain file"
                             : !now.present ? std::string("cannot be checked (") + std::strerror(error) + ")"
                                            : "was replaced by another file";
    Exec(s.db, "PRAGMA wal_checkpoint(TRUNCATE)");
    // Closing would delete the companions by name, whoever's they are now: it is told not to,
    // and only those still ours are removed (an empty log and its index).
    int keep = 1;
    sqlite3_file_control(s.db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(s.db);
    s.db = nullptr;
    for (const auto& [suffix, id] : {std::pair<const char*, FileId>{"-wal", s.walId}, {"-shm", s.shmId}}) {
        std::error_code ec;
        if (id.present && IdOf(s.path + suffix) == id) fs::remove(s.path + suffix, ec);
    }
    Debug::LogError("PlayerPrefs: " + s.path + " " + what +
                    " while the game was running; nothing more is saved this run and no file of the folder but "
                    "its own companions is touched");
    s.path.clear();
    s.notSavingReason = "The saved game was removed or replaced while the game was running.";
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
        s.notSavingReason = "The save folder cannot be created.";
        return false;
    }
    const std::string path = (fs::path(dataDir) / DB_FILE_NAME).string();

    std::string reason;
    switch (TakeLock(dataDir, s.lockFd, reason)) {
    case LockResult::Taken: break;
    case LockResult::HeldByAnother:
        return RunWithoutSaving(path, reason, "Another copy of the game is using this save folder.", true);
    case LockResult::Failed: return RunWithoutSaving(path, reason, "The save folder cannot be used.", true);
    }
    // Not even read: a link may lead anywhere.
    if (std::optional<std::string> unsafe = UnsafeFile(path))
        return RunWithoutSaving(path, *unsafe + ", so the store is not opened", "The saved game is not a plain file.",
                                false);

    std::vector<std::string> companionsBefore;
    for (const char* suffix : COMPANION_SUFFIXES)
        if (fs::exists(fs::symlink_status(path + suffix, ec))) companionsBefore.push_back(path + suffix);
    Loaded loaded;
    sqlite3* db = nullptr;
    std::optional<OpenFailure> failure = OpenAt(path, db, loaded);
    if (failure && !failure->fileAtFault) {
        // Companion files this failed open created hold nothing yet; with the folder's lock held
        // no other copy uses them, so the folder is left as it was found.
        for (const char* suffix : COMPANION_SUFFIXES) {
            const std::string name = path + suffix;
            if (std::find(companionsBefore.begin(), companionsBefore.end(), name) == companionsBefore.end())
                fs::remove(name, ec);
        }
        return RunWithoutSaving(path, "cannot open preferences file " + path + " (" + failure->reason + ")",
                                failure->forPlayer.empty() ? "The saved game cannot be opened just now."
                                                           : failure->forPlayer,
                                true);
    }
    if (failure) {
        std::optional<std::string> movedTo = MoveAside(path);
        if (!movedTo)
            return RunWithoutSaving(path,
                                    "preferences file " + path + " is damaged (" + failure->reason +
                                        ") and could not be moved aside",
                                    "The saved game is damaged and cannot be set aside.", false);
        Debug::LogError("PlayerPrefs: preferences file " + path + " is damaged (" + failure->reason +
                        "); moved it to " + *movedTo + " and starting with empty preferences");
        loaded = Loaded();
        failure = OpenAt(path, db, loaded);
        if (failure)
            return RunWithoutSaving(path, "cannot create preferences file " + path + " (" + failure->reason + ")",
                                    "A new saved game cannot be created.", false);
    }
    s.db = db;
    s.path = path;
    s.dbId = IdOf(path);
    s.walId = IdOf(path + "-wal");
    s.shmId = IdOf(path + "-shm");
    s.values = std::move(loaded.values);
    s.unreadable = std::move(loaded.unreadable);
    return true;
}

bool PlayerPrefs::OpenReadOnly(const std::string& dataDir, std::string& problem) {
    Close();
    PrefsState& s = State();
    s.notSavingReason = "The saved game is open for reading only.";
    const std::string path = (fs::path(dataDir) / DB_FILE_NAME).string();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        problem = path + " does not exist";
        return false;
    }
    if (std::optional<std::string> unsafe = UnsafeFile(path)) {
        problem = *unsafe + "; it is not read";
        return false;
    }
    Loaded loaded;
    bool damaged = false;
    problem.clear();
    const bool ok = ReadSnapshot(path, loaded, problem, damaged);
    if (damaged)
        problem = path + " is damaged (" + problem + "); what could be read is shown";
    else if (!ok)
        problem = "cannot read " + path + " (" + problem + ")";
    s.values = std::move(loaded.values);
    s.unreadable = std::move(loaded.unreadable);
    return ok;
}

void PlayerPrefs::Close() {
    PrefsState& s = State();
    if (s.db) {
        Save();
        sqlite3_close_v2(s.db);
        s.db = nullptr;
    }
    if (s.lockFd >= 0) {
        close(s.lockFd);
        s.lockFd = -1;
    }
    s.path.clear();
    s.values.clear();
    s.pending.clear();
    s.pendingClear = false;
    s.notSavingReason.clear();
    s.saveTrouble.clear();
    s.unreadable.clear();
}

const std::string& PlayerPrefs::NotSavingReason() {
    const PrefsState& s = State();
    return s.notSavingReason.empty() ? s.saveTrouble : s.notSavingReason;
}

const std::vector<PlayerPrefs::UnreadableRow>& PlayerPrefs::UnreadableRows() { return State().unreadable; }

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
    if (s.db && LetGoIfNoLongerOurs()) return false;
    if (!s.db) {
        s.pending.clear();
        s.pendingClear = false;
        return s.notSavingReason.empty();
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
        s.saveTrouble = "The game cannot be saved just now.";
        return false;
    }
    s.saveTrouble.clear();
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
