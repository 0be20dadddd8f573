#pragma once

#include <memory>

#include "match/MatchScreens.h"

namespace engine {
class Scene;
}

namespace Shell {

/// The screens the match shows around the table: the header bar (standings and
/// settings), the settings panel with its retry back to the title, the yaku list, and
/// the result screens.
std::shared_ptr<MatchScreens> makeGameScreens();

/// A new match scene on those screens; leaving its final standings, or retry, leads to
/// the title. The table state is set to a match's start first.
engine::Scene* makeMatchScene();

/// The game's own makers for Shell::setScreens: makeMatchScene for start.
void installGameScreens();

}  // namespace Shell
