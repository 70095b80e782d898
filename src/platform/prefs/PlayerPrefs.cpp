/*
 * Keeps typed settings in an in-memory map that answers the reads, with a SQLite file behind it
 * that is written on a save or a close. Opening a folder loads all usable rows into the map;
 * setters and deletions then change the map and note the key as dirty, and saving replays the
 * noted changes in one transaction. Everything lives in one process-wide state object, whose mutex
 * the public functions take before calling helpers that expect it to be held. A damaged file is
 * renamed and a fresh one started, an unwritable one is loaded for reading, and failing that the
 * map works alone.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.db";
constexpr const char* kDamagedSuffix = ".damaged-";
// How long a write waits for another connection holding the database lock.
constexpr int kBusyTimeoutMs = 2000;
// Upper bound when looking for a free "<file>.damaged-<n>" name.
constexpr int kMaxDamagedCopies = 10000;
// The integrity check can report pages of problems; the log keeps the start of it on one line.
constexpr size_t kMaxReasonChars = 160;

// Type codes stored in the `type` column. Never renumber: they are on players' disks.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// Float rows keep the value as REAL in `fvalue` and its exact IEEE bit pattern in `ivalue`: SQLite
// folds -0.0 into 0 and NaN into NULL, and the bits bring those back unchanged.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)";
// One expected column of the table. CheckLayout compares these by position with what SQLite
// reports, so the list must keep the order and types of kCreateTable; a store that differs counts
// as damaged and is moved aside.
struct ColumnLayout {
    const char* name;
    const char* type;
};
constexpr ColumnLayout kColumns[] = {
    {"key", "TEXT"}, {"type", "INTEGER"}, {"ivalue", "INTEGER"}, {"fvalue", "REAL"}, {"svalue", "TEXT"}};

using Value = std::variant<int, float, std::string>;

// Lets the containers be searched with a string_view without building a std::string first. That
// needs both the is_transparent tag here and the equal_to<> comparator in the aliases below.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// Outcome of one attempt at opening the database file. ReadOnly: it can be read but not written.
enum class OpenResult { Ok, Damaged, Failed, ReadOnly };

// The single shared state. A non-null `db` implies that both statements are prepared, because
// TryOpen sets it last; code that writes relies on this and checks `db` alone.
struct State {
    std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    std::string path;
    // Survives a close, so reads still find the last values afterwards; the next Open empties it.
    ValueMap values;
    KeySet dirty;            // keys changed (set or deleted) since the last commit
    bool clearPending = false;  // DeleteAll since the last commit
    bool warnedMemoryOnly = false;
    bool readOnly = false;     // values loaded from a store that cannot be written; changes stay in memory
    bool saveFailing = false;  // the last commit failed (logged once until one succeeds)

    // Closes without saving, so changes not committed by Save or Close before the process ends are
    // lost.
    ~State() { CloseConnection(); }

    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalised
    // ones. Null statements are accepted, and resetting the pointers makes a second call harmless.
    void CloseConnection() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        upsert = erase = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }
};

// Built on first use, so it also works when called from another file's static initialiser.
State& S() {
    static State state;
    return state;
}

// Logs once per closed period that values are kept in memory only. Call with the mutex held.
void NoteMemoryOnly(State& s) {
    if (s.db || s.readOnly || s.warnedMemoryOnly) return;
    s.warnedMemoryOnly = true;
    Debug::LogWarning("preferences: no store is open; values are kept in memory only");
}

// Extended codes carry the primary code in their low byte, hence the mask: SQLITE_CORRUPT_INDEX is
// 779, and 779 & 0xff gives 11, SQLITE_CORRUPT.
bool IsDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// SQLITE_CANTOPEN belongs here because a WAL store in an unwritable folder can fail that way when
// its side files cannot be created. It may also mean there is no file at all, so Open checks that
// one exists before trying to read it.
bool IsReadOnlyCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// Reads the connection's latest error, so no other statement may run on it between the failure and
// this call. Finalising the failed statement first is fine, since that reports the same error
// again.
OpenResult Classify(sqlite3* db, std::string& why) {
    why = sqlite3_errmsg(db);
    const int code = sqlite3_extended_errcode(db);
    return IsDamageCode(code) ? OpenResult::Damaged : IsReadOnlyCode(code) ? OpenResult::ReadOnly : OpenResult::Failed;
}

// Cuts by bytes after replacing line breaks: a 200-byte report becomes its first 160 bytes plus
// "...".
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (text.size() > kMaxReasonChars) text = text.substr(0, kMaxReasonChars) + "...";
    return text;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Both strings must end together, so "key" does not match "keys". A null `a`, which SQLite returns
// for a NULL column, matches nothing.
bool SameNoCase(const unsigned char* a, const char* b) {
    if (!a) return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(*a) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == 0 && *b == 0;
}

// Runs a single-column pragma and returns its first row in `first`.
OpenResult PragmaFirstRow(sqlite3* db, const char* sql, std::string& first, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return Classify(db, why);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        // The text belongs to the statement and dies with sqlite3_finalize, so it is copied here.
        first = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Classify(db, why);
    return OpenResult::Ok;
}

// Checks the prefs table has our layout; `exists` tells whether it is there at all.
OpenResult CheckLayout(sqlite3* db, bool& exists, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr) != SQLITE_OK) return Classify(db, why);
    size_t count = 0;
    bool matches = true;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (count < std::size(kColumns)) {
            const ColumnLayout& want = kColumns[count];
            const bool isKey = count == 0;
            // In table_info rows, field 1 is the name, 2 the declared type and 5 the position in
            // the primary key, which is 0 for other columns. Only the first column may be the key.
            matches = matches && SameNoCase(sqlite3_column_text(st, 1), want.name) &&
                      SameNoCase(sqlite3_column_text(st, 2), want.type) && (sqlite3_column_int(st, 5) == 1) == isKey;
        }
        // Counts past the expected five as well, so a table with a sixth column fails the size
        // test below even though the first five match.
        ++count;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Classify(db, why);
    // SQLite answers table_info for a missing table with no rows rather than an error. A new,
    // empty file therefore passes as valid with `exists` false, and the caller creates the table.
    exists = count > 0;
    if (exists && (!matches || count != std::size(kColumns))) {
        why = "unexpected table layout";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// Reads every row into `values`; rows that do not make sense are skipped and counted.
OpenResult LoadRows(sqlite3* db, ValueMap& values, int& skipped, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", -1, &st, nullptr) != SQLITE_OK)
        return Classify(db, why);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The explicit byte length keeps keys with embedded zero bytes whole.
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        const int type = sqlite3_column_int(st, 1);
        const int itype = sqlite3_column_type(st, 2);
        const int ftype = sqlite3_column_type(st, 3);
        const sqlite3_int64 ivalue = sqlite3_column_int64(st, 2);
        // The range is tested before narrowing: an int row holding 3000000000 is skipped instead
        // of being wrapped to another number.
        if (type == kTypeInt && itype == SQLITE_INTEGER && ivalue >= std::numeric_limits<int>::min() &&
            ivalue <= std::numeric_limits<int>::max()) {
            values[std::move(key)] = static_cast<int>(ivalue);
        } else if (type == kTypeFloat && itype == SQLITE_INTEGER && ivalue >= 0 &&
                   ivalue <= std::numeric_limits<std::uint32_t>::max()) {
            // Rebuilds the float from its bits: 1065353216 (0x3F800000) gives 1.0f, and 2147483648
            // (0x80000000) gives -0.0f. The second exceeds a signed int, which is why the accepted
            // range is that of uint32.
            values[std::move(key)] = std::bit_cast<float>(static_cast<std::uint32_t>(ivalue));
        } else if (type == kTypeFloat && (ftype == SQLITE_FLOAT || ftype == SQLITE_INTEGER)) {
            // Fallback for a float row without usable bits in `ivalue`; the REAL column then
            // supplies the value.
            values[std::move(key)] = static_cast<float>(sqlite3_column_double(st, 3));
        } else if (type == kTypeString && sqlite3_column_type(st, 4) == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
            values[std::move(key)] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 4)));
        } else {
            // Covers unknown type codes and columns of the wrong kind. The row itself stays in the
            // file until its key is set and saved again or the table is cleared.
            ++skipped;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Classify(db, why);
    return OpenResult::Ok;
}

// One attempt at opening `path`. On Ok the connection and statements are stored in `s`; otherwise
// the connection is closed again (keeping any -wal/-shm files so they can be moved aside).
OpenResult TryOpen(State& s, const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a connection even when opening fails, and it must be closed
        // too. It is null only when none could be allocated, so the message then comes from the
        // code.
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const bool damaged = IsDamageCode(rc);
        sqlite3_close(db);
        return damaged ? OpenResult::Damaged : OpenResult::Failed;
    }
    // Until the store is known to be good, closing must not checkpoint and delete its WAL file.
    int persistWal = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Rows are collected locally and moved into `s` only at the end, so a failed attempt leaves
    // the shared map untouched.
    ValueMap values;
    int skipped = 0;
    // The order matters: integrity and layout are verified before anything is written, so a
    // damaged or foreign file is not altered by the journal switch or the table creation.
    auto attempt = [&]() -> OpenResult {
        std::string first;
        OpenResult r = PragmaFirstRow(db, "PRAGMA integrity_check", first, why);
        if (r != OpenResult::Ok) return r;
        if (first != "ok") {
            why = "integrity check: " + OneLine(first);
            return OpenResult::Damaged;
        }
        bool exists = false;
        if ((r = CheckLayout(db, exists, why)) != OpenResult::Ok) return r;
        // Opening for read and write silently falls back to read-only on a write-protected file,
        // so success above does not prove that writing works.
        if (sqlite3_db_readonly(db, "main") == 1) {
            why = "the file is read-only";
            return OpenResult::ReadOnly;
        }
        std::string mode;
        if ((r = PragmaFirstRow(db, "PRAGMA journal_mode=WAL", mode, why)) != OpenResult::Ok) return r;
        if (mode != "wal") Debug::LogWarning("preferences: WAL mode unavailable, using journal mode ", mode);
        // In WAL mode this skips the sync at each commit: a power cut may lose the latest commits
        // but does not corrupt the file.
        if (!Exec(db, "PRAGMA synchronous=NORMAL")) return Classify(db, why);
        if (!exists && !Exec(db, kCreateTable)) return Classify(db, why);
        if ((r = LoadRows(db, values, skipped, why)) != OpenResult::Ok) return r;
        // Comes after the table creation, because preparing a statement against a missing table
        // fails.
        if (sqlite3_prepare_v2(db,
                               "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?, ?, ?, ?, ?)",
                               -1, &s.upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?", -1, &s.erase, nullptr) != SQLITE_OK)
            return Classify(db, why);
        return OpenResult::Ok;
    };
    const OpenResult result = attempt();
    if (result != OpenResult::Ok) {
        // Either statement may be null here, depending on how far the attempt got. They must be
        // released before the connection, and cleared so that a retry starts fresh.
        sqlite3_finalize(s.upsert);
        sqlite3_finalize(s.erase);
        s.upsert = s.erase = nullptr;
        sqlite3_close(db);
        return result;
    }
    persistWal = 0;  // a clean close checkpoints and removes the WAL file again
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    if (skipped > 0) Debug::LogWarning("preferences: skipped ", skipped, " unreadable entries in ", path);
    s.db = db;
    s.values = std::move(values);
    return OpenResult::Ok;
}

/// "file:" address of a path for SQLite, with the characters the address syntax uses escaped.
std::string FileUri(const std::string& path, const char* query) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        // A literal '%' must be escaped too, or a folder named "a%41" would be read as "aA". '#'
        // becomes "%23", and a UTF-8 "é" becomes "%C3%A9".
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += ch;
        }
    }
    return uri + query;
}

// Reads every value of a store that cannot be written (a read-only file or folder). Without write
// access to the folder SQLite may not set up the WAL index; the file is then read as immutable.
OpenResult ReadOnlyLoad(const std::string& path, ValueMap& values, std::string& why) {
    // The immutable form does no locking or change detection, so it is tried only after the
    // ordinary read-only open has not worked.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = FileUri(path, query);
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        OpenResult r = OpenResult::Failed;
        if (rc != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        } else {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            std::string first;
            bool exists = false;
            int skipped = 0;
            // Drops rows the first attempt may have read before it failed.
            values.clear();
            r = PragmaFirstRow(db, "PRAGMA quick_check", first, why);
            if (r == OpenResult::Ok && first != "ok") {
                why = "integrity check: " + OneLine(first);
                r = OpenResult::Damaged;
            }
            if (r == OpenResult::Ok) r = CheckLayout(db, exists, why);
            // A store without the table is valid and simply yields no values.
            if (r == OpenResult::Ok && exists) r = LoadRows(db, values, skipped, why);
            if (r == OpenResult::Ok && skipped > 0)
                Debug::LogWarning("preferences: skipped ", skipped, " unreadable entries in ", path);
        }
        sqlite3_close(db);
        // Damage ends the search at once; the other results go on to the next way of opening.
        if (r == OpenResult::Ok || r == OpenResult::Damaged) return r;
    }
    return OpenResult::Failed;
}

// Renames `path` (and its -wal/-shm companions) to the first free "<path>.damaged-<n>".
bool MoveAside(const std::string& path) {
    std::error_code ec;
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const std::string target = path + kDamagedSuffix + std::to_string(n);
        // A number is free only if all three names are, so that a store and its companions stay
        // together under one number. With "-1" taken and only a "-2-wal" left over, number 3 is
        // used. symlink_status makes a dangling link count as taken.
        if (fs::exists(fs::symlink_status(target, ec)) || fs::exists(fs::symlink_status(target + "-wal", ec)) ||
            fs::exists(fs::symlink_status(target + "-shm", ec)))
            continue;
        // The main file goes first: if it cannot be moved, its companions have not been touched
        // and the store is still complete.
        fs::rename(path, target, ec);
        if (ec) {
            Debug::LogError("preferences: could not move damaged store ", path, " aside: ", ec.message());
            return false;
        }
        for (const char* companion : {"-wal", "-shm"}) {
            const std::string from = path + companion;
            if (!fs::exists(fs::symlink_status(from, ec))) continue;
            fs::rename(from, target + companion, ec);
            // A stale WAL next to a fresh store would be replayed into it, so it must not stay.
            if (ec && !fs::remove(from, ec))
                Debug::LogError("preferences: could not move ", from, " aside: ", ec.message());
        }
        Debug::LogWarning("preferences: damaged store moved aside to ", target);
        return true;
    }
    Debug::LogError("preferences: no free name to move damaged store ", path, " aside");
    return false;
}

// Resetting makes the statement reusable for the next key, and clearing the bindings returns
// unbound columns to NULL, so an int row written after a string row does not inherit its text. It
// also drops the pointers bound without a copy.
bool Step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

// A dirty key records only that something changed; the map decides what to write. A key missing
// there is deleted from the table, and deleting one that was never stored succeeds too. Needs an
// open store and, to keep the save atomic, the transaction begun by SaveLocked.
bool WriteKey(State& s, const std::string& key) {
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        // SQLITE_STATIC means SQLite does not copy the text. That holds because the key sits in
        // the dirty set and the value in the map, and neither changes before Step returns.
        sqlite3_bind_text(s.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return Step(s.erase);
    }
    sqlite3_stmt* st = s.upsert;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&it->second)) {
        sqlite3_bind_int(st, 2, kTypeInt);
        sqlite3_bind_int64(st, 3, *i);
    } else if (const float* f = std::get_if<float>(&it->second)) {
        sqlite3_bind_int(st, 2, kTypeFloat);
        // Going through uint32 keeps the stored number non-negative, as LoadRows demands: -0.0f is
        // written as 2147483648.
        sqlite3_bind_int64(st, 3, std::bit_cast<std::uint32_t>(*f));
        sqlite3_bind_double(st, 4, static_cast<double>(*f));
    } else {
        const std::string& text = std::get<std::string>(it->second);
        sqlite3_bind_int(st, 2, kTypeString);
        sqlite3_bind_text(st, 5, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return Step(st);
}

// Commits every pending change in one transaction. Call with the mutex held.
void SaveLocked(State& s) {
    if (!s.db) {
        NoteMemoryOnly(s);
        return;
    }
    if (!s.clearPending && s.dirty.empty()) return;
    // IMMEDIATE takes the write lock up front, so waiting for another connection happens here and
    // not halfway through the changes.
    bool ok = Exec(s.db, "BEGIN IMMEDIATE");
    // The clear must precede the keys. After set a, DeleteAll, set b, only b is dirty: the table
    // is emptied and then b is written.
    if (ok && s.clearPending) ok = Exec(s.db, "DELETE FROM prefs");
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) ok = WriteKey(s, *it);
    if (ok) ok = Exec(s.db, "COMMIT");
    if (!ok) {
        // Fetched before the rollback, which would replace the message.
        const std::string why = sqlite3_errmsg(s.db);
        // Some errors make SQLite roll back by itself; autocommit is then on again and a further
        // ROLLBACK would only fail.
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
        // Pending changes stay pending, so the next Save tries again.
        if (!s.saveFailing) Debug::LogError("preferences: saving ", s.path, " failed: ", why);
        s.saveFailing = true;
        return;
    }
    s.saveFailing = false;
    s.dirty.clear();
    s.clearPending = false;
}

// Ends the current store but leaves the values in memory. The pending marks are dropped even if
// the final save failed, so they cannot leak into the next store.
void CloseLocked(State& s) {
    if (s.db) SaveLocked(s);
    s.CloseConnection();
    s.path.clear();
    s.dirty.clear();
    s.clearPending = false;
    s.saveFailing = false;
    s.warnedMemoryOnly = false;
    s.readOnly = false;
}

// Replaces whatever the key held, including a value of another type. Without a writable store
// nothing is marked dirty, so such a change lives only until the next Open empties the map.
template <class T>
void SetValue(std::string_view key, T value) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    NoteMemoryOnly(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) it = s.values.emplace(std::string(key), Value()).first;
    it->second = std::move(value);
    if (s.db) s.dirty.emplace(key);
}

// Returns null both for a missing key and for one holding another type, so GetInt on a float key
// gives the default; nothing is converted. The pointer leads into the map and is valid only while
// the mutex is held.
template <class T>
const T* Lookup(State& s, std::string_view key) {
    NoteMemoryOnly(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

// Saves and closes the store open before, then discards its values. Returns true for a read-only
// store as well; after false, the map starts empty and keeps working without a file.
bool PlayerPrefs::Open(const std::string& folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    s.values.clear();

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Debug::LogError("preferences: cannot create folder ", folder, ": ", ec.message(),
                        "; values are kept in memory only");
        return false;
    }
    const std::string path = (fs::path(folder) / kFileName).string();

    std::string why;
    OpenResult result;
    const fs::file_status status = fs::status(path, ec);
    // Something else under that name, such as a directory, is treated like a damaged store and
    // renamed out of the way.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        why = "not a regular file";
        result = OpenResult::Damaged;
    } else {
        result = TryOpen(s, path, why);
    }
    if (result == OpenResult::Damaged) {
        Debug::LogWarning("preferences: ", path, " is damaged (", why, ")");
        // Only one retry: if the fresh file also turns out damaged, the open fails rather than
        // moving files in a loop.
        result = MoveAside(path) ? TryOpen(s, path, why) : OpenResult::Failed;
    }
    if (result == OpenResult::ReadOnly && fs::exists(path, ec)) {
        // The player's data is there: play with it, even though changes cannot be kept.
        ValueMap values;
        std::string readWhy;
        if (ReadOnlyLoad(path, values, readWhy) == OpenResult::Ok) {
            s.values = std::move(values);
            s.path = path;
            s.readOnly = true;
            Debug::LogWarning("preferences: ", path, " can be read but not written (", why, "); loaded ",
                              s.values.size(), " keys; changes are kept in memory and will not be saved");
            return true;
        }
        why += "; reading it failed: " + readWhy;
    }
    if (result != OpenResult::Ok) {
        Debug::LogError("preferences: cannot open ", path, " (", why, "); values are kept in memory only");
        return false;
    }
    s.path = path;
    Debug::Log("preferences: opened ", path, " (", s.values.size(), " keys)");
    return true;
}

void PlayerPrefs::Close() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
}

bool PlayerPrefs::isOpen() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // A read-only store counts as open although its connection has already been closed and `db` is
    // null.
    return s.db != nullptr || s.readOnly;
}

bool PlayerPrefs::isReadOnly() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.readOnly;
}

std::string PlayerPrefs::path() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.path;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    const int* v = Lookup<int>(s, key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    const float* v = Lookup<float>(s, key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    const std::string* v = Lookup<std::string>(s, key);
    // Returns a copy made under the lock, so later changes to the key cannot affect the caller.
    return v ? *v : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { SetValue(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { SetValue(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { SetValue(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    NoteMemoryOnly(s);
    // True for a value of any type, so a getter for another type may still return its default.
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    NoteMemoryOnly(s);
    auto it = s.values.find(key);
    // An absent key has nothing to remove, so it is not marked and causes no write at the next
    // save.
    if (it == s.values.end()) return;
    s.values.erase(it);
    if (s.db) s.dirty.emplace(key);
}

void PlayerPrefs::DeleteAll() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    NoteMemoryOnly(s);
    s.values.clear();
    // Earlier marks are covered by the clearing of the whole table; keys set from here on are
    // marked anew and written after it.
    s.dirty.clear();
    if (s.db) s.clearPending = true;
}

void PlayerPrefs::Save() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    SaveLocked(s);
}
