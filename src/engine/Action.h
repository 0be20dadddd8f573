#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

/// A timed change of a node, run with Node::run. Durations are in seconds.
///
/// step(dt) advances the action and hands back the part of dt it did not need (non-zero
/// only when it finished inside this step), so a sequence passes the rest of a frame on to
/// its next step and keeps exact timing at any frame rate. The last step of a timed action
/// sets its end value exactly.
class Action {
public:
    virtual ~Action() = default;
    /// Binds the action to its node and puts it back at its start.
    virtual void startWithTarget(Node* target);
    /// Advances by dt seconds; returns the unused part of dt.
    virtual float step(float dt) = 0;
    virtual bool isDone() const { return done_; }
    /// A fresh copy, not started, to run on another node.
    virtual ActionPtr clone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Engine internals: an action stopped by its node does nothing more.
    void markStopped() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    /// The node running this action (null when it runs nowhere). An action runs on one
    /// node at a time: Node::run refuses it elsewhere until it has ended or been stopped.
    Node* runningOn() const { return owner_; }

protected:
    Node* target_ = nullptr;
    bool done_ = false;

private:
    friend class Node;
    int tag_ = -1;
    bool stopped_ = false;
    Node* owner_ = nullptr;
};

/// An action spread over a duration: update(t) is called with t from 0 to exactly 1.
class TimedAction : public Action {
public:
    explicit TimedAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    /// Shows progress t (0 at the start, 1 at the end; an easing may go beyond).
    virtual void update(float t) = 0;
    float getDuration() const { return duration_; }

protected:
    float duration_;
    float elapsed_ = 0;
};

/// Waits.
class Delay final : public TimedAction {
public:
    static std::shared_ptr<Delay> create(float seconds) { return std::make_shared<Delay>(seconds); }
    explicit Delay(float seconds) : TimedAction(seconds) {}
    void update(float) override {}
    ActionPtr clone() const override { return create(duration_); }
};

/// Moves the node's position to a point.
class MoveTo : public TimedAction {
public:
    static std::shared_ptr<MoveTo> create(float seconds, Vec2 to) { return std::make_shared<MoveTo>(seconds, to); }
    MoveTo(float seconds, Vec2 to) : TimedAction(seconds), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

protected:
    Vec2 from_;
    Vec2 to_;
};

/// Moves the node by an offset from where it is when the action starts.
class MoveBy final : public MoveTo {
public:
    static std::shared_ptr<MoveBy> create(float seconds, Vec2 by) { return std::make_shared<MoveBy>(seconds, by); }
    MoveBy(float seconds, Vec2 by) : MoveTo(seconds, by), by_(by) {}
    void startWithTarget(Node* target) override;
    ActionPtr clone() const override { return create(duration_, by_); }

private:
    Vec2 by_;
};

/// Scales the node to a scale (x and y).
class ScaleTo final : public TimedAction {
public:
    static std::shared_ptr<ScaleTo> create(float seconds, float s) { return std::make_shared<ScaleTo>(seconds, s, s); }
    static std::shared_ptr<ScaleTo> create(float seconds, float sx, float sy) {
        return std::make_shared<ScaleTo>(seconds, sx, sy);
    }
    ScaleTo(float seconds, float sx, float sy) : TimedAction(seconds), toX_(sx), toY_(sy) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, toX_, toY_); }

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

/// Fades the node's opacity to a value (0..255) from where it is.
class FadeTo : public TimedAction {
public:
    static std::shared_ptr<FadeTo> create(float seconds, int opacity) {
        return std::make_shared<FadeTo>(seconds, opacity);
    }
    FadeTo(float seconds, int opacity) : TimedAction(seconds), to_(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

private:
    int from_ = 255;
    int to_;
};

/// Fades to full opacity / to nothing.
struct FadeIn {
    static std::shared_ptr<FadeTo> create(float seconds) { return FadeTo::create(seconds, 255); }
};
struct FadeOut {
    static std::shared_ptr<FadeTo> create(float seconds) { return FadeTo::create(seconds, 0); }
};

/// Shows a sprite's pictures one after the other, perFrame seconds each. Image files
/// that are missing are left out. The target must be a Sprite (anything else: nothing).
class FrameAnimation final : public TimedAction {
public:
    static std::shared_ptr<FrameAnimation> create(std::vector<std::string> files, float perFrame);
    FrameAnimation(std::vector<std::string> files, float perFrame);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(files_, perFrame_); }

private:
    std::vector<std::string> files_;
    float perFrame_;
    int shown_ = -1;
};

