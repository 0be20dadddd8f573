#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <thread>

#include "services/SettingsStore.h"
#include "support/TestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
namespace fs = std::filesystem;

/// Runs SQL on a database file through a connection of its own (another program, as
/// far as the store can tell).
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Gives "ok" for a sound database, otherwise the first problem SQLite reports, or "cannot open"
// when the check could not be run at all.
std::string integrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement, so it is copied into the string before the
            // statement is finalized.
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // branch.
    sqlite3_close(db);
    return result;
}

/// The names in a folder that start with "settings.db.broken".
std::vector<std::string> brokenFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.broken", 0) == 0) names.push_back(name);
    }
    return names;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Moving on by one character counts overlapping matches too: "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

using testing_support::spawn;
using testing_support::waitFor;

TEST(SettingsStore, KeepsValuesAcrossAReopen) {
    TempDir dir;
    // The folder "nested" does not exist yet, so the store has to create it.
    const fs::path file = dir.path() / "nested" / "settings.db";
    {
        services::SettingsStore store(file);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(store.getInteger("total_point", 7), 7);
        EXPECT_TRUE(store.getBool("bgm_enable", true));
        EXPECT_TRUE(store.setInteger("total_point", -12000));
        EXPECT_TRUE(store.setBool("bgm_enable", false));
        EXPECT_TRUE(store.setInteger("total_point", 4500));  // overwrite
        // The key carries quotes and a whole SQL statement. It only reads back after the reopen if
        // the store treats it as plain data.
        EXPECT_TRUE(store.setInteger("key with 'quotes'; DROP TABLE settings; --", 3));
    }
    services::SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInteger("total_point"), 4500);
    EXPECT_FALSE(reopened.getBool("bgm_enable", true));
    EXPECT_EQ(reopened.getInteger("key with 'quotes'; DROP TABLE settings; --"), 3);
    EXPECT_EQ(reopened.getInteger("absent", -1), -1);
}

// Files that are not this store's: each is kept, byte for byte, under the first free
// "broken" name (an older one is never overwritten), and a fresh store starts.
TEST(SettingsStore, MovesBrokenAndForeignFilesAsideAndStartsFresh) {
    const auto corruptPages = [](const fs::path& file) {
        std::string rows = "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
        for (int i = 0; i < 400; ++i) {
            rows += "INSERT INTO settings VALUES ('key-" + std::to_string(i) + "-" + std::string(40, 'x') + "', 1);";
        }
        runSql(file, rows);
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        // With 4096-byte pages this leaves page 1, the header and schema, intact and overwrites
        // pages 2 and 3. The file still opens and shows the right table, so the damage appears
        // only when the data pages are read. The 400 keys of 46 or more characters take over
        // 18,000 bytes, so the 8192 bytes land inside the file.
        bytes.seekp(4096);  // the table's and the index's first pages
        bytes << std::string(8192, '\x5a');
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& f) { testing_support::writeFile(f, std::string(4096, 'x')); }},
        {"corrupt pages", corruptPages},
        {"other columns",
         [](const fs::path& f) { runSql(f, "CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER, note TEXT)"); }},
        {"no primary key", [](const fs::path& f) { runSql(f, "CREATE TABLE settings (key TEXT, value INTEGER)"); }},
        {"a view", [](const fs::path& f) { runSql(f, "CREATE VIEW settings AS SELECT 'a' AS key, 1 AS value"); }},
        {"a trigger",
         [](const fs::path& f) {
             runSql(f, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                       "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings; END;");
         }},
        {"another program's tables", [](const fs::path& f) { runSql(f, "CREATE TABLE scores (name TEXT, points INT)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "settings.db";
        c.make(file);
        // Read before any store opens the file, as the opening is what moves it aside.
        const std::string before = readFile(file);
        // The first name is taken, so the file under test has to go to "broken-2".
        testing_support::writeFile(dir.path() / "settings.db.broken-1", "an older broken store");

        testing::internal::CaptureStderr();
        {
            // The inner scope closes the store, so its messages are complete and its file is
            // released before the checks below.
            services::SettingsStore store(file);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_TRUE(store.setInteger("play_count", 1));
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(said, "kept it as"), 1u) << said;
        // Comparing inside EXPECT_TRUE keeps the raw database bytes out of a failure message.
        EXPECT_TRUE(readFile(dir.path() / "settings.db.broken-2") == before);
        EXPECT_EQ(readFile(dir.path() / "settings.db.broken-1"), "an older broken store");
        EXPECT_EQ(services::SettingsStore(file).getInteger("play_count"), 1);
    }
}

TEST(SettingsStore, KeepsItsOwnFileBesideTablesOfOtherNames) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    // SQLite keeps text in an INTEGER column when it cannot convert it, so 'text' is really stored
    // as text. The extra table must not make the file count as foreign, since the settings table
    // has the expected shape.
    runSql(file, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                 "INSERT INTO settings VALUES ('total_point', 900), ('odd', 'text');"
                 "CREATE TABLE later_feature (x);");
    services::SettingsStore store(file);
    EXPECT_EQ(store.getInteger("total_point"), 900);
    EXPECT_EQ(store.getInteger("odd", -1), -1);  // a value that is no integer reads as the fallback
    EXPECT_TRUE(brokenFiles(dir.path()).empty());
}

