/*
 * Turns touches and the mouse wheel into button presses, on/off switches, menu choices and a
 * scrolling list. Buttons, menus and scroll views register a touch listener on construction; its
 * handlers only change state, and drawing later picks the picture from that state. A toggle builds
 * on the button's phases, while a menu tracks one touch on behalf of its items, which have no
 * listener of their own. The scroll view keeps its children in one inner container and moves that:
 * dragging measures a speed, and update() carries it on as a glide after the finger lifts. Hit
 * tests share one rule, hitsNode.
 */
#include "engine/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/App.h"

namespace engine {

namespace {

// Inside the box of a node that covers some area (a node scaled to 0 covers none).
bool insideBox(const Node* node, Vec2 world) {
    // The point is taken back into the node's own units, so the plain rectangle test also holds
    // for a rotated or scaled node.
    const Affine toWorld = node->nodeToWorldTransform();
    if (!toWorld.isInvertible()) return false;
    const Size s = node->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(toWorld.inverse().apply(world));
}

// Inside the node's box, and inside the box of every clipping ancestor.
bool hitsNode(const Node* node, Vec2 world) {
    if (!insideBox(node, world)) return false;
    // A child scrolled out of a clipping ancestor keeps its place and box, so without this walk it
    // could still be pressed where nothing of it shows.
    for (const Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        if (p->clipsChildren() && !insideBox(p, world)) return false;
    }
    return true;
}

}  // namespace

// --- Button -------------------------------------------------------------------------------

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
    setOpacityCascades(true);
    TouchListener l;
    l.swallow = true;
    // Returning false leaves the touch unclaimed, so a disabled button does not take presses.
    l.onBegan = [this](const Touch& t) {
        if (!enabled_ || !hitTest(t.location)) return false;
        highlighted_ = true;
        if (callback_) callback_(this, TouchPhase::Began);
        return true;
    };
    l.onMoved = [this](const Touch& t) {
        // Sliding off drops the pressed look and sliding back restores it; the press itself goes
        // on until the finger lifts.
        highlighted_ = enabled_ && hitTest(t.location);
        if (callback_) callback_(this, TouchPhase::Moved);
    };
    // Where the finger lifts decides the outcome: inside the button is Ended, a click, and outside
    // is Cancelled. A button disabled during the press reports neither here.
    l.onEnded = [this](const Touch& t) {
        highlighted_ = false;
        if (!enabled_) return;
        if (callback_) callback_(this, hitTest(t.location) ? TouchPhase::Ended : TouchPhase::Cancelled);
    };
    l.onCancelled = [this](const Touch&) {
        highlighted_ = false;
        if (callback_) callback_(this, TouchPhase::Cancelled);
    };
    listener_ = addTouchListener(std::move(l));
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    // Checked before the node is made, so a missing normal picture gives null and leaves no
    // half-built button behind.
    if (!frameForPicture(normal).texture) return nullptr;
    auto* button = makeNode<Button>();
    button->loadTextures(normal, pressed, disabled);
    return button;
}

// An empty name gives a frame without a texture, which draw() takes as "use the normal picture".
// The size comes from the normal picture alone, so pressing or disabling never resizes the button.
void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    normal_ = frameForPicture(normal);
    pressed_ = pressed.empty() ? SpriteFrame{} : frameForPicture(pressed);
    disabled_ = disabled.empty() ? SpriteFrame{} : frameForPicture(disabled);
    if (normal_.texture) setContentSize(normal_.originalSize);
}

bool Button::hitTest(Vec2 world) const { return isVisibleInTree() && hitsNode(this, world); }

void Button::draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) {
    const SpriteFrame* frame = &normal_;
    if (!enabled_ && disabled_.texture) frame = &disabled_;
    if (enabled_ && highlighted_ && pressed_.texture) frame = &pressed_;
    ctx.drawFrame(*frame, world, alpha, color, BlendMode::Normal);
}

// --- ToggleButton ------------------------------------------------------------------------

ToggleButton::ToggleButton() {
    addTouchEventListener([this](Button*, TouchPhase phase) {
        // Only a lift inside the button flips the state. toggled_ is called here and not in
        // setOn(), so setting the state from code does not notify.
        if (phase != TouchPhase::Ended) return;
        setOn(!on_);
        if (toggled_) toggled_(this, on_);
    });
}

ToggleButton* ToggleButton::create(const Pictures& pictures, bool on) {
    if (!frameForPicture(pictures.onNormal).texture || !frameForPicture(pictures.offNormal).texture) return nullptr;
    auto* toggle = makeNode<ToggleButton>();
    toggle->pictures_ = pictures;
    // Start from the opposite state, because setOn() returns early when nothing changes and would
    // then load no pictures: for on = true, on_ is first false, then setOn(true) loads the "on"
    // pair.
    toggle->on_ = !on;
    toggle->setOn(on);
    return toggle;
}