/// The easing curves, each a plain function with f(0) = 0 and f(1) = 1 exactly. "In"
/// starts slowly, "Out" ends slowly, "InOut" does both; Back overshoots a little,
/// Elastic springs past the end and wobbles back, Bounce lands like a dropped ball.
enum class Curve {
    Linear,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    SineIn, SineOut, SineInOut,
    ExpoIn, ExpoOut,
    BackIn, BackOut, BackInOut,
    ElasticOut,
    BounceOut,
};
inline constexpr int kCurveCount = static_cast<int>(Curve::BounceOut) + 1;

namespace ease {
using Function = float (*)(float);
/// The function of a curve (the table every Eased action reads).
Function function(Curve curve);
inline float apply(Curve curve, float t) { return function(curve)(t); }
float backOut(float t);
/// Elastic out with its period in units of the duration (0.3 is the curve's own).
float elasticOut(float t, float period);
}  // namespace ease

/// Runs a timed action along an easing curve: Eased::create(MoveTo::create(...), Curve::QuadOut).
class Eased : public TimedAction {
public:
    static std::shared_ptr<Eased> create(std::shared_ptr<TimedAction> inner, Curve curve) {
        return std::make_shared<Eased>(std::move(inner), curve);
    }
    Eased(std::shared_ptr<TimedAction> inner, Curve curve)
        : TimedAction(inner ? inner->getDuration() : 0), inner_(std::move(inner)), curve_(curve) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    virtual float ease(float t) const { return ease::apply(curve_, t); }
    ActionPtr clone() const override;
    Curve curve() const { return curve_; }

protected:
    std::shared_ptr<TimedAction> inner_;
    Curve curve_;
};

/// Overshoots a little, then settles (the balloons, the result stamp's pop).
class BackOutEase final : public Eased {
public:
    static std::shared_ptr<BackOutEase> create(std::shared_ptr<TimedAction> inner) {
        return std::make_shared<BackOutEase>(std::move(inner));
    }
    explicit BackOutEase(std::shared_ptr<TimedAction> inner) : Eased(std::move(inner), Curve::BackOut) {}
    ActionPtr clone() const override;
};

/// Springs past the end and wobbles back; period in units of the duration (0.3 is usual).
class ElasticOutEase final : public Eased {
public:
    static std::shared_ptr<ElasticOutEase> create(std::shared_ptr<TimedAction> inner, float period = 0.3f) {
        return std::make_shared<ElasticOutEase>(std::move(inner), period);
    }
    ElasticOutEase(std::shared_ptr<TimedAction> inner, float period)
        : Eased(std::move(inner), Curve::ElasticOut), period_(period) {}
    float ease(float t) const override { return ease::elasticOut(t, period_); }
    ActionPtr clone() const override;

private:
    float period_;
};

/// Turns the node to an angle in degrees (clockwise), straight from where it is: from 350
/// to 10 it turns back through 340 degrees; give 370 to turn forward through 20.
class RotateTo : public TimedAction {
public:
    static std::shared_ptr<RotateTo> create(float seconds, float degrees) {
        return std::make_shared<RotateTo>(seconds, degrees);
    }
    RotateTo(float seconds, float degrees) : TimedAction(seconds), to_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

protected:
    float from_ = 0;
    float to_;
};

/// Turns the node by an angle in degrees (clockwise) from where it is when it starts.
class RotateBy final : public RotateTo {
public:
    static std::shared_ptr<RotateBy> create(float seconds, float degrees) {
        return std::make_shared<RotateBy>(seconds, degrees);
    }
    RotateBy(float seconds, float degrees) : RotateTo(seconds, degrees), by_(degrees) {}
    void startWithTarget(Node* target) override;
    ActionPtr clone() const override { return create(duration_, by_); }

private:
    float by_;
};

