#pragma once

#include <functional>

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
};

void setScreens(Screens screens);
const Screens& screens();

/// Replaces the running scene with a new match, without a transition.
void startMatch();
/// Replaces the running scene with a new title scene, without a transition.
void goToTitle();

}  // namespace Shell
