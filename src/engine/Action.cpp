#include "engine/Action.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Sprite.h"

namespace engine {

namespace {

// Frame times add up in floats (60 × 1/60 is a hair under 1): treat a hair as arrived.
constexpr float kTimeEpsilon = 1e-5f;

float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void TimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

float TimedAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        const float left = std::max(0.0f, elapsed_ - duration_);
        done_ = true;
        update(1.0f);
        return left;
    }
    update(elapsed_ / duration_);
    return 0.0f;
}

void MoveTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_ != nullptr) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    to_ = from_ + by_;
}

void ScaleTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_ != nullptr) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

void FadeTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_ == nullptr) return;
    const float v = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

std::shared_ptr<FrameAnimation> FrameAnimation::create(std::vector<std::string> files, float perFrame) {
    return std::make_shared<FrameAnimation>(std::move(files), perFrame);
}

FrameAnimation::FrameAnimation(std::vector<std::string> files, float perFrame)
    : TimedAction(perFrame * static_cast<float>(files.size())), files_(std::move(files)), perFrame_(perFrame) {}

void FrameAnimation::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    shown_ = -1;
}

void FrameAnimation::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite == nullptr || files_.empty()) return;
    const int n = static_cast<int>(files_.size());
    const int index = std::clamp(static_cast<int>(t * static_cast<float>(n)), 0, n - 1);
    if (index == shown_) return;
    shown_ = index;
    sprite->setTexture(files_[static_cast<std::size_t>(index)]);
}

namespace ease {

float backOut(float t) {
    if (t >= 1.0f) return 1.0f;
    constexpr float s = 1.70158f;
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}

float elasticOut(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    if (period <= 0.0f) period = 0.3f;
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * std::numbers::pi_v<float> / period) + 1.0f;
}

}  // namespace ease

void Eased::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void Eased::update(float t) {
    if (inner_) inner_->update(ease(t));
}

ActionPtr BackOutEase::clone() const {
    return create(inner_ ? std::static_pointer_cast<TimedAction>(inner_->clone()) : nullptr);
}

ActionPtr ElasticOutEase::clone() const {
    return create(inner_ ? std::static_pointer_cast<TimedAction>(inner_->clone()) : nullptr, period_);
}

float Call::step(float dt) {
    if (done_) return dt;
    done_ = true;
    if (fn_) fn_();
    return dt;
}

float RemoveFromParent::step(float dt) {
    if (done_) return dt;
    done_ = true;
    if (target_ != nullptr) target_->removeFromParent();
    return dt;
}

std::shared_ptr<Sequence> Sequence::create(std::vector<ActionPtr> actions) {
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return std::make_shared<Sequence>(std::move(actions));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    if (done_) return dt;
    while (current_ < actions_.size()) {
        if (isStopped()) return 0.0f;  // a call inside stopped this sequence
        Action& action = *actions_[current_];
        dt = action.step(dt);
        if (!action.isDone()) return 0.0f;
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    done_ = true;
    return dt;
}

ActionPtr Sequence::clone() const {
    std::vector<ActionPtr> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

std::shared_ptr<Spawn> Spawn::create(std::vector<ActionPtr> actions) {
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return std::make_shared<Spawn>(std::move(actions));
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
}

float Spawn::step(float dt) {
    if (done_) return dt;
    float left = dt;
    bool allDone = true;
    for (auto& a : actions_) {
        if (isStopped()) return 0.0f;
        if (a->isDone()) continue;
        left = std::min(left, a->step(dt));
        allDone = allDone && a->isDone();
    }
    if (!allDone) return 0.0f;
    done_ = true;
    return left;
}

ActionPtr Spawn::clone() const {
    std::vector<ActionPtr> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    if (!inner_) return 0.0f;
    // Carry the rest of the frame into the next round. A round that takes no time (only
    // calls) runs once per frame rather than looping without end.
    for (int rounds = 0; rounds < 1000 && !isStopped(); ++rounds) {
        const float left = inner_->step(dt);
        if (!inner_->isDone()) break;
        inner_->startWithTarget(target_);
        if (left <= 0.0f || left >= dt) break;
        dt = left;
    }
    return 0.0f;
}

AimedAction::AimedAction(Node* other, ActionPtr action) : action_(std::move(action)) {
    if (other != nullptr) other_ = other->ref();
}

void AimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (Node* other = other_.get(); other != nullptr && action_) action_->startWithTarget(other);
}

float AimedAction::step(float dt) {
    if (done_) return dt;
    if (other_.get() == nullptr || !action_) {
        done_ = true;
        return dt;
    }
    const float left = action_->step(dt);
    if (action_->isDone()) done_ = true;
    return done_ ? left : 0.0f;
}

}  // namespace engine
