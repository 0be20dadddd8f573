#pragma once

#include <functional>

#include "engine/Action.h"

namespace Common {

/// A timed sequence that waits 2 seconds on the engine's clock, then runs action. Run it
/// on the node whose lifetime the call belongs to (the match layer, a panel): when that
/// node is removed the pending call goes with it, so it never reaches a destroyed scene.
engine::ActionPtr delayCallFunc(std::function<void()> action);

/// The same with the given delay in seconds.
engine::ActionPtr delayCallFunc(std::function<void()> action, float seconds);

}  // namespace Common