/// Tints the node's colour to a colour from where it is.
class TintTo final : public TimedAction {
public:
    static std::shared_ptr<TintTo> create(float seconds, Color3B color) {
        return std::make_shared<TintTo>(seconds, color);
    }
    TintTo(float seconds, Color3B color) : TimedAction(seconds), to_(color) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

private:
    Color3B from_;
    Color3B to_;
};

/// A number going from one value to another over a duration, handed to a function at
/// every step (the score count-up, the wall counter). The last step hands exactly `to`.
/// The function may remove the node or stop its actions.
class ValueTween final : public TimedAction {
public:
    static std::shared_ptr<ValueTween> create(float seconds, float from, float to, std::function<void(float)> onValue) {
        return std::make_shared<ValueTween>(seconds, from, to, std::move(onValue));
    }
    ValueTween(float seconds, float from, float to, std::function<void(float)> onValue)
        : TimedAction(seconds), from_(from), to_(to), onValue_(std::move(onValue)) {}
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, from_, to_, onValue_); }

private:
    float from_, to_;
    std::function<void(float)> onValue_;
};

/// Shows / hides the node at once.
class Show final : public Action {
public:
    static std::shared_ptr<Show> create() { return std::make_shared<Show>(); }
    float step(float dt) override;
    ActionPtr clone() const override { return create(); }
};
class Hide final : public Action {
public:
    static std::shared_ptr<Hide> create() { return std::make_shared<Hide>(); }
    float step(float dt) override;
    ActionPtr clone() const override { return create(); }
};

/// Calls a function once. The function may remove the node or stop its actions.
class Call final : public Action {
public:
    static std::shared_ptr<Call> create(std::function<void()> fn) { return std::make_shared<Call>(std::move(fn)); }
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    float step(float dt) override;
    ActionPtr clone() const override { return create(fn_); }

private:
    std::function<void()> fn_;
};

/// Removes the node from its parent (it is released when the frame ends).
class RemoveFromParent final : public Action {
public:
    static std::shared_ptr<RemoveFromParent> create() { return std::make_shared<RemoveFromParent>(); }
    float step(float dt) override;
    ActionPtr clone() const override { return create(); }
};

/// Runs actions one after the other.
class Sequence final : public Action {
public:
    static std::shared_ptr<Sequence> create(std::vector<ActionPtr> actions);
    template <class... A>
    static std::shared_ptr<Sequence> create(A... actions) {
        return create(std::vector<ActionPtr>{ActionPtr(std::move(actions))...});
    }
    explicit Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {}
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    ActionPtr clone() const override;

private:
    std::vector<ActionPtr> actions_;
    std::size_t current_ = 0;
};

/// Runs actions side by side; done when the longest is.
class Spawn final : public Action {
public:
    static std::shared_ptr<Spawn> create(std::vector<ActionPtr> actions);
    template <class... A>
    static std::shared_ptr<Spawn> create(A... actions) {
        return create(std::vector<ActionPtr>{ActionPtr(std::move(actions))...});
    }
    explicit Spawn(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {}
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    ActionPtr clone() const override;

private:
    std::vector<ActionPtr> actions_;
};

/// Restarts an action each time it ends, until stopped. Never done.
class RepeatForever final : public Action {
public:
    static std::shared_ptr<RepeatForever> create(ActionPtr inner) { return std::make_shared<RepeatForever>(std::move(inner)); }
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    ActionPtr clone() const override { return create(inner_ ? inner_->clone() : nullptr); }

private:
    ActionPtr inner_;
};

/// Runs an action on another node, from within this node's sequence. When the other node
/// has been released, the action ends at once.
class AimedAction final : public Action {
public:
    static std::shared_ptr<AimedAction> create(Node* other, ActionPtr action) {
        return std::make_shared<AimedAction>(other, std::move(action));
    }
    AimedAction(Node* other, ActionPtr action);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    ActionPtr clone() const override { return create(other_.get(), action_ ? action_->clone() : nullptr); }

private:
    NodeRef other_;
    ActionPtr action_;
};

}  // namespace engine