TEST(SettingsStore, FallsBackToMemoryWhenNoFileCanBeMade) {
    TempDir dir;
    testing_support::writeFile(dir.path() / "file", "not a folder");
    testing::internal::CaptureStderr();
    // The parent in this path is a regular file, so neither the folder nor the database can be
    // created, whatever rights the tests run with.
    services::SettingsStore store(dir.path() / "file" / "settings.db");
    EXPECT_FALSE(store.isPersistent());
    // False means "not stored on disk". The value is still held, as the read of 3 below shows.
    EXPECT_FALSE(store.setInteger("a", 2));
    EXPECT_FALSE(store.setInteger("a", 3));
    EXPECT_EQ(store.getInteger("a"), 3);
    EXPECT_EQ(count(testing::internal::GetCapturedStderr(), "kept for this run only"), 1u);
}

// A file or folder the player cannot write: the store runs from memory, seeded with
// the stored values, says so once, and leaves the file as it was. The checks run in
// a child process, without root's rights when the tests run as root.
TEST(SettingsStore, RunsFromMemoryOnAReadOnlyFileOrFolder) {
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
    };
    // A read-only folder is enough to stop writes to a writable file, because SQLite has to create
    // its journal beside the database.
    const Case cases[] = {
        {"read-only file", 0444, 0755},
        {"read-only folder", 0644, 0555},
        {"both", 0444, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = dir.path() / "data";
        const fs::path file = folder / "settings.db";
        {
            services::SettingsStore store(file);
            ASSERT_TRUE(store.setInteger("history_key_play_count", 7));
        }
        const std::string before = readFile(file);
        const fs::path errors = dir.path() / "stderr";
        const uid_t nobody = 65534;
        // As root the test would own both, and the child would meet the bits for other users.
        // Handing them to an ordinary user makes the owner's bits count, so with 0644 the folder
        // is the only obstacle.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
            ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
        }
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

        const int result = waitFor(spawn([&] {
            // The file is opened before the rights are dropped, and the descriptor stays usable
            // afterwards. Putting it on descriptor 2 lets the parent read what the store printed.
            std::FILE* err = std::fopen(errors.c_str(), "w");
            if (err == nullptr || dup2(fileno(err), 2) < 0) return 10;
            if (!testing_support::dropRoot()) return 11;
            services::SettingsStore store(file);
            if (store.isPersistent()) return 2;
            if (store.getInteger("history_key_play_count") != 7) return 3;
            // Both sets must report failure, yet the next line has to read back the new values.
            if (store.setInteger("history_key_play_count", 8) || store.setInteger("se_enable", 0)) return 4;
            if (store.getInteger("history_key_play_count") != 8 || store.getBool("se_enable", true)) return 5;
            return 0;
        }));
        // Without write permission on the folder, a user other than root could not delete its
        // contents when the temporary folder is removed.
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(result, 0);
        const std::string said = readFile(errors);
        EXPECT_EQ(count(said, "is read-only; settings are kept for this run only"), 1u) << said;
        // The broader search shows that the read-only notice is the only message naming the store.
        EXPECT_EQ(count(said, "settings store"), 1u) << said;
        EXPECT_EQ(readFile(file), before);
        EXPECT_TRUE(brokenFiles(folder).empty());
    }
}

