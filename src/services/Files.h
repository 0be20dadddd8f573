#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

/// The most a reader takes of one kind of file: a larger one is refused, and the
/// message names the kind and the limit.
struct SizeLimit {
    const char* kind;      ///< "data file", "page", ...
    std::uintmax_t bytes;  ///< the largest size accepted
};

namespace limits {
inline constexpr SizeLimit kData{"data file", std::uintmax_t{1} << 20};  ///< pi.json, the ad settings
inline constexpr SizeLimit kPage{"page", std::uintmax_t{256} << 10};
inline constexpr SizeLimit kStyleSheet{"style sheet", std::uintmax_t{256} << 10};
inline constexpr SizeLimit kSpriteSheet{"sprite sheet", std::uintmax_t{1} << 20};  ///< a property list
inline constexpr SizeLimit kPicture{"picture", std::uintmax_t{16} << 20};
inline constexpr SizeLimit kSoundEffect{"sound effect", std::uintmax_t{2} << 20};  ///< decoded whole
inline constexpr SizeLimit kMusic{"music file", std::uintmax_t{16} << 20};         ///< streamed
inline constexpr SizeLimit kFont{"font", std::uintmax_t{64} << 20};
inline constexpr SizeLimit kAnyFile{"file", std::uintmax_t{256} << 20};
/// The widest and tallest picture decoded, in pixels.
inline constexpr int kPictureSide = 4096;
}  // namespace limits

/// "" when path is a regular file no larger than limit; else why it is refused, naming
/// the file, the kind and the limit ("/r/pi.json is 300 MiB, more than the 1 MiB a data
/// file may have"), or the system's reason when it cannot be looked at.
std::string sizeRefusal(const std::filesystem::path& path, SizeLimit limit);

/// Finds the game's resource files. A file is named by its bare name ("pi.json") and
/// looked up in each search path, in order, below the resources folder; a name with a
/// folder part ("data/pi.json") or an absolute path is tried as given first.
/// A missing file is reported as std::nullopt, never as a crash.
class Files {
public:
    /// The process-wide instance. Its resources folder is found on first use (see
    /// findResourceRoot) and its search paths start as the game's folders.
    static Files& shared();

    /// The game's resource folders, in lookup order: "balloon", "btn", ... "load_datas".
    static const std::vector<std::string>& gameSearchPaths();

    /// The resources folder: $MAHJONG_RESOURCES when set, else "resources" beside the
    /// executable (the build tree), else "../share/riichi-mahjong/resources" beside it
    /// (an installed game), else the source tree the program was built from.
    static std::filesystem::path findResourceRoot();

    explicit Files(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    void setRoot(std::filesystem::path root) {
        root_ = std::move(root);
        ++revision_;
    }

    /// Replaces the search paths (folders relative to the root, tried in order).
    void setSearchPaths(std::vector<std::string> paths) {
        searchPaths_ = std::move(paths);
        ++revision_;
    }
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    /// Where a name is looked for when no search path holds it: absolute paths tried in
    /// order (used to map a font the game names to one installed on the system).
    void setFallbacks(const std::string& name, std::vector<std::filesystem::path> candidates);

    /// Changes with every change of the root, the search paths or the fallbacks, so that a
    /// caller may remember where names were found until then.
    std::uint64_t revision() const { return revision_; }

    /// The full path of a regular file of that name, or nullopt when none is found.
    std::optional<std::filesystem::path> fullPathFor(const std::string& name) const;

    /// The whole file as text, or nullopt when it is missing or unreadable.
    std::optional<std::string> readText(const std::string& name) const;
    /// The same, with the reason for a nullopt in *error: "not found in <root>" for a
    /// missing file, "<path> cannot be read: <why>" for one that is there but unreadable.
    std::optional<std::string> readText(const std::string& name, std::string* error,
                                        SizeLimit limit = limits::kAnyFile) const;

private:
    std::filesystem::path root_;
    std::vector<std::string> searchPaths_;
    std::uint64_t revision_ = 0;
    std::vector<std::pair<std::string, std::vector<std::filesystem::path>>> fallbacks_;
};

/// Reads a whole file as bytes; nullopt when it cannot be opened or read, or holds more
/// than limit (a device such as /dev/zero is read no further), with the reason in
/// *error when error is not null.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error = nullptr,
                                         SizeLimit limit = limits::kAnyFile);

/// Replaces the file `name` in the open folder folderFd by one holding parts, one after
/// another, so that a kill at any moment leaves the old file or the new one, never a part:
/// written to a temporary file of this process's own (".<name>.tmp-<pid>", made afresh,
/// never through a link), synced, renamed over name, and the folder synced. "" when done,
/// else the system's reason (the old file is then left as it was).
std::string replaceFile(int folderFd, const std::string& name, const std::vector<std::string_view>& parts);

/// Renames `from` to `to` in the open folder folderFd, never replacing anything already
/// named `to`: 0 when done, else -1 with errno set (EEXIST when the name is taken).
int renameNoReplace(int folderFd, const std::string& from, const std::string& to);

/// Removes the temporary files replaceFile left for name in folder when a process that
/// no longer runs was killed mid-write.
void removeStaleTemps(int folderFd, const std::filesystem::path& folder, const std::string& name);

}  // namespace services
