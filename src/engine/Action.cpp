/*
 * Runs timed changes on nodes by turning frame time into progress and progress into node state. A
 * timed action adds up dt, maps it to t and calls update(t), which blends between a start value
 * read from the node in startWithTarget and the end value. Starting must therefore come before
 * stepping, and overrides call their base start first. Sequences, spawns and repeats drive their
 * children through the same step contract and pass leftover time along. Eased wrappers keep their
 * own clock and call the inner action's update directly with a curved t.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Sprite.h"

namespace engine {

namespace {

// Frame times add up in floats (60 × 1/60 is a hair under 1): treat a hair as arrived.
constexpr float kTimeEpsilon = 1e-5f;

// Returns b itself at t == 1 because a + (b - a) can round to a neighbouring float. Values of t
// outside 0..1 extrapolate, which the back and elastic curves need for their overshoot.
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

}  // namespace

// Clears done_ but leaves the stopped flag and the tag as they were.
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
    // A zero duration ends here on its first step, so the division below never sees zero.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // With a duration of 0.5, 0.48 already elapsed and dt 0.05, this gives 0.03. The max
        // covers an arrival inside the epsilon, where the difference is slightly negative.
        const float left = std::max(0.0f, elapsed_ - duration_);
        // Set before update, so a callback run from update already sees the action as done.
        done_ = true;
        update(1.0f);
        return left;
    }
    update(elapsed_ / duration_);
    return 0.0f;
}

void MoveTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Read at start rather than at construction, so a move later in a sequence begins where the
    // earlier ones left the node. The target must not be null here.
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_ != nullptr) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // Worked out again on each start, after from_ is read: repeated with by_ (5, 0) from x = 10,
    // it ends at 15, then at 20. Until the first start, to_ merely holds the offset.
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
    // An overshooting curve can leave the byte range: fading 0 to 255 at t = 1.2 gives 306, which
    // the cast alone would wrap to 50.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

std::shared_ptr<FrameAnimation> FrameAnimation::create(std::vector<std::string> files, float perFrame) {
    return std::make_shared<FrameAnimation>(std::move(files), perFrame);
}

// The base is initialised first, so files.size() is read before the list is moved away. Four files
// at 0.1 seconds give a duration of 0.4.
FrameAnimation::FrameAnimation(std::vector<std::string> files, float perFrame)
    : TimedAction(perFrame * static_cast<float>(files.size())), files_(std::move(files)), perFrame_(perFrame) {}

void FrameAnimation::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Matches no index, so the first update after a restart sets its picture even if that index
    // was the last one shown.
    shown_ = -1;
}

void FrameAnimation::update(float t) {
    // The cast also yields null for a null target, so one check covers both cases.
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite == nullptr || files_.empty()) return;
    const int n = static_cast<int>(files_.size());
    // With 4 files, t = 0.6 gives 2.4 and so index 2. At t = 1 the product is 4, one past the end,
    // and the clamp brings it back to 3.
    const int index = std::clamp(static_cast<int>(t * static_cast<float>(n)), 0, n - 1);
    if (index == shown_) return;
    shown_ = index;
    sprite->setTexture(files_[static_cast<std::size_t>(index)]);
}

namespace ease {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each curve pins its ends, so an eased action ends exactly on its value.
float pinned(float t, float v) { return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : v; }

float linear(float t) { return t; }
float quadIn(float t) { return pinned(t, t * t); }
float quadOut(float t) { return pinned(t, t * (2.0f - t)); }
// Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float quadInOut(float t) { return pinned(t, t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t)); }
float cubicIn(float t) { return pinned(t, t * t * t); }
float cubicOut(float t) { const float u = 1.0f - t; return pinned(t, 1.0f - u * u * u); }
float cubicInOut(float t) {
    const float u = 1.0f - t;
    return pinned(t, t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u);
}
float sineIn(float t) { return pinned(t, 1.0f - std::cos(t * kPi / 2.0f)); }
float sineOut(float t) { return pinned(t, std::sin(t * kPi / 2.0f)); }
float sineInOut(float t) { return pinned(t, 0.5f * (1.0f - std::cos(t * kPi))); }
// The raw power is about 0.001 at t = 0, so the pin is what makes the start exact.
float expoIn(float t) { return pinned(t, std::pow(2.0f, 10.0f * (t - 1.0f))); }
float expoOut(float t) { return pinned(t, 1.0f - std::pow(2.0f, -10.0f * t)); }
constexpr float kBack = 1.70158f;
// Dips below zero first: t = 0.5 gives about -0.088.
float backIn(float t) { return pinned(t, t * t * ((kBack + 1.0f) * t - kBack)); }
float backInOut(float t) {
    constexpr float s = kBack * 1.525f;
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return pinned(t, 0.5f * u * u * ((s + 1.0f) * u - s));
    }
    const float u = 2.0f * t - 2.0f;
    return pinned(t, 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f));
}
// Fixes the period so that the two-argument curve fits the one-argument Function signature.
float elasticOutOwn(float t) { return elasticOut(t, 0.3f); }
float bounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    float v;
    if (t < 1.0f / d) {
        v = n * t * t;
    } else if (t < 2.0f / d) {
        t -= 1.5f / d;
        v = n * t * t + 0.75f;
    } else if (t < 2.5f / d) {
        t -= 2.25f / d;
        v = n * t * t + 0.9375f;
    } else {
        t -= 2.625f / d;
        v = n * t * t + 0.984375f;
    }
    return v;
}
float bounceOutPinned(float t) { return pinned(t, bounceOut(t)); }

// In the order of Curve.
constexpr Function kCurves[kCurveCount] = {
    linear,  quadIn,  quadOut,  quadInOut, cubicIn,   cubicOut,      cubicInOut,     sineIn,   sineOut,
    sineInOut, expoIn, expoOut, backIn,    backOut,   backInOut,     elasticOutOwn,  bounceOutPinned,
};

}  // namespace

Function function(Curve curve) {
    const int i = static_cast<int>(curve);
    // A value outside the enum falls back to linear instead of reading past the table.
    return i >= 0 && i < kCurveCount ? kCurves[i] : linear;
}

float backOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    t -= 1.0f;
    // With t already shifted to -1..0, an input of 0.5 gives about 1.088, beyond the end.
    return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}

float elasticOut(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    if (period <= 0.0f) period = 0.3f;
    // A quarter period of shift makes the sine -1 at t = 0, so the curve rises from 0 without a
    // jump.
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

}  // namespace ease

void Eased::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // The inner action is started only to record its start values; its step is never called, so
    // its own elapsed time stays at zero.
    if (inner_) inner_->startWithTarget(target);
}

void Eased::update(float t) {
    if (inner_) inner_->update(ease(t));
}

namespace {
// The static cast relies on a timed action's clone() returning a timed action too; a new subclass
// must keep to that.
std::shared_ptr<TimedAction> cloneTimed(const std::shared_ptr<TimedAction>& inner) {
    return inner ? std::static_pointer_cast<TimedAction>(inner->clone()) : nullptr;
}
}  // namespace

ActionPtr Eased::clone() const { return create(cloneTimed(inner_), curve_); }
ActionPtr BackOutEase::clone() const { return create(cloneTimed(inner_)); }
ActionPtr ElasticOutEase::clone() const { return create(cloneTimed(inner_), period_); }

void RotateTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    from_ = target->getRotation();
}

void RotateTo::update(float t) {
    if (target_ != nullptr) target_->setRotation(lerp(from_, to_, t));
}

void RotateBy::startWithTarget(Node* target) {
    RotateTo::startWithTarget(target);
    // The angle is not wrapped: 350 turned by 20 ends at 370, which keeps the turn going forward.
    to_ = from_ + by_;
}

void TintTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_ == nullptr) return;
    auto channel = [t](std::uint8_t a, std::uint8_t b) {
        const float v = lerp(static_cast<float>(a), static_cast<float>(b), t);
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    target_->setColor({channel(from_.r, to_.r), channel(from_.g, to_.g), channel(from_.b, to_.b)});
}

void ValueTween::update(float t) {
    if (onValue_) onValue_(lerp(from_, to_, t));
}

float Show::step(float dt) {
    if (done_) return dt;
    done_ = true;
    if (target_ != nullptr) target_->setVisible(true);
    return dt;
}

float Hide::step(float dt) {
    if (done_) return dt;
    done_ = true;
    if (target_ != nullptr) target_->setVisible(false);
    return dt;
}

float Call::step(float dt) {
    if (done_) return dt;
    // Set before the call, so a step made from inside fn_ returns at once and cannot run it twice.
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
    // The stepping and cloning loops dereference entries unchecked, so nulls are dropped here; the
    // constructor does not filter them.
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return std::make_shared<Sequence>(std::move(actions));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    // Only the first child starts now. Each later one starts when reached, so it reads the node as
    // its predecessor left it.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    if (done_) return dt;
    while (current_ < actions_.size()) {
        if (isStopped()) return 0.0f;  // a call inside stopped this sequence
        Action& action = *actions_[current_];
        // dt becomes what the child left over, and the next child spends it in the same frame. An
        // empty sequence hands the whole dt back.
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
        // Each child gets the full dt, and the slowest one decides the remainder: leftovers of
        // 0.07 and 0.02 give 0.02.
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
        // Restarted before the checks below, so the next frame always finds a fresh round.
        inner_->startWithTarget(target_);
        // A 0.02 second round with dt 0.05 leaves 0.03, then 0.01, which the third round uses up.
        // When left equals dt, the round took no time.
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
    // target_ stays the node running this action, while the inner action is bound to the other
    // one.
    if (Node* other = other_.get(); other != nullptr && action_) action_->startWithTarget(other);
}

float AimedAction::step(float dt) {
    if (done_) return dt;
    // Checked on every step, as the other node may go away midway; the whole dt is returned so an
    // enclosing sequence moves on.
    if (other_.get() == nullptr || !action_) {
        done_ = true;
        return dt;
    }
    const float left = action_->step(dt);
    if (action_->isDone()) done_ = true;
    return done_ ? left : 0.0f;
}

}  // namespace engine
