#pragma once

#include <string>

namespace services {

/// printf-style formatting into a string ("%d翻", "残り%d").
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// The game's one debug line: written to standard error with a "mahjong:" prefix.
void debugLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace services
