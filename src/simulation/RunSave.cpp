#include "simulation/RunSave.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "services/Files.h"
#include "simulation/Simulation.h"

namespace simulation {
namespace {
constexpr const char* kRecordName = "simulation.finished";
}  // namespace

std::string saveNote(std::uint32_t seed, int match) {
    return "simulation seed " + std::to_string(seed) + " match " + std::to_string(match);
}

int savedMatchOf(const std::string& note, std::uint32_t seed) {
    unsigned long long savedSeed = 0;
    int match = 0, used = 0;
    if (std::sscanf(note.c_str(), "simulation seed %llu match %d%n", &savedSeed, &match, &used) != 2 ||
        static_cast<std::size_t>(used) != note.size() || savedSeed != seed || match < 1) {
        return 0;
    }
    return match;
}

bool holdsLog(const std::filesystem::path& folder, const std::string& bytes) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || entry.path().extension() != ".json") continue;
        std::error_code sizeError;
        if (!entry.is_regular_file(sizeError) || entry.file_size(sizeError) != bytes.size() || sizeError) continue;
        const auto text = services::readWholeFile(entry.path(), nullptr, services::SizeLimit{"log", bytes.size()});
        if (text && *text == bytes) return true;
    }
    return false;
}

RunRecord::RunRecord(const std::filesystem::path& folder, std::uint32_t seed, int first, int last)
    : folder_(folder),
      text_("simulation seed " + std::to_string(seed) + " matches " + std::to_string(first) + " to " +
            std::to_string(last) + "\n"),
      fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

RunRecord::~RunRecord() {
    if (fd_ >= 0) ::close(fd_);
}

bool RunRecord::present() const {
    const auto text = services::readWholeFile(folder_ / kRecordName, nullptr, services::SizeLimit{"run record", 256});
    return text && *text == text_;
}

std::string RunRecord::write() const {
    if (fd_ < 0) return "cannot open the data folder " + folder_.string();
    const std::string fault = services::replaceFile(fd_, kRecordName, {text_});
    return fault.empty() ? "" : "cannot write " + (folder_ / kRecordName).string() + ": " + fault;
}

void RunRecord::remove() const {
    if (fd_ >= 0 && ::unlinkat(fd_, kRecordName, 0) == 0) ::fsync(fd_);
}

std::optional<Resumed> savedMatch(model::MatchSaveFile& file, const Options& options, int firstMatch) {
    model::DecodedSave decoded = file.load();
    if (!decoded.match) return std::nullopt;
    Resumed resumed;
    resumed.match = savedMatchOf(decoded.match->note, options.seed);
    if (resumed.match < firstMatch || resumed.match >= firstMatch + options.matches) {
        file.setAside("it is not a match of this run (\"" + decoded.match->note + "\", this run: seed " +
                      std::to_string(options.seed) + ", matches " + std::to_string(firstMatch) + " to " +
                      std::to_string(firstMatch + options.matches - 1) + ")");
        return std::nullopt;
    }
    resumed.random = services::sourceFromState(decoded.match->randomState);
    if (!resumed.random) {
        file.setAside("its random state is not one this game writes");
        return std::nullopt;
    }
    resumed.saved = std::move(*decoded.match);
    return resumed;
}

}  // namespace simulation
