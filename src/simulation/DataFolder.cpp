#include "simulation/DataFolder.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <regex>
#include <system_error>

#include <unistd.h>

#include "services/Process.h"

namespace simulation {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "mahjong-simulation-";

/// Whether a folder in base is one a simulation that no longer runs left behind.
bool isStale(const fs::directory_entry& entry) {
    static const std::regex named(R"(mahjong-simulation-(\d{1,10})-[0-9a-f]{8})");
    // Earlier runs named their folder by a random number alone: left alone for a day, as
    // one of them may still be running.
    static const std::regex unnamed(R"(mahjong-simulation-\d{1,10})");
    std::error_code ec;
    if (entry.symlink_status(ec).type() != fs::file_type::directory || ec) return false;
    const std::string name = entry.path().filename().string();
    std::smatch match;
    if (std::regex_match(name, match, named)) return services::processHasEnded(std::stoll(match[1].str()));
    if (std::regex_match(name, unnamed)) {
        const auto written = fs::last_write_time(entry.path(), ec);
        return !ec && written < fs::file_time_type::clock::now() - std::chrono::hours(24);
    }
    return false;
}

}  // namespace

fs::path dataFolderBase() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    if (fs::is_directory(shm, ec)) return shm;
    fs::path temp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : temp;
}

std::optional<fs::path> makeDataFolder(const fs::path& base, std::string* error) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base, ec)) {
        if (entry.path().filename().string().rfind(kPrefix, 0) != 0 || !isStale(entry)) continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);  // another user's, or going already: left as it is
    }
    std::random_device random;
    for (int tries = 0; tries < 20; ++tries) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(random()));
        const fs::path folder = base / (kPrefix + std::to_string(::getpid()) + suffix);
        // A folder of its own, made here and now, never one that was there.
        if (fs::create_directory(folder, ec)) {
            fs::permissions(folder, fs::perms::owner_all, ec);
            return folder;
        }
        if (ec) break;
    }
    *error = "cannot make a data folder for the simulation in " + base.string() + ": " +
             (ec ? ec.message() : std::string("every name is taken"));
    return std::nullopt;
}

}  // namespace simulation
