#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/MatchSave.h"
#include "seat/SeatLevel.h"

namespace engine {
class Scene;
}

namespace Shell {

/// The name of the header's standings view (a score screen showing the standings as they
/// are), which a player may close at any time, unlike the score screen after a hand.
inline constexpr const char* kHeaderStandingsName = "header_standings";

/// A new match scene with the match's own result screens and, around them, the header
/// bar (its standings and its settings panel, whose retry leads back to the title) and
/// the yaku list; leaving its final standings, or retry, leads to the title. The table
/// state is set to a match's start first. The match is kept in the data folder after
/// every action (a new one replaces the kept one with its first action); with resume,
/// the scene continues that kept match instead, at the level it was played at.
engine::Scene* makeMatchScene(std::optional<model::SavedMatch> resume = std::nullopt);

/// The folder the player's unfinished match is kept in: that of the store the play
/// records go to (the settings store), so the two stay together.
std::filesystem::path matchSaveFolder();

/// The unfinished match kept in the data folder, when the game can take it up: one that
/// cannot be read, that another program kept (its note is not the game's), or whose
/// hands do not replay, is said once on standard error and set aside as
/// "match.save.broken-N". nullopt when none is left to continue.
std::optional<model::SavedMatch> keptMatch();

/// The note the game keeps its matches with, naming the computer seats' level
/// ("game cpu strong"), and the level a note names (nullopt: not the game's note).
std::string gameSaveNote(SeatLevel::Level level);
std::optional<SeatLevel::Level> levelOfGameSave(const std::string& note);

/// The game's own makers for Shell::setScreens: makeMatchScene for start and continue,
/// keptMatch for the title's continue, the records screen for its records button.
void installGameScreens();

}  // namespace Shell
