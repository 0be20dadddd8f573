/*
 * Keeps a scene's modal panels as a sorted list of entries, each pairing a panel with the veil
 * node that is its parent. Public calls that change the stack only queue work for the end of the
 * dispatch; the queued part then edits the list, renumbers touch priorities and attaches or
 * detaches the veil. A node may vanish while its entry stays, so pushes and pops prune such
 * entries first and the readers skip them by the same test. A panel removed by other code is
 * reported back through its veil.
 */
#include "engine/Panels.h"

#include <algorithm>

#include "engine/App.h"

namespace engine {

// The full-screen veil a panel sits on: it swallows every touch that reaches it, and goes
// when its panel is taken out of it.
class PanelStack::VeilNode : public ColorLayer {
public:
    VeilNode(PanelStack& stack, Veil veil) : stack_(stack) {
        // A clear veil is a full node with alpha 0: only its look differs, its touch listener is
        // the same.
        initColor({0, 0, 0, static_cast<std::uint8_t>(veil == Veil::Dim ? 178 : 0)});
        TouchListener l;
        l.swallow = true;
        l.fixedPriority = kBasePriority;
        l.keepsSubtree = true;
        l.onBegan = [](const Touch&) { return true; };
        listener_ = addTouchListener(std::move(l));
    }
    void setPriority(int priority) { listener_->fixedPriority = priority; }
    // The wheel too stops here: a list beneath does not scroll (the panel's own, drawn
    // above the veil, is offered the wheel first).
    bool onMouseWheel(Vec2 /*world*/, float /*dy*/) override { return true; }

protected:
    void onChildRemoved(Node* /*panel*/) override {
        // The entry is dropped before the veil leaves the scene; detaching comes last because it
        // may release this node.
        if (getChildrenCount() != 0) return;
        stack_.forget(this);
        removeFromParent();
    }

private:
    PanelStack& stack_;
    TouchListener* listener_ = nullptr;
};

Node* PanelStack::push(Node* panel, int level, Veil veil) {
    if (panel == nullptr) return nullptr;
    const NodeRef panelRef = panel->ref();
    const NodeRef sceneRef = scene_.ref();
    // The panel or the scene may be gone by the time this runs, so both are looked up again
    // through their refs. A panel that died meanwhile is dropped silently, although push has
    // already returned it.
    App::shared().afterDispatch([this, panelRef, sceneRef, level, veil] {
        Node* p = panelRef.get();
        if (p != nullptr && sceneRef.get() != nullptr) pushNow(p, level, veil);
    });
    return panel;
}

void PanelStack::pushNow(Node* panel, int level, Veil veil) {
    // This also settles a double push in one dispatch: the second finds the panel on its veil and
    // does nothing.
    if (panel->getParent() != nullptr) return;  // a panel has one place
    prune();
    auto* veilNode = makeNode<VeilNode>(*this, veil);
    veilNode->setContentSize(App::shared().visibleSize());
    veilNode->setPosition(App::shared().visibleOrigin());
    veilNode->addChild(panel);
    entries_.push_back({veilNode->ref(), panel->ref(), level, pushes_++});
    // Sets the veil's real priority before the scene gets it. Pruning at this point would drop the
    // new entry, whose veil has no parent yet.
    reorder();
    scene_.addChild(veilNode, level);
}

void PanelStack::pop(Node* panel) {
    if (panel == nullptr) return;
    const NodeRef panelRef = panel->ref();
    const NodeRef sceneRef = scene_.ref();
    App::shared().afterDispatch([this, panelRef, sceneRef] {
        if (panelRef.get() != nullptr && sceneRef.get() != nullptr) popNow(panelRef.get());
    });
}

bool PanelStack::popTop() {
    if (top() == nullptr) return false;
    const NodeRef sceneRef = scene_.ref();
    App::shared().afterDispatch([this, sceneRef] {
        if (sceneRef.get() == nullptr) return;
        // The top is looked up afresh, so two calls in one dispatch close two panels, the second
        // being the one beneath.
        if (Node* panel = top()) popNow(panel);
    });
    return true;
}

void PanelStack::popNow(const Node* panel) {
    prune();
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.panel.get() == panel; });
    if (it == entries_.end()) return;
    // Read out first, since erasing destroys the entry that holds the ref.
    Node* veil = it->veil.get();
    entries_.erase(it);
    reorder();
    if (veil != nullptr) veil->removeFromParent();  // the panel goes with it
}

void PanelStack::forget(const Node* veil) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.veil.get() == veil; }),
                   entries_.end());
    reorder();
}

void PanelStack::prune() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) {
                                      const Node* v = e.veil.get();
                                      return v == nullptr || e.panel.get() == nullptr || v->getParent() != &scene_;
                                  }),
                   entries_.end());
}

void PanelStack::reorder() {
    // Bottom to top as drawn: by level, then by push order.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& l, const Entry& r) {
        return l.level != r.level ? l.level < r.level : l.order < r.order;
    });
    // Example: A at level 0, B at level 5, then C at level 0 sort to A, C, B and get priorities
    // -1000, -1001 and -1002.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (auto* veil = static_cast<VeilNode*>(entries_[i].veil.get())) {
            veil->setPriority(kBasePriority - static_cast<int>(i));
        }
    }
}

Node* PanelStack::top() const {
    // Stale entries are skipped here rather than pruned, as a const reader cannot change the list.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        const Node* veil = it->veil.get();
        if (veil != nullptr && veil->getParent() == &scene_ && it->panel.get() != nullptr) return it->panel.get();
    }
    return nullptr;
}

std::size_t PanelStack::size() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        const Node* veil = e.veil.get();
        return veil != nullptr && veil->getParent() == &scene_ && e.panel.get() != nullptr;
    }));
}

bool PanelStack::contains(const Node* panel) const {
    return panel != nullptr && std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
               const Node* veil = e.veil.get();
               return e.panel.get() == panel && veil != nullptr && veil->getParent() == &scene_;
           });
}

}  // namespace engine