// A lock held past the wait: the value is kept in memory and read back, nothing is
// moved aside, and the value is committed once the lock is gone.
TEST(SettingsStore, KeepsValuesInMemoryWhileALockOutlastsTheWait) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    // A short wait keeps the test quick, as each attempt against the lock can use it up in full.
    services::SettingsStore store(file, {.lockWaitMs = 100});
    ASSERT_TRUE(store.setInteger("total_point", 1));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.setInteger("total_point", 2));
    EXPECT_FALSE(store.setInteger("total_naki", 5));
    EXPECT_EQ(store.getInteger("total_point"), 2);
    EXPECT_EQ(store.getInteger("total_naki"), 5);
    // Two different keys are waiting, total_point with its newer value 2 and total_naki with 5.
    EXPECT_EQ(store.waitingCount(), 2u);
    {
        // A store opened while the file is locked waits for it; it does not take the
        // file for a broken one.
        services::SettingsStore second(file, {.lockWaitMs = 100});
        EXPECT_TRUE(second.isPersistent());
    }
    // The lock is still held, so nothing can be committed, and the values must stay queued for the
    // next flush.
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(store.flush());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "kept in memory until it is free"), 1u) << said;
    EXPECT_EQ(store.waitingCount(), 0u);
    EXPECT_TRUE(brokenFiles(dir.path()).empty());
    // The first store could answer from memory, so a new one proves that the values reached the
    // file.
    services::SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInteger("total_point"), 2);
    EXPECT_EQ(reopened.getInteger("total_naki"), 5);
}

// A batch: its sets wait in memory (and read back) until its commit puts them on disk
// together, in one transaction and one sync; only the outermost of nested batches commits.
TEST(SettingsStore, ABatchCommitsItsSetsTogetherWithOneSync) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    services::SettingsStore store(file);
    ASSERT_TRUE(store.setInteger("total_point", 1));
    const auto onDisk = [&file](const std::string& key) { return services::SettingsStore(file).getInteger(key, -1); };

    const std::uint64_t before = services::SettingsStore::syncCount();
    {
        services::SettingsStore::Batch batch(store);
        for (int i = 0; i < 40; ++i) EXPECT_FALSE(store.setInteger("key-" + std::to_string(i), i));
        {
            services::SettingsStore::Batch inner(store);
            EXPECT_FALSE(store.setInteger("total_point", 2));
            EXPECT_FALSE(inner.commit());
        }
        EXPECT_EQ(store.getInteger("total_point"), 2);
        EXPECT_EQ(store.getInteger("key-39"), 39);
        EXPECT_EQ(services::SettingsStore::syncCount(), before);
        EXPECT_EQ(onDisk("total_point"), 1);
        EXPECT_EQ(onDisk("key-0"), -1);
        const std::uint64_t opened = services::SettingsStore::syncCount();
        EXPECT_TRUE(batch.commit());
        EXPECT_EQ(services::SettingsStore::syncCount() - opened, 1u);
        EXPECT_TRUE(batch.commit());  // once; the answer stays
    }
    EXPECT_EQ(store.waitingCount(), 0u);
    EXPECT_EQ(onDisk("total_point"), 2);
    EXPECT_EQ(onDisk("key-39"), 39);
    // Outside a batch every set is on disk when it returns.
    const std::uint64_t single = services::SettingsStore::syncCount();
    EXPECT_TRUE(store.setInteger("total_point", 3));
    EXPECT_EQ(services::SettingsStore::syncCount() - single, 1u);
    EXPECT_EQ(onDisk("total_point"), 3);
}

