#pragma once

#include <functional>

namespace engine {
class Node;
}

namespace Common {

/// Runs action after a delay (2 s by default), on the engine's clock: a timed sequence on
/// the running scene, so a pending call is dropped when its scene is replaced. With no
/// running scene it waits on the app's own node.
void delayCallFunc(std::function<void()> action, float seconds = 2.0f);

/// The same, tied to owner: the call is dropped when owner is removed or released.
void delayCallFunc(std::function<void()> action, float seconds, engine::Node* owner);

}  // namespace Common
