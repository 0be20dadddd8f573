#include "services/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <strings.h>
#include <system_error>
#include <thread>

#include "services/Log.h"

namespace services {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

/// Once a lock has outlasted the full wait, later tries wait only this long, so a
/// program that keeps the file locked costs the game one wait, not one per set.
constexpr int kStuckWaitMs = 50;

int primary(int rc) { return rc & 0xff; }
bool isBusy(int rc) { return primary(rc) == SQLITE_BUSY || primary(rc) == SQLITE_LOCKED; }
bool isBroken(int rc) { return primary(rc) == SQLITE_CORRUPT || primary(rc) == SQLITE_NOTADB; }
bool isReadOnly(int rc) {
    return primary(rc) == SQLITE_READONLY || primary(rc) == SQLITE_CANTOPEN || primary(rc) == SQLITE_PERM ||
           primary(rc) == SQLITE_AUTH;
}

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

/// A prepared statement, finalized when it goes. Preparing and the first step start
/// over while the file is locked and the deadline is not reached: SQLite answers busy
/// at once, without waiting, where waiting could deadlock two writers.
class Statement {
public:
    Statement(sqlite3* db, const char* sql, Clock::time_point deadline) : deadline_(deadline) {
        for (;;) {
            rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
            if (!isBusy(rc_) || Clock::now() >= deadline_) break;
            pause();
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    int error() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

    int step() {
        for (;;) {
            const int rc = sqlite3_step(stmt_);
            if (!isBusy(rc) || Clock::now() >= deadline_) return rc;
            sqlite3_reset(stmt_);
            pause();
        }
    }
    /// The next row of a statement already stepped once.
    int next() { return sqlite3_step(stmt_); }
    std::string text(int column) const {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        return t != nullptr ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
    Clock::time_point deadline_;
};

int exec(sqlite3* db, const char* sql, Clock::time_point deadline) {
    Statement s(db, sql, deadline);
    if (!s.ok()) return s.error();
    const int rc = s.step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

/// An integer row value that fits an int; false for text, reals, blobs and big numbers.
bool intValue(sqlite3_stmt* stmt, int column, int* out) {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return false;
    const sqlite3_int64 stored = sqlite3_column_int64(stmt, column);
    if (stored < INT32_MIN || stored > INT32_MAX) return false;
    *out = static_cast<int>(stored);
    return true;
}

/// The first free name "<file>.broken-N"; an earlier broken file is never overwritten.
fs::path asideName(const fs::path& file) {
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".broken-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

unsigned long long inodeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

}  // namespace

SettingsStore& SettingsStore::shared() {
    static SettingsStore store(defaultPath());
    return store;
}

fs::path SettingsStore::defaultPath() {
    if (const char* dir = std::getenv("MAHJONG_DATA_DIR"); dir != nullptr && *dir != '\0') {
        return fs::path(dir) / "settings.db";
    }
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = fs::current_path();
    }
    return base / "riichi-mahjong" / "settings.db";
}

SettingsStore::SettingsStore(fs::path path, Options options) : path_(std::move(path)), options_(options) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    open();
}

SettingsStore::~SettingsStore() {
    if (!waiting_.empty()) {
        stuck_ = false;  // one full wait more before giving up
        if (!flush()) {
            debugLog("settings store %s stayed locked; %zu setting(s) of this run could not be saved", path_.c_str(),
                     waiting_.size());
        }
    }
    close();
}

int SettingsStore::waitMs() const { return stuck_ ? kStuckWaitMs : options_.lockWaitMs; }

void SettingsStore::open() {
    // A file moved aside is followed by a fresh one; a few rounds cover a file some
    // other process replaced meanwhile.
    for (int round = 0; round < 3; ++round) {
        std::error_code ec;
        const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
        const bool exists = fs::exists(path_, ec);
        bool writable = ::access(folder.c_str(), W_OK) == 0 && (!exists || ::access(path_.c_str(), W_OK) == 0);
        if (!exists && !writable) {
            toMemory("cannot be made (its folder is missing or not writable)");
            return;
        }
        inode_ = inodeOf(path_);
        const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
        const int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            close();
            if (isBroken(rc) && moveAside("could not be read")) continue;
            toMemory("cannot be opened (" + why + ")");
            return;
        }
        sqlite3_busy_timeout(db_, waitMs());
        if (sqlite3_db_readonly(db_, "main") == 1) writable = false;
        switch (check(!writable)) {
            case Check::Ready: state_ = State::Ready; return;
            case Check::ReadOnly: toMemory("is read-only"); return;
            case Check::Busy:
                state_ = State::Unchecked;
                if (!stuck_) {
                    stuck_ = true;
                    debugLog("settings store %s is locked by another program; waiting for it", path_.c_str());
                }
                return;
            case Check::Broken:
                close();
                if (moveAside("could not be read")) continue;
                toMemory("could not be read and cannot be moved aside");
                return;
            case Check::Foreign:
                close();
                if (moveAside("is not a settings store of this game")) continue;
                toMemory("is not a settings store of this game and cannot be moved aside");
                return;
            case Check::Unusable: toMemory(std::string("cannot be used (") + sqlite3_errmsg(db_) + ")"); return;
        }
    }
    toMemory("keeps being replaced while it is opened");
}

SettingsStore::Check SettingsStore::check(bool readOnly) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs());
    const auto failed = [](int rc) {
        if (isBusy(rc)) return Check::Busy;
        if (isBroken(rc)) return Check::Broken;
        return Check::Unusable;
    };
    {
        Statement quick(db_, "PRAGMA quick_check", deadline);
        if (!quick.ok()) return failed(quick.error());
        const int rc = quick.step();
        if (rc != SQLITE_ROW) return failed(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
        if (quick.text(0) != "ok") return Check::Broken;  // the check lists what is wrong
    }
    // This store's shape: one table "settings" (key TEXT primary key, value INTEGER),
    // with nothing else on it that could change or refuse a write (a view of that
    // name, a trigger, another index). Tables of other names are left alone, but a
    // file holding only those belongs to some other program.
    bool table = false;
    bool others = false;
    {
        Statement schema(db_, "SELECT type, name, tbl_name FROM sqlite_schema", deadline);
        if (!schema.ok()) return failed(schema.error());
        for (int rc = schema.step();; rc = schema.next()) {
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) return failed(rc);
            const std::string type = schema.text(0), name = schema.text(1), owner = schema.text(2);
            if (!sameName(owner, "settings") && !sameName(name, "settings")) {
                others = true;
            } else if (type == "table" && sameName(name, "settings")) {
                table = true;
            } else if (!(type == "index" && sameName(name, "sqlite_autoindex_settings_1"))) {
                return Check::Foreign;
            }
        }
    }
    if (table) {
        Statement columns(db_, "PRAGMA table_info(settings)", deadline);
        if (!columns.ok()) return failed(columns.error());
        int count = 0;
        for (int rc = columns.step();; rc = columns.next()) {
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) return failed(rc);
            // cid, name, type, notnull, default, pk
            const bool isKey = count == 0 && sameName(columns.text(1), "key") && sameName(columns.text(2), "TEXT") &&
                               sqlite3_column_int(columns.get(), 5) == 1;
            const bool isValue = count == 1 && sameName(columns.text(1), "value") &&
                                 sameName(columns.text(2), "INTEGER") && sqlite3_column_int(columns.get(), 5) == 0;
            if (!isKey && !isValue) return Check::Foreign;
            ++count;
        }
        if (count != 2) return Check::Foreign;
    } else if (others) {
        return Check::Foreign;
    } else if (!readOnly) {
        const int rc = exec(db_, kSchema, deadline);
        if (rc != SQLITE_OK) return isReadOnly(rc) ? Check::ReadOnly : failed(rc);
    }
    if (table) {
        Statement rows(db_, "SELECT key, value FROM settings", deadline);
        if (!rows.ok()) return failed(rows.error());
        for (int rc = rows.step();; rc = rows.next()) {
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) return failed(rc);
            int value = 0;
            if (intValue(rows.get(), 1, &value)) known_[rows.text(0)] = value;
        }
    }
    if (readOnly) return Check::ReadOnly;
    // Every set is its own transaction, committed with a full sync before it returns.
    const int rc = exec(db_, "PRAGMA synchronous=FULL", deadline);
    return rc == SQLITE_OK ? Check::Ready : failed(rc);
}

