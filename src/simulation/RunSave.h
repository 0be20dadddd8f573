#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "model/MatchSave.h"
#include "services/Random.h"

// What a simulation keeps in its data folder so that a run killed at any moment can be
// taken up again by --resume and still leave the logs an uninterrupted run leaves: the
// unfinished match (model::MatchSaveFile, its note naming the seed and the match), and
// a record that the run has played every match. The rules-only and the views' runs
// share it.
namespace simulation {

struct Options;

/// The note a run's saved match carries: "simulation seed 7 match 3".
std::string saveNote(std::uint32_t seed, int match);

/// The match number of a saved match of a run of this seed; 0 when it is another's.
int savedMatchOf(const std::string& note, std::uint32_t seed);

/// Whether folder already holds a log of exactly these bytes: the log of a match that was
/// written before the run was killed, and before its save gave way to the next match's.
/// (A temporary file of a log killed before it was renamed into place does not count.)
bool holdsLog(const std::filesystem::path& folder, const std::string& bytes);

/// The record a run leaves in its data folder once it has played every match, so that a
/// run killed after its last save went away is not played again by --resume:
/// "simulation.finished", naming the seed and the matches.
class RunRecord {
public:
    RunRecord(const std::filesystem::path& folder, std::uint32_t seed, int first, int last);
    ~RunRecord();
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    /// Whether the folder holds this run's record.
    bool present() const;
    /// "" when written, else why not.
    std::string write() const;
    void remove() const;

private:
    std::filesystem::path folder_;
    std::string text_;
    int fd_;
};

/// The saved match a resumed run continues, and its random source.
struct Resumed {
    model::SavedMatch saved;
    std::unique_ptr<services::RandomSource> random;
    int match = 0;
};

/// The match saved in file when it is one of this run's matches (firstMatch and the
/// options' count); nullopt, the save set aside saying why, when there is none it can
/// take up.
std::optional<Resumed> savedMatch(model::MatchSaveFile& file, const Options& options, int firstMatch);

}  // namespace simulation
