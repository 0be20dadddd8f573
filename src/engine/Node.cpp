#include "engine/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/Action.h"
#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Render.h"
#include "services/Log.h"

namespace engine {

namespace {

std::uint64_t nextArrival = 1;
std::uint64_t g_treeRevision = 1;  // see Node::treeRevision
// Nodes that may have work, and nodes whose children may be out of order: the frame
// looks at these instead of every node of the tree. A node leaves them when it goes.
std::vector<Node*> g_busy;
std::vector<Node*> g_unsorted;

// A node as messages name it.
std::string describe(const Node* node) {
    return node->getName().empty() ? std::string("a node") : "node \"" + node->getName() + "\"";
}

// Tree walks under way. Nothing is released while one runs, so a callback called from a
// walk may remove any node (its siblings, its parent, itself) without freeing memory the
// walk still uses.
int walksUnderWay = 0;
struct WalkGuard {
    WalkGuard() { ++walksUnderWay; }
    ~WalkGuard() { --walksUnderWay; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;
};

// Nodes made but not (or no longer) in a tree, waiting for a safe moment to go.
std::vector<std::unique_ptr<Node>>& pool() {
    static std::vector<std::unique_ptr<Node>> nodes;
    return nodes;
}

// Takes node out of the pool (it is being adopted by a parent or the app).
std::unique_ptr<Node> takeFromPool(Node* node) {
    auto& nodes = pool();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (it->get() == node) {
            std::unique_ptr<Node> owned = std::move(*it);
            nodes.erase(std::next(it).base());
            return owned;
        }
    }
    return std::unique_ptr<Node>(node);  // made with plain new: adopt it as it is
}

}  // namespace

void adoptIntoPool(Node* node) {
    if (node == nullptr || node->pooled_) return;
    node->pooled_ = true;
    pool().emplace_back(node);
}

void releasePendingNodes() {
    if (walksUnderWay > 0) return;  // the walk's end, or the dispatch's, releases them
    auto& nodes = pool();
    // Releasing a node may pool others (a destructor removing children), so repeat.
    while (!nodes.empty()) {
        std::vector<std::unique_ptr<Node>> batch;
        batch.swap(nodes);
        batch.clear();
    }
}

std::size_t pendingNodeCount() { return pool().size(); }

namespace detail {
// The app adopts scenes from the pool and hands them back when they are done.
std::unique_ptr<Node> adoptPooled(Node* node) {
    auto owned = takeFromPool(node);
    owned->pooled_ = false;
    return owned;
}
void returnToPool(std::unique_ptr<Node> node) {
    if (node) adoptIntoPool(node.release());
}
}  // namespace detail

Node::~Node() {
    if (handle_) *handle_ = nullptr;
    if (listedBusy_) g_busy.erase(std::find(g_busy.begin(), g_busy.end(), this));
    if (listedUnsorted_) g_unsorted.erase(std::find(g_unsorted.begin(), g_unsorted.end(), this));
    for (auto& a : actions_) a->owner_ = nullptr;  // an action kept elsewhere may run again
    // Children go with their parent; make sure none of them points back at us meanwhile.
    for (auto& child : children_) child->parent_ = nullptr;
}

NodeRef Node::ref() {
    if (!handle_) handle_ = std::make_shared<Node*>(this);
    return NodeRef(handle_);
}

Affine Node::nodeToParentTransform() const {
    const Size size = getContentSize();
    const float ax = anchor_.x * size.width;
    const float ay = anchor_.y * size.height;
    float cosR = 1, sinR = 0;
    if (rotation_ != 0.0f) {
        const float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;  // clockwise
        cosR = std::cos(rad);
        sinR = std::sin(rad);
    }
    Affine t;
    t.a = cosR * scaleX_;
    t.b = sinR * scaleX_;
    t.c = -sinR * scaleY_;
    t.d = cosR * scaleY_;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    const Size size = getContentSize();
    return nodeToParentTransform().applyToRect({0, 0, size.width, size.height});
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

Node* Node::addChild(Node* child) { return addChild(child, child ? child->localZ_ : 0); }

Node* Node::addChild(Node* child, int localZOrder) {
    if (child == nullptr) return nullptr;
    assert(child->parent_ == nullptr && child != this && "a node has one parent");
    if (child->parent_ != nullptr || child == this) return child;
    std::unique_ptr<Node> owned = takeFromPool(child);
    child->pooled_ = false;
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->arrival_ = nextArrival++;
    children_.push_back(std::move(owned));
    markChildrenDirty();
    ++g_treeRevision;
    if (running_) child->setRunningInTree(true);
    return child;
}

Node* Node::addChild(Node* child, int localZOrder, int tag) {
    if (child != nullptr) child->tag_ = tag;
    return addChild(child, localZOrder);
}

Node* Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child != nullptr) child->name_ = name;
    return addChild(child, localZOrder);
}

