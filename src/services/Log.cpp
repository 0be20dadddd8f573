/*
 * Formats printf-style arguments into strings and writes debug lines to standard error, both
 * through one helper that measures the text before printing it.
 */
#include "services/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace services {

namespace {

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so it works on a copy and args stays fresh for the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // Covers both empty text and a formatting error.
    if (n <= 0) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return text;
}

void debugLog(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    std::fprintf(stderr, "mahjong: %s\n", text.c_str());
}

}  // namespace services