bool SettingsStore::moveAside(const char* why) {
    // A file some other process put in place after this one looked at it is that
    // process's fresh store: look at it again instead of moving it.
    if (inode_ != 0 && inodeOf(path_) != inode_) return true;
    const fs::path aside = asideName(path_);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) return false;
    // A journal left beside the file belongs to it; beside a fresh file it would be
    // played back into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path from = path_, to = aside;
        from += suffix;
        to += suffix;
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, to, ec);
    }
    debugLog("settings store %s %s; kept it as %s and started a fresh one", path_.c_str(), why, aside.c_str());
    return true;
}

void SettingsStore::toMemory(const std::string& why) {
    close();
    if (state_ == State::Memory) return;
    state_ = State::Memory;
    waiting_.clear();  // known_ holds them
    debugLog("settings store %s %s; settings are kept for this run only", path_.c_str(), why.c_str());
}

void SettingsStore::close() {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

int SettingsStore::getInteger(const std::string& key, int fallback) const {
    if (const auto it = waiting_.find(key); it != waiting_.end()) return it->second;
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, waitMs());
        Statement select(db_, "SELECT value FROM settings WHERE key = ?1",
                         Clock::now() + std::chrono::milliseconds(waitMs()));
        if (select.ok()) {
            sqlite3_bind_text(select.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            const int rc = select.step();
            int value = 0;
            if (rc == SQLITE_ROW) {
                if (!intValue(select.get(), 0, &value)) return fallback;
                known_[key] = value;
                return value;
            }
            if (rc == SQLITE_DONE) return fallback;
            if (isBusy(rc)) stuck_ = true;
        }
    }
    // The file cannot answer now (locked, or gone): what this run last saw of it.
    const auto it = known_.find(key);
    return it != known_.end() ? it->second : fallback;
}

