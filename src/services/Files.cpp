/*
 * Turns resource names into paths on disk and reads whole files. A relative name is tried below
 * the root as given, then in each search folder in order, and last among the fallbacks registered
 * for that exact name; the first regular file wins. The text readers run this lookup and pass the
 * path to readWholeFile, with an empty optional standing for failure. The shared instance chooses
 * its root once, from the environment, the executable's surroundings or a build-time path.
 */
#include "services/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#ifdef __linux__
#include <unistd.h>
#endif

namespace services {
namespace fs = std::filesystem;

namespace {

// With the error_code overload, a path that cannot be examined counts as "not a file" instead of
// throwing.
bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

fs::path executableDir() {
#ifdef __linux__
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
#endif
    return fs::current_path();
}

}  // namespace

Files& Files::shared() {
    // The lambda runs once, on the first call, so a later change of the environment does not move
    // the root.
    static Files files = [] {
        Files made(findResourceRoot());
        made.setSearchPaths(gameSearchPaths());
        return made;
    }();
    return files;
}

const std::vector<std::string>& Files::gameSearchPaths() {
    static const std::vector<std::string> paths = {
        "balloon", "btn",    "close", "data",     "exit",  "fonts",     "header",  "history",
        "info",    "last_result", "list_page", "pi", "pi/cpuPi", "pi/trash", "result", "ron_tsumo",
        "score",   "setting", "sound", "squeal", "tittle", "load_datas",
    };
    return paths;
}

fs::path Files::findResourceRoot() {
    if (const char* env = std::getenv("MAHJONG_RESOURCES"); env != nullptr && *env != '\0') {
        // The override is taken without checking that the folder exists; lookups below a wrong one
        // simply find nothing.
        return fs::path(env);
    }
    const fs::path exeDir = executableDir();
    for (const fs::path& candidate : {exeDir / "resources", exeDir / ".." / "share" / "riichi-mahjong" / "resources"}) {
        // Normalizing is purely textual: "bin/../share" becomes "share" without following links.
        if (isDirectory(candidate)) return candidate.lexically_normal();
    }
#ifdef MAHJONG_SOURCE_RESOURCES
    return fs::path(MAHJONG_SOURCE_RESOURCES);
#else
    return exeDir / "resources";
#endif
}

Files::Files(fs::path root) : root_(std::move(root)) {}

void Files::setFallbacks(const std::string& name, std::vector<fs::path> candidates) {
    // Counts up even when the new list equals the old one, so remembered paths are dropped in
    // either case.
    ++revision_;
    for (auto& entry : fallbacks_) {
        if (entry.first == name) {
            entry.second = std::move(candidates);
            return;
        }
    }
    fallbacks_.emplace_back(name, std::move(candidates));
}

std::optional<fs::path> Files::fullPathFor(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const fs::path asGiven(name);
    if (asGiven.is_absolute()) {
        if (isRegularFile(asGiven)) return asGiven;
    } else {
        // A name is a resource name, never a way out of the resources folder.
        for (const auto& part : asGiven) {
            // Whole components are compared, so "a..b" passes while "data/../x" ends the lookup at
            // once, before the search folders and the fallbacks.
            if (part == "..") return std::nullopt;
        }
        if (isRegularFile(root_ / asGiven)) return root_ / asGiven;
        for (const std::string& folder : searchPaths_) {
            fs::path candidate = root_ / folder / asGiven;
            if (isRegularFile(candidate)) return candidate;
        }
    }
    // Absolute names that matched no file arrive here too.
    for (const auto& [fallbackName, candidates] : fallbacks_) {
        if (fallbackName != name) continue;
        for (const fs::path& candidate : candidates) {
            if (isRegularFile(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Files::readText(const std::string& name) const {
    const auto path = fullPathFor(name);
    if (!path) return std::nullopt;
    return readWholeFile(*path);
}

std::optional<std::string> Files::readText(const std::string& name, std::string* error) const {
    const auto path = fullPathFor(name);
    // error must not be null here, and it is written only on failure.
    if (!path) {
        *error = "not found in " + root_.string();
        return std::nullopt;
    }
    std::string why;
    auto text = readWholeFile(*path, &why);
    if (!text) *error = path->string() + " cannot be read: " + why;
    return text;
}

std::optional<std::string> readWholeFile(const fs::path& path, std::string* error) {
    const auto fail = [error](int code) -> std::optional<std::string> {
        if (error != nullptr) *error = std::strerror(code);
        return std::nullopt;
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(errno);
    std::string text;
    char buffer[1 << 16];
    int code = 0;
    try {
        for (;;) {
            const size_t n = std::fread(buffer, 1, sizeof buffer, file);
            text.append(buffer, n);
            // A short read means the end or an error. A file of exactly 65536 bytes therefore
            // takes a second read, which returns 0.
            if (n < sizeof buffer) {
                if (std::ferror(file)) code = errno != 0 ? errno : EIO;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Catching this here lets the file still be closed below and the failure be reported like
        // a read error.
        code = ENOMEM;
    }
    std::fclose(file);
    // The code was saved before fclose, which may change errno itself.
    if (code != 0) return fail(code);
    return text;
}

}  // namespace services
