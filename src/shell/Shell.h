#pragma once

#include <functional>
#include <optional>

#include "model/MatchSave.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// Where the game's scenes lead: the title's start button to a new match, the match's
/// way out (its final standings, the settings panel's retry) back to the title. The app's
/// main sets the makers once at start-up; tests put in their own.
namespace Shell {

struct Screens {
    /// A new match scene, its way out leading to goToTitle. Null makes start do nothing.
    std::function<engine::Scene*()> match;
    /// The records screen the title's records button opens (a full-screen panel that
    /// dims what is beneath itself, positioned by its centre). Null: the button only
    /// plays its tap.
    std::function<engine::Node*()> records;
    /// The unfinished match kept in the data folder, when it is one the game can take up;
    /// one it cannot is set aside, saying why once. Null: the title offers no continue.
    std::function<std::optional<model::SavedMatch>()> keptMatch;
    /// A match scene continuing the kept match, its way out leading to goToTitle.
    std::function<engine::Scene*(model::SavedMatch)> resumedMatch;
};

void setScreens(Screens screens);
const Screens& screens();

/// Replaces the running scene with a new match, without a transition.
void startMatch();
/// Replaces the running scene with the kept match continued, without a transition.
void resumeMatch(model::SavedMatch saved);
/// Replaces the running scene with a new title scene, without a transition.
void goToTitle();

}  // namespace Shell
