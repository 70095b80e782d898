/*
 * Checks a preference store that keeps its keys in one SQLite file, by calling its static
 * interface and then looking at what reached the disk. The store is state shared by the whole
 * process, so the fixture closes it around each test and gives it a temporary folder of its own.
 * Set and Delete calls show at once in memory but reach the file only through Save or Close. The
 * tests therefore judge results by reopening the store, by reading the file through a separate
 * connection, or by running the store in a forked child that is killed or lacks write rights.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// A second, plain SQLite connection used to look at the file the way a later run would.
class RawDb {
public:
    // The create flag lets the damage functions below build a database where none exists yet. A
    // constructor can't use the ASSERT macros, which return from the function, so a failed open is
    // recorded and the test goes on.
    explicit RawDb(const fs::path& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    ~RawDb() { sqlite3_close(db_); }
    // The object owns its connection. A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Takes several statements separated by semicolons. SQLite allocates the error text, so it
    // must be released with sqlite3_free, which accepts the null pointer left after a success.
    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) ADD_FAILURE() << sql << ": " << err;
        sqlite3_free(err);
    }
    // First column of the first row as text ("" when there is no row).
    std::string Text(const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        // SQLite returns a null pointer for an SQL NULL, so a NULL in the first column also gives
        // "".
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The statement must be finalized before the destructor runs, since sqlite3_close refuses
        // to close a connection that still has open statements.
        sqlite3_finalize(st);
        return out;
    }
    // A query that fails or finds no row also gives 0 here. A failing query has already marked the
    // test as failed in Text, so an expected 0 can't hide it.
    long long Int(const char* sql) { return std::atoll(Text(sql).c_str()); }

private:
    sqlite3* db_ = nullptr;
};

void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty vector and no error, so a comparison with known bytes
// is what reveals a missing file.
std::vector<unsigned char> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same size and seed give the same bytes in every run, so a damage case that fails can be
// repeated exactly.
std::vector<unsigned char> Garbage(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> bytes(size);
    for (auto& b : bytes) b = static_cast<unsigned char>(rng());
    return bytes;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store left open by an earlier test would otherwise still hold its values and point at
        // another folder.
        PlayerPrefs::Close();
        // mkdtemp replaces the X's in place, so it needs a writable string, and root_ can be taken
        // from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "saves" / "player";  // missing on purpose: Open creates it
    }
    void TearDown() override {
        PlayerPrefs::Close();
        // With the error code, a folder that can't be removed doesn't throw out of the clean-up.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    bool Open() { return PlayerPrefs::Open(folder_.string()); }
    // Close commits pending changes as well, so a value that survives Reopen doesn't prove that
    // Save wrote it. Tests about Save look at the file through RawDb or kill the process.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(Open());
    }
    // The suffix is added to the full file name, which gives SQLite's side files, such as
    // prefs.db-wal, and the names of copies moved aside, such as prefs.db.damaged-1.
    fs::path Db(const std::string& suffix = "") const { return folder_ / ("prefs.db" + suffix); }

    fs::path root_;
    fs::path folder_;
};

TEST_F(PrefsTest, TypesDefaultsOverwriteAndDelete) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(PlayerPrefs::isOpen());
    EXPECT_EQ(PlayerPrefs::path(), Db().string());
    EXPECT_TRUE(fs::is_regular_file(Db()));

    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("absent", -7), -7);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));

    PlayerPrefs::SetInt("i", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("f", 0.1f);
    PlayerPrefs::SetString("s", "text");
    PlayerPrefs::SetInt("doomed", 1);
    PlayerPrefs::Save();

    // Types survive the file: each key answers only to its own type, before and after reopening.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "reopened");
        EXPECT_EQ(PlayerPrefs::GetInt("i"), std::numeric_limits<int>::min());
        EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.1f);
        EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
        EXPECT_EQ(PlayerPrefs::GetFloat("i", 9.0f), 9.0f);
        EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("f", 9), 9);
        EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("s", 9), 9);
        EXPECT_EQ(PlayerPrefs::GetFloat("s", 9.0f), 9.0f);
        EXPECT_TRUE(PlayerPrefs::HasKey("i"));
        // Reopening at the end of the first pass makes the second one read the same values from
        // the file.
        Reopen();
    }

    PlayerPrefs::SetString("i", "now a string");  // a key changes type
    PlayerPrefs::SetInt("s", 42);
    PlayerPrefs::DeleteKey("doomed");
    // Deleting a key that doesn't exist must do no harm, to the call itself or to the batch saved
    // next.
    PlayerPrefs::DeleteKey("never-there");
    EXPECT_FALSE(PlayerPrefs::HasKey("doomed"));
    PlayerPrefs::Save();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now a string");
    // The integer stored under this key before must be gone, not merely hidden behind the new
    // string.
    EXPECT_EQ(PlayerPrefs::GetInt("i", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("s"), 42);
    EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("doomed"));
    EXPECT_TRUE(PlayerPrefs::HasKey("f"));

    // DeleteAll then a key set in the same batch: the erase must come first on disk.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
    PlayerPrefs::SetInt("after", 3);
    PlayerPrefs::Save();
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 3);

    // This batch holds an erase and no new values, and Save still has to write it. The row count
    // below is taken from the file, after Close.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    {
        RawDb raw(Db());
        EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 0);
    }
    ASSERT_TRUE(Open());
    EXPECT_FALSE(PlayerPrefs::HasKey("after"));
}

TEST_F(PrefsTest, AwkwardKeysAndExactFloatsRoundTrip) {
    // The keys cover the empty string, quotes and SQL text, an embedded NUL, characters of several
    // bytes, a very long key, wildcard signs and the table's own name. Each must be treated as
    // plain data and stay apart from the others.
    const std::vector<std::string> keys = {
        "", "'); DROP TABLE prefs; --", "quote\"and'apostrophe", "with\0nul"s, "\xce\xa9 \xe2\x82\xac \xf0\x9f\x8e\xaf",
        std::string(2000, 'k'), "%_*?", "prefs",
    };
    // The values cover both ends of the float range, a negative zero, infinities and a number no
    // float can hold: 16777217 is already rounded to 16777216 in this list. NaN is special because
    // SQLite stores a NaN bound as a REAL as NULL.
    const std::vector<float> floats = {
        0.1f, -0.0f, 3.14159265f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), 16777217.0f, 1e-30f,
    };
    ASSERT_TRUE(Open());
    // The s suffix makes a std::string with its full length. A plain literal would end at the NUL
    // and the test would lose its point.
    for (size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetString(keys[i], "value\0of '"s + keys[i]);
    for (size_t i = 0; i < floats.size(); ++i) PlayerPrefs::SetFloat("float" + std::to_string(i), floats[i]);
    PlayerPrefs::Save();
    Reopen();

    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(PlayerPrefs::GetString(key, "missing"), "value\0of '"s + key);
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("with"));  // the NUL is part of the key, not its end
    for (size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(floats[i]);
        const float back = PlayerPrefs::GetFloat("float" + std::to_string(i), 7.0f);
        // The bits are compared because NaN is not equal to itself and -0.0 equals 0.0, so a
        // comparison of values would reject the first and miss a lost sign in the second. The
        // default of 7.0 exposes a key that was not found.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i]));
    }
}

TEST_F(PrefsTest, SaveCommitsAndSetAloneDoesNot) {
    ASSERT_TRUE(Open());
    // This connection stays open beside the store's own and sees only committed data, which makes
    // it a witness of when a commit happens.
    RawDb raw(Db());
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");

    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetInt("coins", 5);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 0);
    PlayerPrefs::Save();
    EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 2);
    // The float is kept as a REAL a person can read with any SQLite tool.
    EXPECT_EQ(raw.Text("SELECT typeof(fvalue) FROM prefs WHERE key = 'volume'"), "real");
    // 0.75 has an exact binary form, so SQL can test it for equality. A value such as 0.1f would
    // differ from the decimal 0.1 once widened to a double.
    EXPECT_EQ(raw.Text("SELECT fvalue = 0.75 FROM prefs WHERE key = 'volume'"), "1");

    PlayerPrefs::DeleteKey("coins");
    // Deletions wait for Save just as new values do: the row is still in the file although the key
    // was deleted.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 2);
    PlayerPrefs::Save();
    EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 1);
}

TEST_F(PrefsTest, SavedValuesSurviveAKilledProcessAndUnsavedOnesDoNot) {
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    // The fork comes while the store is closed, because an SQLite connection must not be carried
    // into a child process. Parent and child each open their own.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Child: only the store, then die without any clean-up.
        if (!PlayerPrefs::Open(folder_.string())) _exit(3);
        PlayerPrefs::SetInt("coins", 120);
        PlayerPrefs::SetFloat("volume", 0.25f);
        PlayerPrefs::SetString("name", "Rook");
        PlayerPrefs::SetInt("gone", 1);
        PlayerPrefs::Save();
        // The second batch deletes a key that the first one committed and adds another, so the
        // parent can tell whether both commits survived.
        PlayerPrefs::DeleteKey("gone");
        PlayerPrefs::SetInt("level", 3);
        PlayerPrefs::Save();
        // From here on nothing is saved. An overwrite, a new key, a changed string and a deletion
        // are all pending when the process dies.
        PlayerPrefs::SetInt("coins", 999);
        PlayerPrefs::SetInt("unsaved", 5);
        PlayerPrefs::SetString("name", "changed");
        PlayerPrefs::DeleteKey("volume");
        // SIGKILL can't be caught, so no destructor or exit handler gets to commit the pending
        // changes. The _exit after it runs only if the signal could not be sent, and its code then
        // shows up in the parent's message.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child did not die by SIGKILL (exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
    EXPECT_TRUE(fs::exists(Db("-wal")));  // killed before any checkpoint: the commits live in the WAL

    ASSERT_TRUE(Open());
    // Opening the store replays the log the child left behind, so coins has the committed 120 and
    // not the pending 999.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Rook");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

TEST_F(PrefsTest, CloseCommitsPendingChanges) {
    ASSERT_TRUE(Open());
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefs::SetString("removed", "x");
    PlayerPrefs::Save();
    // One new value and one deletion are left pending, so Close has to commit both kinds of
    // change.
    PlayerPrefs::SetFloat("late", 1.5f);
    PlayerPrefs::DeleteKey("removed");
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::isOpen());
    EXPECT_EQ(PlayerPrefs::path(), "");
    EXPECT_FALSE(fs::exists(Db("-wal")));  // a clean close leaves only the database file

    ASSERT_TRUE(Open());
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("late"), 1.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("removed"));
}

TEST_F(PrefsTest, ManyKeysInOneSave) {
    constexpr int kKeys = 10000;
    ASSERT_TRUE(Open());
    for (int i = 0; i < kKeys; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
    PlayerPrefs::Save();
    // Second batch: overwrite a quarter with strings, delete another quarter.
    for (int i = 0; i < kKeys; i += 4) PlayerPrefs::SetString("key" + std::to_string(i), "s" + std::to_string(i));
    // Keys with i % 4 == 1 go away and those with i % 4 == 0 become strings in the same batch,
    // while the other half keeps its integers from the first one.
    for (int i = 1; i < kKeys; i += 4) PlayerPrefs::DeleteKey("key" + std::to_string(i));
    PlayerPrefs::Save();
    Reopen();

    // Mismatches are counted so that a broken store gives one failure with a number and not
    // thousands of messages.
    int wrong = 0;
    for (int i = 0; i < kKeys; ++i) {
        const std::string key = "key" + std::to_string(i);
        if (i % 4 == 0) wrong += PlayerPrefs::GetString(key) != "s" + std::to_string(i);
        else if (i % 4 == 1) wrong += PlayerPrefs::HasKey(key);
        else wrong += PlayerPrefs::GetInt(key, -1) != i;
    }
    EXPECT_EQ(wrong, 0);
    PlayerPrefs::Close();
    RawDb raw(Db());
    // 10000 keys less the deleted quarter leaves 7500 rows. The overwritten keys must not have
    // added rows of their own.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), kKeys - kKeys / 4);
}

// Ways a store can be unusable; each is moved aside and replaced by a fresh, working store.
struct DamageCase {
    const char* name;
    void (*damage)(const fs::path& folder);
};
// GoogleTest finds this function through the argument's type and prints the case name where it
// would otherwise print the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

void WriteGarbage(const fs::path& folder) { WriteFile(folder / "prefs.db", Garbage(4096, 11)); }

// The result is a sound SQLite file with a table of the expected name but other columns. It opens
// without an error, so only a check of the layout can tell that the store is unusable.
void WriteWrongLayout(const fs::path& folder) {
    RawDb raw(folder / "prefs.db");
    raw.Exec("CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('old', x'01')");
}

// Builds a table with the layout the store expects and then overwrites one page inside it. The
// first page, with the file header, stays intact, so the damage shows only when the table itself
// is read. The 400 rows of over 100 bytes each make the table span many pages.
void CorruptPages(const fs::path& folder) {
    {
        RawDb raw(folder / "prefs.db");
        raw.Exec(
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, "
            "fvalue REAL, svalue TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO prefs SELECT 'old' || i, 3, NULL, NULL, printf('%.100c', 'x') FROM n;");
    }
    // The inner scope has closed the connection by now, so the file is complete when its bytes are
    // read and replaced.
    std::vector<unsigned char> bytes = ReadFile(folder / "prefs.db");
    ASSERT_GT(bytes.size(), 3u * 4096u);
    const std::vector<unsigned char> noise = Garbage(4096, 23);
    std::copy(noise.begin(), noise.end(), bytes.begin() + 4096);  // page 2: the table's root
    WriteFile(folder / "prefs.db", bytes);
}

// A directory under the file's name can't be opened as a database, but like a file it can be
// renamed out of the way.
void MakeDirectory(const fs::path& folder) { fs::create_directory(folder / "prefs.db"); }

class DamagedStoreTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreOpens) {
    // Open has not run yet in this test, so the folder must be made before a damaged store can be
    // put into it.
    fs::create_directories(folder_);
    GetParam().damage(folder_);
    const std::vector<unsigned char> wal = Garbage(1000, 5);
    // Side files left from the old store have to move along with it. If they stayed, SQLite would
    // find them next to the new database under the names it uses itself.
    WriteFile(Db("-wal"), wal);
    WriteFile(Db("-shm"), Garbage(32768, 6));

    // The capture starts before Open because the message about the moved store is written during
    // that call.
    LogCapture log;
    ASSERT_TRUE(Open());
    EXPECT_TRUE(PlayerPrefs::isOpen());
    // These are the keys planted by the damage functions: "old" in the wrong layout and "old1" in
    // the corrupted table. Neither may turn up in the fresh store.
    EXPECT_FALSE(PlayerPrefs::HasKey("old"));
    EXPECT_FALSE(PlayerPrefs::HasKey("old1"));
    EXPECT_TRUE(fs::exists(Db(".damaged-1")));
    // The log is compared byte for byte, so it must be moved as it was and not opened or altered
    // on the way.
    EXPECT_EQ(ReadFile(Db(".damaged-1-wal")), wal);
    EXPECT_TRUE(fs::exists(Db(".damaged-1-shm")));
    EXPECT_EQ(log.Count("preferences: damaged store moved aside to " + Db(".damaged-1").string()), 1);

    PlayerPrefs::SetInt("fresh", 8);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 8);
    // A second copy would mean that the replacement store was itself taken for damaged when it was
    // reopened.
    EXPECT_FALSE(fs::exists(Db(".damaged-2")));
}

INSTANTIATE_TEST_SUITE_P(Prefs, DamagedStoreTest,
                         ::testing::Values(DamageCase{"Garbage", WriteGarbage},
                                           DamageCase{"WrongTableLayout", WriteWrongLayout},
                                           DamageCase{"CorruptPage", CorruptPages},
                                           DamageCase{"DirectoryInTheWay", MakeDirectory}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, DamagedCopiesTakeTheFirstFreeNumber) {
    fs::create_directories(folder_);
    // Numbers 1 and 3 are taken, so the first damaged store becomes 2. The next one finds 1, 2 and
    // 3 in use and becomes 4.
    WriteFile(Db(".damaged-1"), {1});
    WriteFile(Db(".damaged-3"), {3});
    WriteGarbage(folder_);
    LogCapture log;
    ASSERT_TRUE(Open());
    EXPECT_TRUE(log.Contains("preferences: damaged store moved aside to " + Db(".damaged-2").string()));
    // The older copy must keep its content, since a rename onto an existing file would silently
    // replace it.
    EXPECT_EQ(ReadFile(Db(".damaged-1")), std::vector<unsigned char>{1});

    // The store must be closed before its file is overwritten, or Open would not start afresh from
    // the damaged file.
    PlayerPrefs::Close();
    WriteGarbage(folder_);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(log.Contains("preferences: damaged store moved aside to " + Db(".damaged-4").string()));
}

TEST_F(PrefsTest, WithoutAStoreValuesLiveInMemoryAndWarnOnce) {
    const fs::path blocker = root_ / "file";
    WriteFile(blocker, {0});
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open((blocker / "sub").string()));  // a file where a folder must go
    EXPECT_FALSE(PlayerPrefs::isOpen());
    EXPECT_EQ(PlayerPrefs::path(), "");

    // The setters and Save have to work without a store, and the type rules still hold: an integer
    // read as a float gives the default.
    PlayerPrefs::SetInt("i", 4);
    PlayerPrefs::SetString("s", "mem");
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "mem");
    EXPECT_EQ(PlayerPrefs::GetFloat("i", 1.0f), 1.0f);
    PlayerPrefs::DeleteKey("i");
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
    EXPECT_EQ(log.Count("values are kept in memory only"), 2);  // the failed Open, then the first use
    EXPECT_EQ(log.Count("no store is open"), 1);
    // A failed Open must not leave anything behind at the path it was given.
    EXPECT_FALSE(fs::exists(blocker / "sub"));
}

// A store the player may read but not write (a read-only file or folder) still gives the player's
// values; changes stay in memory, and the game says once that they will not be saved. Runs in a
// child without root's rights, since root may write anything.
TEST_F(PrefsTest, ReadOnlyStoreIsLoadedAndChangesStayInMemory) {
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* name;
        fs::perms folder, file;
    };
    const Case cases[] = {
        {"read-only file", fs::perms::all, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"read-only folder", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
         fs::perms::all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ends with the store open, so it is closed before its folder is deleted
        // and built again.
        PlayerPrefs::Close();
        std::error_code ec;
        fs::permissions(folder_, fs::perms::all, ec);
        fs::remove_all(folder_, ec);
        ASSERT_TRUE(Open());
        PlayerPrefs::SetInt("coins", 120);
        PlayerPrefs::SetString("name", "Rook");
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        // mkdtemp makes a folder that only its owner may enter. The child may run as another user
        // and has to pass through the parent folders to reach the store.
        for (const fs::path& p : {root_, root_ / "saves"}) fs::permissions(p, fs::perms::all, ec);
        fs::permissions(Db(), c.file);
        fs::permissions(folder_, c.folder);
        // Taken after Close, when the commits are in the main file, so that any write by the child
        // shows up as a difference.
        const auto before = ReadFile(Db());

        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The group is dropped first, because a process that has given up root may no longer
            // change its group. Each check in the child exits with a code of its own, since a
            // failed expectation there would not reach the parent's result.
            if (getuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(10);
            LogCapture log;
            if (!PlayerPrefs::Open(folder_.string())) _exit(11);
            if (!PlayerPrefs::isReadOnly() || !PlayerPrefs::isOpen()) _exit(12);
            if (PlayerPrefs::GetInt("coins") != 120 || PlayerPrefs::GetString("name") != "Rook") _exit(13);
            PlayerPrefs::SetInt("coins", 500);
            PlayerPrefs::Save();
            if (PlayerPrefs::GetInt("coins") != 500) _exit(14);
            PlayerPrefs::Close();
            if (log.Count("will not be saved") != 1) _exit(15);
            // A store that can't be written is a condition to warn about, so nothing may be logged
            // at error level, not even by Save or Close.
            for (const LogLine& l : log.lines())
                if (l.level == LogLevel::Error) _exit(16);
            // _exit skips the rest of the test run in the child, including TearDown, which would
            // try to delete the folder the parent still uses.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "see the exit codes in the child above";

        // Write access is given back so that the store can be opened normally below and the folder
        // can be removed at the end.
        fs::permissions(folder_, fs::perms::all);
        fs::permissions(Db(), fs::perms::owner_read | fs::perms::owner_write);
        // This comparison comes before the next Open, because a store opened for writing may
        // change the file itself.
        EXPECT_EQ(ReadFile(Db()), before) << "nothing was written";
        ASSERT_TRUE(Open());
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
    }
}

}  // namespace
