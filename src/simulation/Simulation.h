#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "records/Enums.h"
#include "seat/SeatLevel.h"
#include "simulation/Arena.h"

class Game;

// Whole matches played by themselves through the real match scene, table views and
// screens, as fast as the machine allows: the clock is stepped, nothing is drawn. The
// human's seat is played by an autoplayer that decides through a level's policy, as a
// computer seat does, and acts through the touches and buttons a person would use.
// After every step it checks that every tile is in exactly one place, that the points
// and the sticks on the table add up, that the match state moves only along its table,
// and that the match never stands still; at the end of a match, that its log replays.
//
// The engine's app must be running (headless) before a simulation starts; it runs on
// the main thread and leaves the last match's scene running.
namespace simulation {

struct Options {
    int matches = 1;
    std::uint32_t seed = 1;
    /// One tenhou.net/6 log per match goes here; nullopt: none is written.
    std::optional<std::filesystem::path> logFolder;
    /// Seconds of match time per step.
    float frameSeconds = 0.5f;
    /// Seconds of match time in which something must happen.
    float stallSeconds = 120.0f;
    /// The data folder the unfinished match is saved in after every action (rules-only
    /// matches); nullopt: none is saved.
    std::optional<std::filesystem::path> saveFolder;
    /// Continue the match saved in saveFolder by a run of the same seed that was stopped or
    /// killed, then play the matches after it; without one, every match is played.
    bool resume = false;
    /// Asked between steps; true ends the run where it stands (a signal asked the
    /// program to stop). Empty: the run goes on to the end.
    std::function<bool()> stopRequested;
    /// The level of the three computer seats.
    SeatLevel::Level cpuLevel = SeatLevel::Level::Easy;
    /// The level of the autoplayer of the human's seat; nullopt: the computer seats' level.
    std::optional<SeatLevel::Level> humanLevel;
};

struct Summary {
    int matches = 0;
    int hands = 0;
    std::array<int, 4> wins{};  ///< by seat
    int tsumo = 0;
    int ron = 0;
    int draws = 0;
    /// Calls made, by kind (SquealType 1 pon .. 5 added kan; index 0 unused).
    std::array<int, 6> calls{};
    int riichi = 0;  ///< riichi declared: standing, or won on with the declaring tile
    std::array<long long, 4> finalPoints{};  ///< summed over the matches, by seat
    std::map<Enums::Role, int> yaku;         ///< in winning hands
    std::uint64_t frames = 0;
    double seconds = 0;         ///< wall-clock time of the run
    double slowestFrame = 0;    ///< wall-clock seconds of the slowest step
    /// The first broken invariant, naming it, the match (1-based) and the seed; "" when
    /// every check held.
    std::string failure;
    /// Why a match's log could not be written to Options::logFolder ("" when every one
    /// was); the run stops at the first.
    std::string logError;
    /// Why the match could not be saved in Options::saveFolder ("" when it was); the run
    /// stops at the first.
    std::string saveError;
    /// The run ended early because Options::stopRequested said so.
    bool stopped = false;

    double handsPerSecond() const { return seconds > 0 ? hands / seconds : 0; }
};

/// Plays the matches. Match k (1-based) draws from its own seeded source, so the same
/// seed gives the same matches, and one match can be played again alone (firstMatch).
Summary run(const Options& options, int firstMatch = 1);

/// The summary as the command prints it.
std::string format(const Summary& summary);

/// The seed of match k (1-based) of a run: each match draws from its own stream.
std::uint32_t matchSeed(std::uint32_t seed, int match);

/// Plays the matches on the rules alone: the match model driven by the seats' policies
/// (the computer seats at Options::cpuLevel, the human's at Options::humanLevel), with no scene, no views
/// and no engine; the same invariants after every action, the same logs and the same
/// summary. Needs no running app.
Summary runRulesOnly(const Options& options, int firstMatch = 1);

/// One move of an autoplayer at the easy level, from the table as it stands: presses the
/// next, close or title button of the screen on top, answers a win, call or kan panel as
/// the easy policy chooses, or discards by touch when the human may. False when there is
/// nothing to do.
bool autoplay(Game& game);

/// One match of the arena through the match scene and its views, played as the
/// simulation plays (the clock stepped, the human's seat by an autoplayer through the
/// touches and buttons, with the seat's policy): "" or why it failed. The engine's app
/// must be running.
std::string playArenaMatchWithViews(ArenaMatch& match);

}  // namespace simulation