void ToggleButton::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    if (on) {
        loadTextures(pictures_.onNormal, pictures_.onPressed);
    } else {
        loadTextures(pictures_.offNormal, pictures_.offPressed);
    }
}

// --- ImageMenu ---------------------------------------------------------------------------------

ImageMenuItem::ImageMenuItem() {
    setAnchorPoint({0.5f, 0.5f});
    setOpacityCascades(true);
}

ImageMenuItem* ImageMenuItem::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    SpriteFrame frame = frameForPicture(normal);
    if (!frame.texture) return nullptr;
    auto* item = makeNode<ImageMenuItem>();
    item->normal_ = frame;
    item->selected_frame_ = selected.empty() ? SpriteFrame{} : frameForPicture(selected);
    item->disabled_ = disabled.empty() ? SpriteFrame{} : frameForPicture(disabled);
    item->callback_ = std::move(callback);
    item->setContentSize(frame.originalSize);
    return item;
}

void ImageMenuItem::activate() {
    if (enabled_ && callback_) callback_(this);
}

void ImageMenuItem::draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) {
    const SpriteFrame* frame = &normal_;
    if (!enabled_ && disabled_.texture) frame = &disabled_;
    if (enabled_ && selected_ && selected_frame_.texture) frame = &selected_frame_;
    ctx.drawFrame(*frame, world, alpha, color, BlendMode::Normal);
}

ImageMenu* ImageMenu::create(std::vector<ImageMenuItem*> items) {
    auto* menu = makeNode<ImageMenu>();
    // Null items are skipped, so a failed ImageMenuItem::create can be passed straight in.
    for (ImageMenuItem* item : items) {
        if (item != nullptr) menu->addChild(item);
    }
    return menu;
}

ImageMenu::ImageMenu() {
    setOpacityCascades(true);
    TouchListener l;
    l.swallow = true;
    l.onBegan = [this](const Touch& t) {
        ImageMenuItem* item = itemAt(t.location);
        if (item == nullptr) return false;
        current_ = item;
        // The reference is kept beside the pointer because the item may go away during the touch;
        // current_ is followed only while currentRef_ still yields a node.
        currentRef_ = item->ref();
        item->selected();
        return true;
    };
    // The highlight follows the finger from item to item. Off every item nothing is highlighted,
    // but the menu keeps the touch, so sliding onto an item selects it again.
    l.onMoved = [this](const Touch& t) {
        ImageMenuItem* item = itemAt(t.location);
        ImageMenuItem* current = currentRef_.get() != nullptr ? current_ : nullptr;
        if (item == current) return;
        if (current != nullptr) current->unselected();
        current_ = item;
        currentRef_ = item != nullptr ? item->ref() : NodeRef();
        if (item != nullptr) item->selected();
    };
    l.onEnded = [this](const Touch& t) {
        ImageMenuItem* current = currentRef_.get() != nullptr ? current_ : nullptr;
        // The tracking state is cleared before activate(), whose callback may change the menu or
        // start something new; nothing of the menu is touched after it.
        current_ = nullptr;
        currentRef_ = NodeRef();
        if (current == nullptr) return;
        current->unselected();
        if (itemAt(t.location) == current) current->activate();
    };
    l.onCancelled = [this](const Touch&) {
        if (currentRef_.get() != nullptr) current_->unselected();
        current_ = nullptr;
        currentRef_ = NodeRef();
    };
    addTouchListener(std::move(l));
}

ImageMenuItem* ImageMenu::itemAt(Vec2 world) const {
    const auto children = getChildren();
    // Searched from the last child back, so where two items overlap the later one wins. Hidden and
    // disabled items are passed over and can reveal one beneath.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<ImageMenuItem*>(*it);
        if (item != nullptr && item->isVisible() && item->isEnabled() && hitsNode(item, world)) return item;
    }
    return nullptr;
}

// --- ScrollView ---------------------------------------------------------------------------

namespace {
// A glide loses this share of its speed per second (e^-2.5 a second), and ends below
// kGlideStop view units a second.
constexpr float kGlideDecay = 2.5f;
constexpr float kGlideStop = 20.0f;
}  // namespace

