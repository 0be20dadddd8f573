#pragma once

#include <memory>

#include "match/MatchScreens.h"

namespace engine {
class Scene;
}

namespace Shell {

/// The screens the match shows around the table: the header bar (its standings and its
/// settings panel, whose retry leads back to the title), the yaku list, the hand result,
/// the score change, the draw banner and the final standings.
std::shared_ptr<MatchScreens> makeGameScreens();

/// A new match scene on those screens; leaving its final standings, or retry, leads to
/// the title. The table state is set to a match's start first.
engine::Scene* makeMatchScene();

/// The game's own makers for Shell::setScreens: makeMatchScene for start, the records
/// screen for the title's records button.
void installGameScreens();

}  // namespace Shell
