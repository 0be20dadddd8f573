#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Render.h"
#include "engine/Texture.h"

namespace engine {

/// A button with normal, pressed and disabled pictures. Anchored at its centre. Its
/// callback hears every phase of a touch that began on it: Began, Moved, then Ended when
/// released on the button or Cancelled when released off it. A disabled or hidden button
/// takes no touches. Opacity cascades to its children.
class Button : public Node {
public:
    using Callback = std::function<void(Button*, TouchPhase)>;
    /// Null when the normal picture is missing; a missing pressed or disabled picture
    /// shows the normal one.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    Button();

    /// Replaces the pictures (empty names keep nothing: the normal picture is used).
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void addTouchEventListener(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled) { enabled_ = enabled; if (!enabled) highlighted_ = false; }
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    /// Whether a touch that began on the button is kept from the nodes behind (default on).
    void setSwallowTouches(bool swallow) { listener_->swallow = swallow; }
    /// True when a world point hits the button (inside it and any clipping parent).
    bool hitTest(Vec2 world) const;

protected:
    void draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) override;

private:
    SpriteFrame normal_, pressed_, disabled_;
    Callback callback_;
    TouchListener* listener_ = nullptr;
    bool enabled_ = true;
    bool highlighted_ = false;
};

/// A two-state switch (the music and sound-effect switches): an on and an off look, each
/// with a normal and a pressed picture. A touch that ends on it flips it and the callback
/// hears the new state. Anchored at its centre.
class ToggleButton : public Button {
public:
    struct Pictures {
        std::string onNormal, onPressed, offNormal, offPressed;
    };
    using ToggleCallback = std::function<void(ToggleButton*, bool on)>;
    /// Null when either normal picture is missing.
    static ToggleButton* create(const Pictures& pictures, bool on);
    ToggleButton();
    /// Shows a state without calling the callback (the stored switch when a panel opens).
    void setOn(bool on);
    bool isOn() const { return on_; }
    void setToggleCallback(ToggleCallback callback) { toggled_ = std::move(callback); }

private:
    Pictures pictures_;
    ToggleCallback toggled_;
    bool on_ = false;
};

/// One picture button of a ImageMenu. Anchored at its centre.
class ImageMenuItem : public Node {
public:
    using Callback = std::function<void(ImageMenuItem*)>;
    /// Null when the normal picture is missing.
    static ImageMenuItem* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    static ImageMenuItem* create(const std::string& normal, const std::string& selected, Callback callback) {
        return create(normal, selected, "", std::move(callback));
    }
    ImageMenuItem();
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    bool isSelected() const { return selected_; }
    void selected() { selected_ = true; }
    void unselected() { selected_ = false; }
    /// Runs the callback (when enabled).
    void activate();

protected:
    void draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) override;

private:
    SpriteFrame normal_, selected_frame_, disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// Holds menu items and gives them touches: an item is activated when a touch that
/// began on it ends on it. Placed by its origin (anchor (0, 0), no size of its own).
class ImageMenu : public Node {
public:
    static ImageMenu* create(std::vector<ImageMenuItem*> items = {});
    ImageMenu();

private:
    ImageMenuItem* itemAt(Vec2 world) const;
    ImageMenuItem* current_ = nullptr;
    NodeRef currentRef_;
};

/// A vertical scrolling list: a view of the scroll view's content size showing part of
/// an inner container (children added to the scroll view go into the container). Drag
/// to scroll, clamped to the content; the mouse wheel scrolls on desktop. Anchored at
/// its bottom left.
///
/// The rows may be buttons: a touch is offered to the view before its rows, and once it
/// has moved kDragThreshold design units up or down the view takes it over and the row's
/// button hears Cancelled (it neither fires nor stays pressed). A drag let go while moving
/// glides on, slowing down, and stops at the ends of the content.
class ScrollView : public Node {
public:
    static ScrollView* create(Size viewSize);
    ScrollView();

    using Node::addChild;
    Node* addChild(Node* child, int localZOrder) override;
    Node* getInnerContainer() const { return container_; }
    /// The content size (never smaller than the view). Keeps the top of the content in place.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return container_->getContentSize(); }
    void setContentSize(Size s) override;
    /// Shows the top / bottom of the content.
    void jumpToTop();
    void jumpToBottom();
    /// Moves the content up by dy (negative: down), clamped. Returns how far it moved.
    float scrollBy(float dy);
    /// How far the content is scrolled from its top, 0 .. content height - view height.
    float getScrollOffset() const;
    /// Scrolls to that distance from the top (clamped) and stops any glide.
    void setScrollOffset(float offset);
    float getMaxScrollOffset() const;
    void setWheelStep(float step) { wheelStep_ = step; }
    /// True while a drag let go is still gliding.
    bool isGliding() const { return velocity_ != 0.0f; }

    /// How far a touch moves (design units) before the view takes it from the rows.
    static constexpr float kDragThreshold = 10;

    bool clipsChildren() const override { return true; }
    void visit(RenderContext& ctx, const Affine& parentWorld, float parentAlpha, Color3B parentColor) override;
    bool onMouseWheel(Vec2 world, float dy) override;
    void update(float dt) override;

private:
    bool containsWorld(Vec2 world) const;
    Node* container_ = nullptr;
    TouchListener* listener_ = nullptr;
    float wheelStep_ = 60;
    bool dragging_ = false;  // past the threshold: the view has the touch
    float movedThisFrame_ = 0;
    float velocity_ = 0;  // view units per second, content up positive
};

}  // namespace engine
