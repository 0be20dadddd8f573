#include "services/SettingsStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <system_error>

#include "services/Log.h"

namespace services {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

/// True when the database answers "ok" to a quick integrity check.
bool passesCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) return false;
    bool ok = false;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        ok = text != nullptr && std::string(reinterpret_cast<const char*>(text)) == "ok";
    }
    sqlite3_finalize(stmt);
    return ok;
}

/// The first free name "<file>.broken-N"; an earlier broken file is never overwritten.
fs::path asideName(const fs::path& file) {
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".broken-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(candidate, ec)) return candidate;
    }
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

SettingsStore::SettingsStore(fs::path path) : path_(std::move(path)) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (openAt(path_)) {
        persistent_ = true;
        return;
    }
    close();
    if (fs::exists(path_, ec)) {
        const fs::path aside = asideName(path_);
        fs::rename(path_, aside, ec);
        if (!ec) {
            debugLog("settings store %s could not be read; kept it as %s and started a fresh one", path_.c_str(),
                     aside.c_str());
            if (openAt(path_)) {
                persistent_ = true;
                return;
            }
            close();
        }
    }
    debugLog("settings store %s cannot be used; settings are kept for this run only", path_.c_str());
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !exec(db_, kSchema)) close();
}

SettingsStore::~SettingsStore() { close(); }

bool SettingsStore::openAt(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Every set is its own transaction, committed with a full sync before it returns.
    return passesCheck(db_) && exec(db_, "PRAGMA synchronous=FULL") && exec(db_, kSchema);
}

void SettingsStore::close() {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

int SettingsStore::getInteger(const std::string& key, int fallback) const {
    if (db_ == nullptr) return fallback;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        return fallback;
    }
    int value = fallback;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 stored = sqlite3_column_int64(stmt, 0);
        if (stored >= INT32_MIN && stored <= INT32_MAX) value = static_cast<int>(stored);
    }
    sqlite3_finalize(stmt);
    return value;
}

bool SettingsStore::getBool(const std::string& key, bool fallback) const {
    return getInteger(key, fallback ? 1 : 0) != 0;
}

void SettingsStore::setInteger(const std::string& key, int value) {
    if (db_ == nullptr) return;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        debugLog("settings store %s: cannot save \"%s\": %s", path_.c_str(), key.c_str(), sqlite3_errmsg(db_));
        return;
    }
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, value);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        debugLog("settings store %s: cannot save \"%s\": %s", path_.c_str(), key.c_str(), sqlite3_errmsg(db_));
    }
    sqlite3_finalize(stmt);
}

}  // namespace services
