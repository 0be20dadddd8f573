#include "services/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/Process.h"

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

std::optional<std::string> Files::readText(const std::string& name, std::string* error, SizeLimit limit) const {
    const auto path = fullPathFor(name);
    if (!path) {
        *error = "not found in " + root_.string();
        return std::nullopt;
    }
    std::string why;
    auto text = readWholeFile(*path, &why, limit);
    if (!text) *error = path->string() + " cannot be read: " + why;
    return text;
}

namespace {

// Sizes as people read them; never rounded down to a limit they exceed.
std::string sizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;
    if (bytes % kMiB == 0 && bytes > 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= 10 * kMiB) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes % 1024 == 0 && bytes > 0) return std::to_string(bytes / 1024) + " KiB";
    if (bytes >= 1024) return std::to_string((bytes + 1023) / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string tooLarge(SizeLimit limit) {
    return "more than the " + sizeText(limit.bytes) + " a " + limit.kind + " may have";
}

}  // namespace

std::string sizeRefusal(const fs::path& path, SizeLimit limit) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return path.string() + ": " + ec.message();
    if (!fs::is_regular_file(status)) return path.string() + " is not a regular file";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return path.string() + ": " + ec.message();
    if (size > limit.bytes) return path.string() + " is " + sizeText(size) + ", " + tooLarge(limit);
    return "";
}

std::optional<std::string> readWholeFile(const fs::path& path, std::string* error, SizeLimit limit) {
    const auto fail = [error](const std::string& why) -> std::optional<std::string> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(std::strerror(errno));
    std::string text;
    char buffer[1 << 16];
    int code = 0;
    bool over = false;
    try {
        for (;;) {
            const size_t n = std::fread(buffer, 1, sizeof buffer, file);
            text.append(buffer, n);
            if (text.size() > limit.bytes) {
                over = true;
                break;
            }
            if (n < sizeof buffer) {
                if (std::ferror(file)) code = errno != 0 ? errno : EIO;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        code = ENOMEM;
    }
    std::fclose(file);
    if (over) return fail("it is " + tooLarge(limit));
    if (code != 0) return fail(std::strerror(code));
    return text;
}

namespace {

std::string tempNameFor(const std::string& name) { return "." + name + ".tmp-"; }

}  // namespace

std::string replaceFile(int folderFd, const std::string& name, const std::vector<std::string_view>& parts) {
    const std::string temp = tempNameFor(name) + std::to_string(::getpid());
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(folderFd, temp.c_str(), kFlags, 0600);
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier process of the same number that was killed mid-write.
        ::unlinkat(folderFd, temp.c_str(), 0);
        fd = ::openat(folderFd, temp.c_str(), kFlags, 0600);
    }
    if (fd < 0) return std::strerror(errno);
    int fault = 0;
    for (std::size_t part = 0, done = 0; part < parts.size() && fault == 0;) {
        if (done == parts[part].size()) {
            ++part;
            done = 0;
            continue;
        }
        const ssize_t n = ::write(fd, parts[part].data() + done, parts[part].size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fault = n < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(n);
    }
    if (fault == 0 && ::fdatasync(fd) != 0) fault = errno;
    if (::close(fd) != 0 && fault == 0) fault = errno;
    if (fault == 0 && ::renameat(folderFd, temp.c_str(), folderFd, name.c_str()) != 0) fault = errno;
    if (fault != 0) {
        ::unlinkat(folderFd, temp.c_str(), 0);
        return std::strerror(fault);
    }
    ::fsync(folderFd);  // the new name survives a crash as well as the contents
    return "";
}

int renameNoReplace(int folderFd, const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // A browser page: one thread and a file system of its own, so nothing writes the
    // folder between the look and the move (and its file system has no hard links).
    struct stat taken {};
    if (::fstatat(folderFd, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(folderFd, from.c_str(), folderFd, to.c_str());
#else
    int rc = ::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system that cannot rename without replacing: a new link is just as exclusive.
        rc = ::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0);
        if (rc == 0) ::unlinkat(folderFd, from.c_str(), 0);
    }
    return rc;
#endif
}

void removeStaleTemps(int folderFd, const fs::path& folder, const std::string& name) {
    const std::string prefix = tempNameFor(name);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        const std::string pid = file.size() > prefix.size() ? file.substr(prefix.size()) : "";
        if (file.compare(0, prefix.size(), prefix) != 0 || pid.empty() || pid.size() > 10 ||
            pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        if (saveTempIsLeftOver(std::stoll(pid))) ::unlinkat(folderFd, file.c_str(), 0);
    }
}

}  // namespace services
