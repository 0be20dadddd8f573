#include "engine/DelayCall.h"

#include "engine/Action.h"
#include "engine/Director.h"

namespace Common {

void delayCallFunc(std::function<void()> action, float seconds) {
    engine::Director& director = engine::Director::shared();
    engine::Node* owner = director.getRunningScene();
    if (owner == nullptr) owner = director.systemNode();
    delayCallFunc(std::move(action), seconds, owner);
}

void delayCallFunc(std::function<void()> action, float seconds, engine::Node* owner) {
    if (owner == nullptr || !action) return;
    owner->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                              engine::CallFunc::create(std::move(action))));
}

}  // namespace Common
