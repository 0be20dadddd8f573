#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Action;
class Node;
class PanelStack;
struct RenderContext;
using ActionPtr = std::shared_ptr<Action>;
namespace detail {
std::unique_ptr<Node> adoptPooled(Node* node);  // see below
}  // namespace detail

/// One finger on the screen, in design coordinates.
struct Touch {
    int id = 0;
    Vec2 location;       ///< where the finger is now
    Vec2 previous;       ///< where it was at the last event
    Vec2 startLocation;  ///< where it went down
};

/// The phase a button reports to its callback. Game code acts on Ended only.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// A one-by-one touch listener attached to a node. onBegan claims the touch by returning
/// true; only a claiming listener sees that touch's moved, ended and cancelled events.
/// A claimed touch with swallow set is not offered to any listener after this one.
///
/// Order: fixed priorities below zero first (lowest first), then the scene-graph
/// listeners (fixedPriority 0) front-most node first, then fixed priorities above zero.
/// Ties between equal fixed priorities go to the front-most node. Scene-graph listeners
/// inside a node that has a fixed-priority listener go with it, just before it: a modal
/// panel at -1 blocks everything else while its own buttons and lists still work.
/// A listener whose node is not in the running scene, or is hidden (itself or an
/// ancestor), gets nothing.
///
/// A listener with beforeDescendants set (a scroll view's) is offered a touch just before
/// the listeners of its node's descendants; when it claims, the touch still reaches them,
/// and with swallow set it reaches nothing outside the node. It may later take the touch
/// over (App::takeOverTouch): the others that claimed it get onCancelled.
struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallow = false;
    int fixedPriority = 0;  ///< 0: scene-graph order
    bool enabled = true;
    bool beforeDescendants = false;
    /// With a fixed priority: every listener inside this node, whatever its own priority,
    /// goes with this one, front-most first, just before it (a panel's veil: a panel's own
    /// blocking listener and its buttons stay above the panels beneath).
    bool keepsSubtree = false;
};

/// Creates a node of type T and hands it to the release pool: it is released at the end
/// of the current frame (or touch dispatch) unless it has been added to a parent by then.
/// Every factory of the engine and of the game goes through this.
template <class T, class... Args>
T* makeNode(Args&&... args);

/// Releases every pooled node (removed from its parent, or never added). The app
/// does this after each frame and each touch event, when no dispatch is running; tests
/// that drive nodes without an app may call it themselves.
void releasePendingNodes();
/// Pooled nodes waiting to be released.
std::size_t pendingNodeCount();

/// A reference to a node that turns null when the node is released. For the few places
/// that must outlive a node safely (a claimed touch, an action aimed at another node).
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(std::shared_ptr<Node*> handle) : handle_(std::move(handle)) {}
    Node* get() const { return handle_ ? *handle_ : nullptr; }

private:
    std::shared_ptr<Node*> handle_;
};