bool SettingsStore::getBool(const std::string& key, bool fallback) const {
    return getInteger(key, fallback ? 1 : 0) != 0;
}

bool SettingsStore::setInteger(const std::string& key, int value) {
    known_[key] = value;
    if (state_ == State::Memory) return false;
    waiting_[key] = value;
    return flush();
}

bool SettingsStore::flush() {
    if (waiting_.empty()) return true;
    if (state_ == State::Unchecked) {
        close();
        open();
    }
    if (state_ != State::Ready) return false;
    sqlite3_busy_timeout(db_, waitMs());
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs());
    int rc = exec(db_, "BEGIN IMMEDIATE", deadline);
    if (rc == SQLITE_OK) {
        {
            Statement insert(db_,
                             "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                             deadline);
            rc = insert.error();
            for (auto it = waiting_.begin(); rc == SQLITE_OK && it != waiting_.end(); ++it) {
                sqlite3_bind_text(insert.get(), 1, it->first.data(), static_cast<int>(it->first.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int64(insert.get(), 2, it->second);
                rc = insert.step();
                rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
                sqlite3_reset(insert.get());
            }
        }
        if (rc == SQLITE_OK) rc = exec(db_, "COMMIT", deadline);
        if (rc != SQLITE_OK) exec(db_, "ROLLBACK", Clock::now() + std::chrono::milliseconds(options_.lockWaitMs));
    }
    if (rc == SQLITE_OK) {
        if (stuck_) {
            debugLog("settings store %s is free again; the settings kept in memory are saved", path_.c_str());
        }
        stuck_ = false;
        waiting_.clear();
        return true;
    }
    if (isBusy(rc)) {
        if (!stuck_) {
            debugLog("settings store %s is locked by another program; %zu setting(s) kept in memory until it is free",
                     path_.c_str(), waiting_.size());
        }
        stuck_ = true;
        return false;
    }
    toMemory(std::string("cannot be written (") + sqlite3_errmsg(db_) + ")");
    return false;
}

}  // namespace services
