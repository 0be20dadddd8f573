#pragma once

#include <filesystem>
#include <map>
#include <string>

struct sqlite3;

namespace services {

/// The persistent key-value settings store: integers and booleans by string key, kept
/// in one small SQLite database. Keys reach SQL only as bound parameters.
///
/// A set waits for its value to be committed to disk (with a full sync) before it
/// returns, so a crash or a kill right after it loses nothing. When another program
/// holds the file locked, the store waits for it (up to Options::lockWait) and never
/// takes a locked file for a broken one. A lock held longer than that, or a file that
/// turns out unwritable, makes the store keep the value in memory, where every later
/// read finds it; values kept because of a lock are committed by a later set, flush()
/// or the destructor once the lock is gone.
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
    };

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
    /// memory instead (see the class comment). Either way every later read returns it.
    bool setInteger(const std::string& key, int value);
    bool setBool(const std::string& key, bool value) { return setInteger(key, value ? 1 : 0); }

    /// Tries again to commit the values a lock kept in memory; true when none is left.
    bool flush();
    /// Values set but not yet committed because the file was locked.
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
    int waitMs() const;
    void close();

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
    /// The inode of the file checked at open, so that a file some other process put in
    /// its place meanwhile is never the one moved aside.
    unsigned long long inode_ = 0;
};

}  // namespace services