/// The base of everything on screen. A parent owns its children; game code keeps plain
/// pointers. A removed node is not destroyed at once: it waits in the release pool until
/// the current dispatch ends, so a node may remove itself (or its panel) from its own
/// callback, touch handler or action. A node that is in no tree when a dispatch ends is
/// released, so a panel kept for later stays in the tree, hidden.
///
/// Transform: position is where the anchor point sits in the parent; the anchor is a
/// fraction of the content size ((0, 0) bottom left, (0.5, 0.5) centre); rotation is in
/// degrees, clockwise; scale is applied about the anchor.
class Node {
public:
    static Node* create() { return makeNode<Node>(); }
    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- Geometry ---------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) {
        contentSize_ = s;
        sizeDue_ = false;
    }
    /// The content's size. A node that works its size out only when it is needed (a
    /// label fitted to its text) does so here, and for every transform and bounding box.
    Size getContentSize() const {
        if (sizeDue_) const_cast<Node*>(this)->settleContentSize();
        return contentSize_;
    }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    /// The x scale (the y scale may differ; see getScaleY).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    /// From this node's space (origin at its content's bottom left) to the parent's.
    Affine nodeToParentTransform() const;
    /// From this node's space to the scene's (design coordinates).
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 nodeToWorld(Vec2 p) const { return nodeToWorldTransform().apply(p); }
    Vec2 worldToNode(Vec2 world) const { return worldToNodeTransform().apply(world); }
    /// The box around the content in the parent's coordinates.
    Rect getBoundingBox() const;

    // --- Look ---------------------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    /// True when this node and all its ancestors are visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    /// When on, children's opacity is multiplied by this node's (off by default; buttons
    /// and menus turn it on).
    void setOpacityCascades(bool on) { cascadeOpacity_ = on; }
    bool opacityCascades() const { return cascadeOpacity_; }
    void setColorCascades(bool on) { cascadeColor_ = on; }

    // --- Tree ---------------------------------------------------------------------------
    /// Takes ownership of child (which must not have a parent). Returns child.
    Node* addChild(Node* child);
    /// Every addChild ends here; a scroll view overrides it to fill its container.
    virtual Node* addChild(Node* child, int localZOrder);
    Node* addChild(Node* child, int localZOrder, int tag);
    Node* addChild(Node* child, int localZOrder, const std::string& name);
    /// Detaches child; it is released when the current dispatch ends unless re-added.
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeChildByName(const std::string& name);
    void removeAllChildren();
    void removeFromParent();
    Node* getParent() const { return parent_; }
    /// Children in drawing order (z-order, then order of addition).
    std::vector<Node*> getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    /// The first direct child with that tag or name; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    /// True while the node is part of the running scene.
    bool isRunning() const { return running_; }
    /// A reference that becomes null when this node is released.
    NodeRef ref();

    // --- Actions ------------------------------------------------------------------------
    /// Starts action on this node. Returns it (null when action is null).
    Action* run(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* findActionByTag(int tag) const;
    std::size_t runningActionCount() const;

    // --- Scheduling ---------------------------------------------------------------------
    /// Calls update(dt) every frame while the node is running.
    void enableUpdate() {
        updateScheduled_ = true;
        noteWork();
    }
    void disableUpdate() { updateScheduled_ = false; }
    virtual void update(float /*dt*/) {}
    /// Calls fn every interval seconds (0: every frame) with the time since its last call,
    /// until unscheduled. Scheduling the same key again replaces it.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, const std::string& key) { schedule(std::move(fn), 0, key); }
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // --- Touch --------------------------------------------------------------------------
    /// Attaches a listener to this node; it lives as long as the node.
    TouchListener* addTouchListener(TouchListener listener);
    void removeAllTouchListeners() { listeners_.clear(); }
    const std::vector<std::shared_ptr<TouchListener>>& touchListeners() const { return listeners_; }
    /// Mouse wheel over this node (world point, dy > 0 is a turn away from the player).
    /// Return true when handled; the app offers it front-most first.
    virtual bool onMouseWheel(Vec2 /*world*/, float /*dy*/) { return false; }

    // --- Lifecycle hooks --------------------------------------------------------------
    /// Called when the node joins / leaves the running scene (after its children).
    virtual void onEnter() {}
    virtual void onExit() {}
    /// Called when a child has been taken out of this node (it is not yet released).
    virtual void onChildRemoved(Node* /*child*/) {}

    // --- Engine internals (the app's frame) --------------------------------------
    virtual void visit(RenderContext& ctx, const Affine& parentWorld, float parentAlpha, Color3B parentColor);
    /// True when children are only shown (and touchable) inside this node's box.
    virtual bool clipsChildren() const { return false; }
    /// Appends this node and its descendants, in drawing order.
    void collectInDrawOrder(std::vector<Node*>& out);
    /// Changes whenever any node joins or leaves a parent or changes its z-order: an order
    /// collected from a tree stays true while this stays the same.
    static std::uint64_t treeRevision();
    void stepActions(float dt);
    void stepSchedules(float dt);
    bool hasWork() const { return !actions_.empty() || updateScheduled_ || !schedules_.empty(); }
    /// The running nodes with work (actions, schedules, an update) in drawing order, as a
    /// walk of the whole tree would find them, without walking it; first the children of
    /// every running node are put in order, as that walk would. For the app's frame.
    static std::vector<Node*> busyInDrawOrder();
    void setRunningInTree(bool running);

protected:
    /// Draws this node's own content (its children are drawn by visit).
    virtual void draw(RenderContext& /*ctx*/, const Affine& /*world*/, float /*alpha*/, Color3B /*color*/) {}
    /// The content size is not known yet: the next getContentSize (or transform) calls
    /// settleContentSize first. setContentSize ends that.
    void markContentSizeDue() { sizeDue_ = true; }
    bool isContentSizeDue() const { return sizeDue_; }
    /// Works out a due size and sets it with setContentSize.
    virtual void settleContentSize() { sizeDue_ = false; }

private:
    struct Schedule {
        std::string key;
        std::function<void(float)> fn;
        float interval = 0;
        float elapsed = 0;  // since the last call
        float phase = 0;    // into the current interval
        bool removed = false;
    };
    void sortChildren();
    std::vector<Node*> snapshotChildren() const;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    bool sizeDue_ = false;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    bool childrenDirty_ = false;
    bool listedBusy_ = false;      // in the list of nodes that may have work
    bool listedUnsorted_ = false;  // in the list of nodes whose children need sorting
    /// Puts this node on the list of nodes with work once it runs with some.
    void noteWork();
    void markChildrenDirty();
    int localZ_ = 0;
    std::uint64_t arrival_ = 0;
    int tag_ = -1;
    std::string name_;
    bool running_ = false;
    bool entered_ = false;  // onEnter heard, onExit not yet

    std::vector<ActionPtr> actions_;
    bool updateScheduled_ = false;
    std::vector<std::shared_ptr<Schedule>> schedules_;
    std::vector<std::shared_ptr<TouchListener>> listeners_;

    bool pooled_ = false;
    std::shared_ptr<Node*> handle_;
    friend void adoptIntoPool(Node* node);
    friend std::unique_ptr<Node> detail::adoptPooled(Node* node);
};

/// Hands a freshly made node to the release pool (see makeNode).
void adoptIntoPool(Node* node);

namespace detail {
/// The app's side of the pool: scenes are taken out when they run and handed back
/// when replaced.
std::unique_ptr<Node> adoptPooled(Node* node);
void returnToPool(std::unique_ptr<Node> node);
}  // namespace detail

template <class T, class... Args>
T* makeNode(Args&&... args) {
    T* node = new T(std::forward<Args>(args)...);
    adoptIntoPool(node);
    return node;
}

/// The root of a screen, the size of the visible area.
class Scene : public Node {
public:
    static Scene* create();
    Scene();
    ~Scene() override;
    /// The scene's modal panels (see PanelStack).
    PanelStack& panels();

private:
    std::unique_ptr<PanelStack> panels_;
};

/// A plain layer: a node the size of the visible area, anchored at its bottom left.
class Layer : public Node {
public:
    static Layer* create();
    Layer();
};

/// A layer filled with one colour (alpha is the layer's opacity): the modal veils are
/// black at 178.
class ColorLayer : public Layer {
public:
    /// The size of the visible area.
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    ColorLayer() = default;
    /// Sets colour and opacity at once.
    void initColor(Color4B color);

protected:
    void draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) override;
};

}  // namespace engine