// While the game draws, a set waits for another program's lock only briefly: the value
// stays in memory (read back), and reaches the disk once the lock is gone. The other
// program holds the file of an earlier version (rollback journal) for two seconds, which
// a store not drawing would wait out.
TEST(SettingsStore, WhileDrawingALockCostsOnlyABriefWait) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    runSql(file, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                 "INSERT INTO settings VALUES ('se_enable', 0);");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = spawn([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 1;
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
        const char held = 'x';
        if (write(ready[1], &held, 1) != 1) return 3;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return 0;
    });
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    close(ready[1]);

    services::SettingsStore::setDrawing(true);
    testing::internal::CaptureStderr();
    {
        services::SettingsStore store(file);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_FALSE(store.setInteger("total_point", 700));
        EXPECT_FALSE(store.setInteger("total_point", 800));
        EXPECT_EQ(store.getInteger("total_point"), 800);
        EXPECT_EQ(store.waitingCount(), 1u);
        EXPECT_EQ(waitFor(holder), 0);
        EXPECT_TRUE(store.flush());
    }
    services::SettingsStore::setDrawing(false);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "is free again"), 1u) << said;
    EXPECT_TRUE(brokenFiles(dir.path()).empty());
    services::SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInteger("total_point"), 800);
    EXPECT_FALSE(reopened.getBool("se_enable", true));
}

// Two programs writing while a third holds the file locked for three seconds: both
// wait, every value is there afterwards, nothing is moved aside.
TEST(SettingsStore, TwoWritersOutwaitAThirdProgramsLock) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    { services::SettingsStore(file).setInteger("before", 1); }

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = spawn([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 1;
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
        const char held = 'x';
        // The byte is sent only once the lock is held. The parent blocks on reading it, so no
        // writer starts before the file is locked.
        if (write(ready[1], &held, 1) != 1) return 3;
        std::this_thread::sleep_for(std::chrono::seconds(3));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return 0;
    });
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    constexpr int kValues = 60;
    const auto writer = [&](const char* name) {
        return spawn([&file, name] {
            // No options are given here, so it is the store's default wait that has to outlast the
            // three seconds.
            services::SettingsStore store(file);
            for (int i = 0; i < kValues; ++i) {
                // A set that ends up only in memory returns false, so this also fails when the
                // wait runs out.
                if (!store.setInteger(std::string(name) + std::to_string(i), i)) return 1;
            }
            return store.isPersistent() ? 0 : 2;
        });
    };
    const pid_t first = writer("first-");
    const pid_t second = writer("second-");
    EXPECT_EQ(waitFor(first), 0);
    EXPECT_EQ(waitFor(second), 0);
    EXPECT_EQ(waitFor(holder), 0);
    close(ready[0]);
    close(ready[1]);

    EXPECT_TRUE(brokenFiles(dir.path()).empty());
    services::SettingsStore store(file);
    EXPECT_EQ(store.getInteger("before"), 1);
    for (int i = 0; i < kValues; ++i) {
        // The fallback of -1 keeps a missing "first-0" from passing as the stored value 0.
        EXPECT_EQ(store.getInteger("first-" + std::to_string(i), -1), i);
        EXPECT_EQ(store.getInteger("second-" + std::to_string(i), -1), i);
    }
}

