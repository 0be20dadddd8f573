#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

/// The persistent key-value settings store: integers and booleans by string key, kept
/// in one small SQLite database. Keys reach SQL only as bound parameters.
///
/// A set waits for its value to be committed to disk (with a full sync) before it
/// returns, so a crash or a kill right after it loses nothing. Sets made while a batch
/// is open (Batch) go to disk together, in one transaction, when the batch commits; the
/// commit returns once they are on disk. The file is kept in write-ahead-log mode, so a
/// commit costs one sync of the log.
///
/// When another program holds the file locked, the store waits for it (up to
/// Options::lockWaitMs; at most kDrawingWaitMs while the game draws, see setDrawing) and
/// never takes a locked file for a broken one. A lock held longer than that, a full
/// disk, or a file that turns out unwritable, makes the store keep the value in memory,
/// where every later read finds it; values kept because of a lock or a full disk are
/// committed by a later set, commit, flush() or the destructor once the file takes them.
///
/// A file SQLite reports as corrupt or not a database, or a database of another shape
/// (not this store's one table), is moved aside (kept as "<file>.broken-N", never
/// deleted) and a fresh store is started. A read-only file or folder runs the store
/// from memory, seeded with what could be read. Each of these is said once on standard
/// error.
class SettingsStore {
public:
    struct Options {
        /// How long one read or write waits for a lock held by another program.
        int lockWaitMs = 10000;
        /// The SQLite VFS the file is opened with; null for the store's own, which counts
        /// syncs (syncCount). For tests that need a disk that fails.
        const char* vfs = nullptr;
    };

    /// Sets made while a Batch lives go to disk together when it commits (or ends). Batches
    /// may nest: only the outermost one commits.
    class Batch {
    public:
        explicit Batch(SettingsStore& store) : store_(&store) { store.beginBatch(); }
        ~Batch() { commit(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        /// Commits the batch (once; later calls answer the same). True once every value set
        /// in it is on disk; false when they are kept in memory (see the class comment) or
        /// an outer batch is still open.
        bool commit();

    private:
        SettingsStore* store_;
        bool committed_ = false;
    };

    /// While the game draws frames, no read or write waits longer than this for a lock.
    static constexpr int kDrawingWaitMs = 20;
    /// Whether the game is drawing frames (the game's window loop turns it on for its run).
    /// Process-wide: it applies to every store, including one opened meanwhile.
    static void setDrawing(bool drawing);
    /// Syncs of settings files to disk so far in this process (every store opened with
    /// the default VFS).
    static std::uint64_t syncCount();

    /// The player's store: $MAHJONG_DATA_DIR/settings.db when that variable is set,
    /// else $XDG_DATA_HOME/riichi-mahjong/settings.db, else
    /// ~/.local/share/riichi-mahjong/settings.db. Opened on first use.
    static SettingsStore& shared();

    /// The database file shared() uses.
    static std::filesystem::path defaultPath();

    /// Opens (or creates) the store at path, creating its folder when needed.
    explicit SettingsStore(std::filesystem::path path) : SettingsStore(std::move(path), Options()) {}
    SettingsStore(std::filesystem::path path, Options options);
    /// Makes a last try at committing values kept in memory, and says so if it fails.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The stored integer, or fallback when the key is absent or holds no integer.
    int getInteger(const std::string& key, int fallback = 0) const;
    /// The stored boolean, or fallback when the key is absent or holds no integer.
    bool getBool(const std::string& key, bool fallback = false) const;
    /// Stores the value. True once it is committed to disk; false when it is kept in
    /// memory instead (see the class comment) or waits for the open batch to commit.
    /// Either way every later read returns it.
    bool setInteger(const std::string& key, int value);
    bool setBool(const std::string& key, bool value) { return setInteger(key, value ? 1 : 0); }

    /// Opens a batch (see Batch); commitBatch ends the one opened last, and the outermost
    /// commits, with commitBatch's answer. Prefer Batch where one scope holds the batch.
    void beginBatch() { ++batchDepth_; }
    bool commitBatch();

    /// Tries again to commit the values a lock or a full disk kept in memory (and those of
    /// an open batch); true when none is left.
    bool flush();
    /// Values set but not yet committed (an open batch, a lock, a full disk).
    size_t waitingCount() const { return waiting_.size(); }

    const std::filesystem::path& path() const { return path_; }
    /// False when the store runs from memory for this run (no usable or writable file).
    bool isPersistent() const { return state_ != State::Memory; }

private:
    enum class State {
        Unchecked,  ///< the file was locked past the wait when opened; checked on next use
        Ready,      ///< the file is checked and this store's own
        Memory,     ///< no usable file: values live in memory for this run
    };
    enum class Check { Ready, Busy, Broken, Foreign, ReadOnly, Unusable };

    void open();
    Check check(bool readOnly);
    bool moveAside(const char* why);
    void toMemory(const std::string& why);
    /// How long the next access waits for a lock; a read waits not at all once a lock
    /// outlasted a wait (it answers from memory).
    int waitMs(bool reading) const;
    void close();
    /// The statements every access uses, prepared once per open file; null when the file
    /// cannot prepare them now.
    enum Sql { Select, Upsert, Begin, Commit, Rollback, kSqlCount };
    sqlite3_stmt* statement(Sql which) const;
    /// One statement to its end, waiting for a lock up to the deadline.
    int run(Sql which, std::chrono::steady_clock::time_point deadline) const;

    std::filesystem::path path_;
    Options options_;
    sqlite3* db_ = nullptr;
    State state_ = State::Unchecked;
    /// Every value this run has read or written: the answer when the disk cannot give one.
    mutable std::map<std::string, int> known_;
    /// Values acknowledged to the caller but not yet committed (the file was locked).
    std::map<std::string, int> waiting_;
    /// A lock outlasted the wait; later tries wait only briefly until one gets through.
    mutable bool stuck_ = false;
    /// The disk was full at the last commit; said once until a commit gets through.
    bool full_ = false;
    int batchDepth_ = 0;
    mutable std::array<sqlite3_stmt*, kSqlCount> statements_{};
    /// The inode of the file checked at open, so that a file some other process put in
    /// its place meanwhile is never the one moved aside.
    unsigned long long inode_ = 0;
};

}  // namespace services
