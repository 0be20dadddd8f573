/*
 * Chains a delay and a call into one sequence; nothing runs until a node runs the sequence.
 */
#include "engine/DelayCall.h"

namespace Common {

engine::ActionPtr delayCallFunc(std::function<void()> action) { return delayCallFunc(std::move(action), 2.0f); }

engine::ActionPtr delayCallFunc(std::function<void()> action, float seconds) {
    return engine::Sequence::create(engine::Delay::create(seconds), engine::Call::create(std::move(action)));
}

}  // namespace Common
