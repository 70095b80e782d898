// The preferences store's reading of its file. Even first bytes: the bytes are the database file
// itself. Odd: rows of any SQLite types go into a well-formed database, and every key is read
// back with every getter.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
constexpr int kMaxRows = 8;

// Binds a value of a type chosen by the input, whatever the column was declared to hold. Parameter
// numbers start at 1.
void BindAny(sqlite3_stmt* st, int column, FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: sqlite3_bind_null(st, column); break;
        case 1: sqlite3_bind_int64(st, column, in.ConsumeIntegral<int64_t>()); break;
        case 2: sqlite3_bind_double(st, column, in.ConsumeFloatingPoint<double>()); break;
        case 3: {
            const std::string text = in.ConsumeRandomLengthString(64);
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because text is
            // destroyed before the statement is stepped.
            sqlite3_bind_text(st, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const std::vector<uint8_t> blob = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 32));
            // Uses the size really obtained, since ConsumeBytes returns fewer bytes than asked for
            // when the input runs out.
            sqlite3_bind_blob(st, column, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        }
    }
}

// Fills a new database and returns the keys to look up afterwards, or an empty list if it cannot
// be opened.
std::vector<std::string> WriteRows(const std::string& file, FuzzedDataProvider& in) {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails, so it is closed here as well.
        sqlite3_close(db);
        return keys;
    }
    sqlite3_exec(db,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, "
                 "fvalue REAL, svalue TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?, ?, ?, ?, ?)", -1, &st, nullptr);
    const int rows = in.ConsumeIntegralInRange(0, kMaxRows);
    // If the prepare fails, st is null and no row is written; finalizing a null statement does
    // nothing.
    for (int r = 0; r < rows && st; ++r) {
        // Recorded before the insert, so a key may be looked up that was never stored, for example
        // when BindAny puts a blob in its place.
        keys.push_back(in.ConsumeRandomLengthString(32));
        if (in.ConsumeBool()) BindAny(st, 1, in);
        else sqlite3_bind_text(st, 1, keys.back().data(), static_cast<int>(keys.back().size()), SQLITE_TRANSIENT);
        if (in.ConsumeBool()) BindAny(st, 2, in);
        else sqlite3_bind_int(st, 2, in.ConsumeIntegralInRange(0, 4));
        for (int c = 3; c <= 5; ++c) BindAny(st, c, in);
        // The result is ignored on purpose: a null key or type breaks NOT NULL, that row is
        // dropped and the loop goes on.
        sqlite3_step(st);
        // A stepped statement refuses new bindings until it is reset.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return keys;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string folder = fuzz::ScratchFolder() + "/store";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);  // damaged files are moved aside: start clean each time
    std::filesystem::create_directories(folder, ec);
    const std::string file = folder + "/prefs.db";
    std::vector<std::string> keys;
    if (data[0] & 1) {
        FuzzedDataProvider in(data + 1, size - 1);
        keys = WriteRows(file, in);
    } else {
        fuzz::WriteBytes(file, data + 1, size - 1);
    }
    // The file must be complete and the writing connection closed before the store opens it.
    PlayerPrefs::Open(folder);
    // Gives the raw-file case, where keys is empty, one key to read.
    keys.push_back("Coin");
    for (const std::string& key : keys) {
        (void)PlayerPrefs::HasKey(key);
        (void)PlayerPrefs::GetInt(key, 7);
        (void)PlayerPrefs::GetFloat(key, 7.0f);
        (void)PlayerPrefs::GetString(key, "seven");
    }
    PlayerPrefs::SetInt("Coin", 1);
    // Inputs run in the same process, so the store is closed before the next one deletes the
    // folder.
    PlayerPrefs::Close();
    return 0;
}