// A program killed in the middle of a loop of writes: every value a set acknowledged
// is there afterwards and the file passes the full integrity check.
TEST(SettingsStore, AKillLosesNoAcknowledgedValue) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        // Each round has its own keys, so values left by an earlier round cannot stand in for lost
        // ones.
        const std::string prefix = "round" + std::to_string(round) + "-";
        const pid_t child = spawn([&] {
            services::SettingsStore store(file);
            for (int i = 0;; ++i) {
                // The number goes down the pipe only after the set returned true. A failed set is
                // not acknowledged and the loop carries on.
                if (store.setInteger(prefix + std::to_string(i), i) && write(acks[1], &i, sizeof i) != sizeof i) {
                    return 1;
                }
            }
        });
        // The parent gives up its write end so that reading ends once the child is dead. Otherwise
        // the draining loop below would block for good.
        close(acks[1]);
        // Kill it at a different point of its loop each round.
        int last = -1;
        // The rounds stop after 15, 55 and 95 acknowledgements.
        for (int seen = 0; seen < 15 + 40 * round && read(acks[0], &last, sizeof last) == sizeof last;) ++seen;
        kill(child, SIGKILL);
        // A death by signal is reported as 128 plus the signal number, 137 for SIGKILL.
        EXPECT_EQ(waitFor(child), 128 + SIGKILL);
        // The child may have acknowledged more between the last read and the kill. Those numbers
        // are still in the pipe, and the highest one sets how far the values are checked.
        for (int more; read(acks[0], &more, sizeof more) == sizeof more;) last = more;
        close(acks[0]);
        ASSERT_GE(last, 0);

        EXPECT_EQ(integrityOf(file), "ok");
        services::SettingsStore store(file);
        // A value after the last one may be stored too, if the kill fell between the set and its
        // acknowledgement, so nothing is claimed about it.
        for (int i = 0; i <= last; ++i) ASSERT_EQ(store.getInteger(prefix + std::to_string(i), -1), i) << i;
    }
    EXPECT_TRUE(brokenFiles(dir.path()).empty());
}

/// The system's VFS under another name, whose writes fail as on a full disk while
/// `full` is set. Each kind of file the system opens keeps its own methods.
struct FullDisk {
    struct Methods {
        sqlite3_io_methods ours;
        const sqlite3_io_methods* base;
    };
    static inline bool full = false;
    static inline sqlite3_vfs* base = nullptr;
    static inline std::list<Methods> methods;

    static int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        for (const Methods& m : methods) {
            if (&m.ours == f->pMethods) return full ? SQLITE_FULL : m.base->xWrite(f, data, n, at);
        }
        return SQLITE_IOERR;
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
        const int rc = base->xOpen(base, name, f, flags, out);
        if (f->pMethods == nullptr) return rc;
        auto known = std::find_if(methods.begin(), methods.end(), [f](const Methods& m) { return m.base == f->pMethods; });
        if (known == methods.end()) {
            methods.push_back({*f->pMethods, f->pMethods});
            methods.back().ours.xWrite = write;
            known = std::prev(methods.end());
        }
        f->pMethods = &known->ours;
        return rc;
    }
    static const char* name() {
        static sqlite3_vfs vfs = [] {
            base = sqlite3_vfs_find(nullptr);
            sqlite3_vfs copy = *base;
            copy.zName = "full-disk";
            copy.pNext = nullptr;
            copy.xOpen = open;
            return copy;
        }();
        static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
        return registered ? vfs.zName : nullptr;
    }
};

// A full disk is said to be full (not some message of the rollback after it); the values
// wait in memory and reach the disk once there is room, the file staying the store's.
TEST(SettingsStore, AFullDiskKeepsValuesUntilThereIsRoom) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    services::SettingsStore store(file, {.vfs = FullDisk::name()});
    ASSERT_TRUE(store.setInteger("total_point", 1));
    testing::internal::CaptureStderr();
    FullDisk::full = true;
    EXPECT_FALSE(store.setInteger("total_point", 2));
    {
        services::SettingsStore::Batch batch(store);
        store.setInteger("history_key_play_count", 5);
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_EQ(store.getInteger("total_point"), 2);
    EXPECT_EQ(store.waitingCount(), 2u);
    EXPECT_TRUE(store.isPersistent());
    FullDisk::full = false;
    EXPECT_TRUE(store.flush());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "the disk is full"), 1u) << said;
    EXPECT_EQ(count(said, "has room again"), 1u) << said;
    EXPECT_EQ(count(said, "rollback"), 0u) << said;
    services::SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInteger("total_point"), 2);
    EXPECT_EQ(reopened.getInteger("history_key_play_count"), 5);
}

TEST(SettingsStore, DefaultPathFollowsTheEnvironment) {
    // The test environment points the store at the build tree.
    const char* dir = std::getenv("MAHJONG_DATA_DIR");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(services::SettingsStore::defaultPath(), fs::path(dir) / "settings.db");
}

}  // namespace
