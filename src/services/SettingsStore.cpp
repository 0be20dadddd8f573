#include "services/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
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

/// Once a lock has outlasted the full wait, later writes wait only this long (and reads
/// not at all), so a program that keeps the file locked costs the game one wait, not
/// one per set.
constexpr int kStuckWaitMs = 50;

bool g_drawing = false;

// --- The store's VFS: the system's own, counting the syncs of the files it opens -------

std::atomic<std::uint64_t> g_syncs{0};
sqlite3_vfs* g_base = nullptr;

/// A file of the system's VFS, its own handle right behind this header.
struct CountedFile {
    sqlite3_file header;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real(); }

int fileClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int fileRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, at);
}
int fileWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, at);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int fileSync(sqlite3_file* f, int flags) {
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int fileLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int fileUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int fileReserved(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int fileSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fileDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
// The log index and memory-mapped reads, where the system's file has them (its
// methods of version 2 and 3).
const sqlite3_io_methods* methodsOf(sqlite3_file* f, int version) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    return m->iVersion >= version ? m : nullptr;
}
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    const sqlite3_io_methods* m = methodsOf(f, 2);
    return m != nullptr && m->xShmMap != nullptr ? m->xShmMap(realOf(f), region, size, extend, out) : SQLITE_IOERR;
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    const sqlite3_io_methods* m = methodsOf(f, 2);
    return m != nullptr && m->xShmLock != nullptr ? m->xShmLock(realOf(f), offset, n, flags) : SQLITE_IOERR;
}
void fileShmBarrier(sqlite3_file* f) {
    const sqlite3_io_methods* m = methodsOf(f, 2);
    if (m != nullptr && m->xShmBarrier != nullptr) m->xShmBarrier(realOf(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
    const sqlite3_io_methods* m = methodsOf(f, 2);
    return m != nullptr && m->xShmUnmap != nullptr ? m->xShmUnmap(realOf(f), deleteFlag) : SQLITE_OK;
}
int fileFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    const sqlite3_io_methods* m = methodsOf(f, 3);
    if (m == nullptr || m->xFetch == nullptr) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return m->xFetch(realOf(f), at, n, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    const sqlite3_io_methods* m = methodsOf(f, 3);
    return m != nullptr && m->xUnfetch != nullptr ? m->xUnfetch(realOf(f), at, p) : SQLITE_OK;
}

const sqlite3_io_methods kCountedMethods = {
    3,           fileClose,   fileRead,       fileWrite,    fileTruncate, fileSync,  fileSize,
    fileLock,    fileUnlock,  fileReserved,   fileControl,  fileSector,   fileDevice, fileShmMap,
    fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch,   fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<CountedFile*>(f);
    sqlite3_file* real = file->real();
    real->pMethods = nullptr;
    const int rc = g_base->xOpen(g_base, name, real, flags, outFlags);
    // SQLite closes a file whose open set methods, even a failed one.
    file->header.pMethods = real->pMethods != nullptr ? &kCountedMethods : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_base->xFullPathname(g_base, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void vfsDlError(sqlite3_vfs*, int n, char* out) { g_base->xDlError(g_base, n, out); }
void (*vfsDlSym(sqlite3_vfs*, void* lib, const char* symbol))(void) { return g_base->xDlSym(g_base, lib, symbol); }
void vfsDlClose(sqlite3_vfs*, void* lib) { g_base->xDlClose(g_base, lib); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int vfsSleep(sqlite3_vfs*, int micros) { return g_base->xSleep(g_base, micros); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int vfsLastError(sqlite3_vfs*, int n, char* out) { return g_base->xGetLastError(g_base, n, out); }
int vfsCurrentTime64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

constexpr const char* kCountedVfs = "mahjong-settings";

/// Registers the counting VFS once (never as the default); its name.
const char* countedVfs() {
    static const bool registered = [] {
        g_base = sqlite3_vfs_find(nullptr);
        if (g_base == nullptr || g_base->iVersion < 2) return false;
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + g_base->szOsFile;
        vfs.mxPathname = g_base->mxPathname;
        vfs.zName = kCountedVfs;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTime64;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered ? kCountedVfs : nullptr;
}

/// Steps a statement to its first row or its end, starting over while the file is
/// locked and the deadline is not reached (see Statement).
int stepUntil(sqlite3_stmt* stmt, Clock::time_point deadline);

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

    int step() { return stepUntil(stmt_, deadline_); }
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

int stepUntil(sqlite3_stmt* stmt, Clock::time_point deadline) {
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (!isBusy(rc) || Clock::now() >= deadline) return rc;
        sqlite3_reset(stmt);
        pause();
    }
}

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

/// The URI that opens file read-only as it lies on disk, without locks or a log index.
std::string immutableUri(const fs::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?mode=ro&immutable=1";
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
        stuck_ = false;  // one full wait more before giving up (unless the game still draws)
        if (!flush()) {
            debugLog("settings store %s %s; %zu setting(s) of this run could not be saved", path_.c_str(),
                     full_ ? "found the disk still full" : "stayed locked", waiting_.size());
        }
    }
    close();
}

void SettingsStore::setDrawing(bool drawing) { g_drawing = drawing; }

std::uint64_t SettingsStore::syncCount() { return g_syncs.load(std::memory_order_relaxed); }

bool SettingsStore::Batch::commit() {
    if (store_ != nullptr) {
        committed_ = store_->commitBatch();
        store_ = nullptr;
    }
    return committed_;
}

int SettingsStore::waitMs(bool reading) const {
    int ms = stuck_ ? (reading ? 0 : kStuckWaitMs) : options_.lockWaitMs;
    // A frame that waits for another program's lock freezes the game: the value waits
    // in memory instead, and a later write takes it to disk.
    if (g_drawing) ms = std::min(ms, kDrawingWaitMs);
    return ms;
}

void SettingsStore::open() {
    // A file moved aside is followed by a fresh one; a few rounds cover a file some
    // other process replaced meanwhile.
    // A read-only folder cannot hold the log's index beside the file, which SQLite needs
    // to read a write-ahead-log file: such a file is read as it lies on disk instead
    // ("immutable"), and never moved aside, since nothing can be sure of what it read.
    bool asItLies = false;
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
        const char* vfs = options_.vfs != nullptr ? options_.vfs : countedVfs();
        const std::string name = asItLies ? immutableUri(fs::absolute(path_, ec)) : path_.string();
        const int rc = sqlite3_open_v2(name.c_str(), &db_, flags | (asItLies ? SQLITE_OPEN_URI : 0), vfs);
        if (rc != SQLITE_OK) {
            const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            close();
            if (isBroken(rc) && moveAside("could not be read")) continue;
            toMemory("cannot be opened (" + why + ")");
            return;
        }
        sqlite3_busy_timeout(db_, waitMs(false));
        if (sqlite3_db_readonly(db_, "main") == 1) writable = false;
        const Check checked = check(!writable);
        if (checked == Check::Unusable && !writable && !asItLies && primary(sqlite3_errcode(db_)) == SQLITE_READONLY) {
            close();
            asItLies = true;
            --round;
            continue;
        }
        if (asItLies && (checked == Check::Broken || checked == Check::Foreign)) {
            toMemory("is read-only and could not be read");
            return;
        }
        switch (checked) {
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
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs(false));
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
    // A commit is on disk when it returns: in write-ahead-log mode with full syncs, a
    // commit syncs the log once (a rollback journal costs three syncs or more).
    {
        Statement wal(db_, "PRAGMA journal_mode=WAL", deadline);
        if (!wal.ok()) return failed(wal.error());
        const int rc = wal.step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc);
    }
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
    for (sqlite3_stmt*& stmt : statements_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3_stmt* SettingsStore::statement(Sql which) const {
    static constexpr std::array<const char*, kSqlCount> kSql = {
        "SELECT value FROM settings WHERE key = ?1",
        "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        "BEGIN IMMEDIATE",
        "COMMIT",
        "ROLLBACK",
    };
    sqlite3_stmt*& stmt = statements_[which];
    if (stmt == nullptr && db_ != nullptr) {
        sqlite3_prepare_v3(db_, kSql[which], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    }
    return stmt;
}

int SettingsStore::run(Sql which, Clock::time_point deadline) const {
    sqlite3_stmt* stmt = statement(which);
    if (stmt == nullptr) return db_ != nullptr ? sqlite3_errcode(db_) : SQLITE_MISUSE;
    int rc = stepUntil(stmt, deadline);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int SettingsStore::getInteger(const std::string& key, int fallback) const {
    if (const auto it = waiting_.find(key); it != waiting_.end()) return it->second;
    if (db_ != nullptr) {
        const int wait = waitMs(true);
        sqlite3_busy_timeout(db_, wait);
        if (sqlite3_stmt* select = statement(Select)) {
            sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            const int rc = stepUntil(select, Clock::now() + std::chrono::milliseconds(wait));
            int value = 0;
            const bool found = rc == SQLITE_ROW && intValue(select, 0, &value);
            sqlite3_reset(select);
            if (found) {
                known_[key] = value;
                return value;
            }
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) return fallback;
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
    return batchDepth_ > 0 ? false : flush();
}

bool SettingsStore::commitBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    return batchDepth_ > 0 ? false : flush();
}

bool SettingsStore::flush() {
    if (waiting_.empty()) return true;
    if (state_ == State::Unchecked) {
        close();
        open();
    }
    if (state_ != State::Ready) return false;
    const int wait = waitMs(false);
    sqlite3_busy_timeout(db_, wait);
    const auto deadline = Clock::now() + std::chrono::milliseconds(wait);
    int rc = run(Begin, deadline);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* upsert = statement(Upsert);
        rc = upsert != nullptr ? SQLITE_OK : sqlite3_errcode(db_);
        for (auto it = waiting_.begin(); rc == SQLITE_OK && it != waiting_.end(); ++it) {
            sqlite3_bind_text(upsert, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(upsert, 2, it->second);
            rc = stepUntil(upsert, deadline);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            sqlite3_reset(upsert);
        }
        if (rc == SQLITE_OK) rc = run(Commit, deadline);
    }
    // What went wrong, before the rollback can replace the message; SQLite may have
    // rolled the transaction back itself (a full disk does).
    const std::string why = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "";
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db_) == 0) {
        run(Rollback, Clock::now() + std::chrono::milliseconds(options_.lockWaitMs));
    }
    if (rc == SQLITE_OK) {
        if (stuck_ || full_) {
            debugLog("settings store %s %s; the settings kept in memory are saved", path_.c_str(),
                     full_ ? "has room again" : "is free again");
        }
        stuck_ = false;
        full_ = false;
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
    if (primary(rc) == SQLITE_FULL) {
        // Room may come back: the values wait in memory and every later commit tries again.
        if (!full_) {
            debugLog("settings store %s cannot be written: the disk is full; %zu setting(s) kept in memory until "
                     "there is room",
                     path_.c_str(), waiting_.size());
        }
        full_ = true;
        return false;
    }
    toMemory("cannot be written (" + why + ")");
    return false;
}

}  // namespace services