void Node::removeChild(Node* child) {
    if (child == nullptr || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    ++g_treeRevision;
    if (child->running_) child->setRunningInTree(false);
    child->parent_ = nullptr;
    Node* raw = owned.release();
    adoptIntoPool(raw);
    onChildRemoved(child);
}

void Node::removeChildByTag(int tag) { removeChild(getChildByTag(tag)); }
void Node::removeChildByName(const std::string& name) { removeChild(getChildByName(name)); }

void Node::removeAllChildren() {
    // The children of now only: one leaving may add another (its onExit), which stays.
    const std::vector<Node*> leaving = snapshotChildren();
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) removeChild(*it);
}

std::vector<Node*> Node::snapshotChildren() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

void Node::removeFromParent() {
    if (parent_ != nullptr) parent_->removeChild(this);
}

std::vector<Node*> Node::getChildren() const {
    const_cast<Node*>(this)->sortChildren();
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    if (parent_ != nullptr) {
        parent_->markChildrenDirty();
        ++g_treeRevision;
    }
}

std::uint64_t Node::treeRevision() { return g_treeRevision; }

void Node::sortChildren() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const auto& l, const auto& r) {
        return l->localZ_ != r->localZ_ ? l->localZ_ < r->localZ_ : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

void Node::markChildrenDirty() {
    childrenDirty_ = true;
    if (!listedUnsorted_) {
        listedUnsorted_ = true;
        g_unsorted.push_back(this);
    }
}

void Node::noteWork() {
    if (running_ && !listedBusy_ && hasWork()) {
        listedBusy_ = true;
        g_busy.push_back(this);
    }
}

std::vector<Node*> Node::busyInDrawOrder() {
    // The walk sorted the children of every running node it passed.
    std::size_t keep = 0;
    for (Node* n : g_unsorted) {
        if (n->running_) {
            n->sortChildren();
            n->listedUnsorted_ = false;
        } else if (n->childrenDirty_) {
            g_unsorted[keep++] = n;
        } else {
            n->listedUnsorted_ = false;
        }
    }
    g_unsorted.resize(keep);

    // A node's place in drawing order: the (z order, arrival) of each node on the way down
    // from the root, then (0, 0) for the node itself, which comes after its children below
    // zero and before the others (arrivals start at 1).
    struct Entry {
        std::vector<std::pair<int, std::uint64_t>> place;
        Node* node;
    };
    std::vector<Entry> entries;
    keep = 0;
    for (Node* n : g_busy) {
        if (!n->running_ || !n->hasWork()) {
            n->listedBusy_ = false;
            continue;
        }
        g_busy[keep++] = n;
        Entry e{{{0, 0}}, n};
        for (const Node* p = n; p->parent_ != nullptr; p = p->parent_) e.place.emplace_back(p->localZ_, p->arrival_);
        std::reverse(e.place.begin(), e.place.end());
        entries.push_back(std::move(e));
    }
    g_busy.resize(keep);
    std::sort(entries.begin(), entries.end(), [](const Entry& l, const Entry& r) { return l.place < r.place; });
    std::vector<Node*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.node);
    return out;
}

void Node::setRunningInTree(bool running) {
    if (running_ == running) return;
    running_ = running;
    noteWork();
    // Children first, then the node. Every hook may change the tree: the walk goes over a
    // copy of the children, skips a child that has left this node, and stops when a hook
    // has taken this node itself out (or back in). Nothing is freed meanwhile.
    if (!children_.empty()) {
        const WalkGuard guard;
        for (Node* c : snapshotChildren()) {
            if (running_ != running) return;
            if (c->parent_ == this) c->setRunningInTree(running);
        }
    }
    if (running_ != running) return;
    // onExit only follows an onEnter: a node taken out while its children were still
    // entering never heard onEnter, so it hears no onExit either.
    if (running) {
        entered_ = true;
        const WalkGuard guard;
        onEnter();
    } else if (entered_) {
        entered_ = false;
        const WalkGuard guard;
        onExit();
    }
}

// --- Actions ------------------------------------------------------------------------------

Action* Node::run(ActionPtr action) {
    if (!action) return nullptr;
    if (action->owner_ != nullptr) {
        // Shared, it would be stepped twice a frame and drive one node from the other's
        // start values. Each node runs its own clone().
        services::debugLog("an action already running on %s was given to %s; refused (run a clone)",
                           describe(action->owner_).c_str(), action->owner_ == this ? "it again" : describe(this).c_str());
        return nullptr;
    }
    action->owner_ = this;
    action->stopped_ = false;
    action->startWithTarget(this);
    actions_.push_back(action);
    noteWork();
    return action.get();
}

void Node::stopAllActions() {
    for (auto& a : actions_) {
        a->markStopped();
        a->owner_ = nullptr;
    }
    actions_.clear();
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](const auto& a) { return a.get() == action; });
    if (it == actions_.end()) return;
    (*it)->markStopped();
    (*it)->owner_ = nullptr;
    actions_.erase(it);
}

