#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace services {

/// The persistent key-value settings store: integers and booleans by string key, kept
/// in one small SQLite database. Every set is committed to disk before it returns, so a
/// crash loses nothing already set. Keys reach SQL only as bound parameters.
///
/// A database that cannot be opened or fails its integrity check is moved aside (kept
/// under a new name, never deleted) and a fresh one is started, with one line on
/// standard error saying so. When even a fresh file cannot be made, the store keeps
/// its values in memory for this run only, and says so.
class SettingsStore {
public:
    /// The player's store: $MAHJONG_DATA_DIR/settings.db when that variable is set,
    /// else $XDG_DATA_HOME/riichi-mahjong/settings.db, else
    /// ~/.local/share/riichi-mahjong/settings.db. Opened on first use.
    static SettingsStore& shared();

    /// The database file shared() uses.
    static std::filesystem::path defaultPath();

    /// Opens (or creates) the store at path, creating its folder when needed.
    explicit SettingsStore(std::filesystem::path path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The stored integer, or fallback when the key is absent or holds no integer.
    int getInteger(const std::string& key, int fallback = 0) const;
    /// The stored boolean, or fallback when the key is absent or holds no integer.
    bool getBool(const std::string& key, bool fallback = false) const;
    void setInteger(const std::string& key, int value);
    void setBool(const std::string& key, bool value) { setInteger(key, value ? 1 : 0); }

    const std::filesystem::path& path() const { return path_; }
    /// False when the store fell back to memory because no file could be used.
    bool isPersistent() const { return persistent_; }

private:
    bool openAt(const std::filesystem::path& file);
    void close();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
};

}  // namespace services
