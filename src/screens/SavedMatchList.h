#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/Widgets.h"

// The records screen's list of saved matches: one line per log, newest first, with the
// date and time, the human's final place and points; choosing one opens its replay.
namespace SavedMatchList {

/// One saved match as the list shows it.
struct Entry {
    std::filesystem::path path;
    std::string when;  ///< "2026-01-01 09:30 UTC", from the log's title (else its file name)
    int rank = 0;      ///< 1..4; 0 when the log names no human seat or cannot be read
    int points = 0;
};

/// The newest `keep` logs of folder, newest first.
std::vector<Entry> entries(const std::filesystem::path& folder, int keep);

/// "2026-01-01 09:30 UTC  2位  28,100点", or "―" for what a log does not say.
std::string lineText(const Entry& entry);

/// The list, a scrolling view of viewSize; a line's touch runs open with its log.
engine::ScrollView* create(const std::vector<Entry>& entries, engine::Size viewSize,
                           std::function<void(const std::filesystem::path&)> open);

/// The height of one line.
inline constexpr float kLineHeight = 64;

}  // namespace SavedMatchList