ScrollView::ScrollView() {
    // Node::addChild is named outright because the view's own addChild() sends children into the
    // container, which does not exist yet.
    container_ = Node::addChild(Node::create(), 0);
    TouchListener l;
    l.swallow = true;
    l.beforeDescendants = true;
    l.onBegan = [this](const Touch& t) {
        if (!containsWorld(t.location)) return false;
        dragging_ = false;
        velocity_ = 0;  // a finger on a gliding list stops it
        movedThisFrame_ = 0;
        return true;
    };
    l.onMoved = [this](const Touch& t) {
        Vec2 from = t.previous;
        if (!dragging_) {
            // Only vertical travel counts, so a sideways slide or a small tremble stays a press
            // and does not scroll. Once dragging_ is set this test is skipped, and the touch is
            // taken over once per drag.
            if (std::fabs(t.location.y - t.startLocation.y) < kDragThreshold) return;
            dragging_ = true;
            App::shared().takeOverTouch(t.id, listener_);
            from = t.startLocation;  // the content follows the finger from where it went down
        }
        // Drag in the view's own units, whatever its scale.
        movedThisFrame_ += scrollBy(worldToNode(t.location).y - worldToNode(from).y);
    };
    // velocity_ is left alone here, so the glide starts from the last measured speed; a cancelled
    // touch clears it and the list stays put.
    l.onEnded = [this](const Touch&) { dragging_ = false; };
    l.onCancelled = [this](const Touch&) {
        dragging_ = false;
        velocity_ = 0;
    };
    listener_ = addTouchListener(std::move(l));
    enableUpdate();
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        // Speed is the distance really scrolled in the frame: 12 units in 1/60 s is 720 a second.
        // A finger resting for a frame gives 0, so letting go then starts no glide.
        velocity_ = movedThisFrame_ / dt;
        movedThisFrame_ = 0;
        return;
    }
    movedThisFrame_ = 0;
    if (velocity_ == 0.0f) return;
    const float wanted = velocity_ * dt;
    const float moved = scrollBy(wanted);
    // The exponential makes the slowdown independent of the frame rate: from 720 units a second a
    // glide falls to 20 in about 1.4 s, since ln(36) / 2.5 is 1.43.
    velocity_ *= std::exp(-kGlideDecay * dt);
    // At an end of the content the glide stops there.
    if (std::fabs(moved - wanted) > 1e-3f || std::fabs(velocity_) < kGlideStop) velocity_ = 0;
}

ScrollView* ScrollView::create(Size viewSize) {
    auto* view = makeNode<ScrollView>();
    view->setContentSize(viewSize);
    view->setInnerContainerSize(viewSize);
    return view;
}

Node* ScrollView::addChild(Node* child, int localZOrder) {
    if (container_ == nullptr || child == container_) return Node::addChild(child, localZOrder);
    return container_->addChild(child, localZOrder);
}

void ScrollView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (container_ != nullptr) setInnerContainerSize(container_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size size) {
    const Size view = getContentSize();
    const float offset = getScrollOffset();
    // The container is never smaller than the view, which keeps the lowest position at or below 0
    // for the clamps in scrollBy().
    container_->setContentSize({std::max(size.width, view.width), std::max(size.height, view.height)});
    // Keep the same distance from the top.
    container_->setPosition(0, view.height - container_->getContentSize().height + offset);
    // Moving by 0 only applies the limits. With a view 100 high at offset 50, shrinking the
    // content from 300 to 120 puts the container at 30, and this pulls it back to 0, offset 20.
    scrollBy(0);
}

float ScrollView::getScrollOffset() const {
    if (container_ == nullptr) return 0;
    // Y points up, so the top of the content shows at the lowest position. For a view of 100 and
    // content of 300, position -200 is offset 0 and position 0 is offset 200, the maximum.
    return container_->getPositionY() - (getContentSize().height - container_->getContentSize().height);
}

void ScrollView::jumpToTop() { setScrollOffset(0); }

void ScrollView::jumpToBottom() { setScrollOffset(getMaxScrollOffset()); }

float ScrollView::getMaxScrollOffset() const {
    return std::max(0.0f, container_->getContentSize().height - getContentSize().height);
}

void ScrollView::setScrollOffset(float offset) {
    velocity_ = 0;
    const float low = getContentSize().height - container_->getContentSize().height;  // top shown
    container_->setPositionY(low + std::clamp(offset, 0.0f, getMaxScrollOffset()));
}

// Returns the distance really moved, which is less than dy at an end; update() compares the two to
// stop the glide. Positive dy moves the content up, towards its end.
float ScrollView::scrollBy(float dy) {
    const float low = getContentSize().height - container_->getContentSize().height;  // top shown
    const float before = container_->getPositionY();
    container_->setPositionY(std::clamp(before + dy, std::min(low, 0.0f), 0.0f));
    return container_->getPositionY() - before;
}

bool ScrollView::containsWorld(Vec2 world) const { return isVisibleInTree() && hitsNode(this, world); }

bool ScrollView::onMouseWheel(Vec2 world, float dy) {
    if (!containsWorld(world)) return false;
    // A glide still running would otherwise carry on over the wheel's step.
    velocity_ = 0;
    scrollBy(-dy * wheelStep_);
    return true;
}

void ScrollView::visit(RenderContext& ctx, const Affine& parentWorld, float parentAlpha, Color3B parentColor) {
    // Leaving before pushClip keeps pushes and pops paired for a hidden view.
    if (!isVisible()) return;
    ctx.pushClip(getContentSize(), parentWorld * nodeToParentTransform());
    Node::visit(ctx, parentWorld, parentAlpha, parentColor);
    ctx.popClip();
}

}  // namespace engine
