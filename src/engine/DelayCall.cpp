#include "engine/DelayCall.h"

#include "engine/Action.h"
#include "engine/App.h"

namespace Common {

void delayCallFunc(std::function<void()> action, float seconds) {
    engine::App& app = engine::App::shared();
    engine::Node* owner = app.currentScene();
    if (owner == nullptr) owner = app.systemNode();
    delayCallFunc(std::move(action), seconds, owner);
}

void delayCallFunc(std::function<void()> action, float seconds, engine::Node* owner) {
    if (owner == nullptr || !action) return;
    owner->run(engine::Sequence::create(engine::Delay::create(seconds),
                                              engine::Call::create(std::move(action))));
}

}  // namespace Common
