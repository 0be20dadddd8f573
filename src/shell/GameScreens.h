#pragma once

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
/// state is set to a match's start first.
engine::Scene* makeMatchScene();

/// The game's own makers for Shell::setScreens: makeMatchScene for start, the records
/// screen for the title's records button.
void installGameScreens();

}  // namespace Shell