void Node::stopActionByTag(int tag) {
    if (Action* a = findActionByTag(tag)) stopAction(a);
}

Action* Node::findActionByTag(int tag) const {
    for (const auto& a : actions_) {
        if (a->getTag() == tag) return a.get();
    }
    return nullptr;
}

std::size_t Node::runningActionCount() const { return actions_.size(); }

void Node::stepActions(float dt) {
    if (actions_.empty()) return;
    // A step may stop or start actions of this node (a call inside a sequence), so walk a
    // copy and keep each action alive until its step has returned.
    const std::vector<ActionPtr> running = actions_;
    for (const ActionPtr& action : running) {
        if (action->isStopped() || !running_) continue;
        action->step(dt);
        if (action->isDone() && !action->isStopped()) stopAction(action.get());
    }
}

// --- Scheduling ---------------------------------------------------------------------------

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    unschedule(key);
    auto s = std::make_shared<Schedule>();
    s->key = key;
    s->fn = std::move(fn);
    s->interval = std::max(0.0f, interval);
    schedules_.push_back(std::move(s));
    noteWork();
}

void Node::unschedule(const std::string& key) {
    for (auto it = schedules_.begin(); it != schedules_.end();) {
        if ((*it)->key == key) {
            (*it)->removed = true;
            it = schedules_.erase(it);
        } else {
            ++it;
        }
    }
}

void Node::unscheduleAll() {
    for (auto& s : schedules_) s->removed = true;
    schedules_.clear();
    updateScheduled_ = false;
}

bool Node::isScheduled(const std::string& key) const {
    return std::any_of(schedules_.begin(), schedules_.end(), [&](const auto& s) { return s->key == key; });
}

void Node::stepSchedules(float dt) {
    if (updateScheduled_ && running_) update(dt);
    if (schedules_.empty()) return;
    const auto current = schedules_;
    for (const auto& s : current) {
        if (s->removed || !running_) continue;
        s->elapsed += dt;
        s->phase += dt;
        if (s->interval > 0.0f && s->phase + 1e-6f < s->interval) continue;
        // One call per frame at most; a long frame does not replay missed calls, but the
        // part of an interval it ran past counts towards the next call.
        if (s->interval > 0.0f) s->phase = std::fmod(s->phase + 1e-6f, s->interval);
        const float elapsed = std::exchange(s->elapsed, 0.0f);
        s->fn(elapsed);
    }
}

// --- Touch --------------------------------------------------------------------------------

TouchListener* Node::addTouchListener(TouchListener listener) {
    listeners_.push_back(std::make_shared<TouchListener>(std::move(listener)));
    return listeners_.back().get();
}

// --- Drawing ------------------------------------------------------------------------------

void Node::visit(RenderContext& ctx, const Affine& parentWorld, float parentAlpha, Color3B parentColor) {
    if (!visible_) return;
    sortChildren();
    const Affine world = parentWorld * nodeToParentTransform();
    const float alpha = parentAlpha * static_cast<float>(opacity_) / 255.0f;
    const Color3B color{static_cast<std::uint8_t>(color_.r * parentColor.r / 255),
                        static_cast<std::uint8_t>(color_.g * parentColor.g / 255),
                        static_cast<std::uint8_t>(color_.b * parentColor.b / 255)};
    const float childAlpha = cascadeOpacity_ ? alpha : 1.0f;
    const Color3B childColor = cascadeColor_ ? color : Color3B::white();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
        children_[i]->visit(ctx, world, childAlpha, childColor);
    }
    draw(ctx, world, alpha, color);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, world, childAlpha, childColor);
}

void Node::collectInDrawOrder(std::vector<Node*>& out) {
    sortChildren();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->collectInDrawOrder(out);
    out.push_back(this);
    for (; i < children_.size(); ++i) children_[i]->collectInDrawOrder(out);
}

// --- Scene and layers --------------------------------------------------------------------

Scene* Scene::create() { return makeNode<Scene>(); }
Scene::Scene() : panels_(std::make_unique<PanelStack>(*this)) { setContentSize(App::shared().visibleSize()); }
// The veils are destroyed after the stack, with the children; a destroyed veil does not
// report to it.
Scene::~Scene() = default;
PanelStack& Scene::panels() { return *panels_; }

Layer* Layer::create() { return makeNode<Layer>(); }
Layer::Layer() { setContentSize(App::shared().visibleSize()); }

ColorLayer* ColorLayer::create(Color4B color) {
    auto* layer = makeNode<ColorLayer>();
    layer->initColor(color);
    return layer;
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    auto* layer = create(color);
    layer->setContentSize({width, height});
    return layer;
}

void ColorLayer::initColor(Color4B color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

void ColorLayer::draw(RenderContext& ctx, const Affine& world, float alpha, Color3B color) {
    ctx.fillRect(getContentSize(), world, {color.r, color.g, color.b, 255}, alpha);
}

}  // namespace engine
