#pragma once

#include <cstdint>
#include <vector>

#include "engine/Node.h"

namespace engine {

/// How a panel's veil looks. Either way it swallows every touch outside the panel.
enum class Veil {
    Dim,    ///< black at alpha 178 over everything beneath
    Clear,  ///< nothing drawn (a call bar over a table that stays in view)
};

/// The modal panels of one scene, bottom to top. A pushed panel sits on a full-screen
/// veil that takes every touch (and turn of the mouse wheel) the panel's own buttons and
/// lists do not, so nothing beneath reacts while it is shown. Panels above get touches
/// first: a higher level first, then, at one level, the one pushed later. A panel needs
/// no blocking listener of its own; one that has (a layer swallowing every touch at fixed
/// priority -1) still hears its own buttons first.
///
/// push, pop and popTop called during a dispatch (a touch callback, an action, an
/// update) take effect when that dispatch ends, so a panel may close itself, or open the
/// next one, from its own button. Removing a panel from its parent also takes it (and its
/// veil) off the stack.
class PanelStack {
public:
    explicit PanelStack(Scene& scene) : scene_(scene) {}
    PanelStack(const PanelStack&) = delete;
    PanelStack& operator=(const PanelStack&) = delete;

    /// Shows panel (which must have no parent) at a level of the scene's z-order. Returns
    /// panel; null for null.
    Node* push(Node* panel, int level = 0, Veil veil = Veil::Dim);
    /// Closes that panel; it and its veil are released when the current dispatch ends.
    /// Nothing when it is not on the stack.
    void pop(Node* panel);
    /// Closes the top panel (the back key, Escape). False when none is shown.
    bool popTop();
    /// The panel that gets touches first; null when none is shown. Pushes and pops still
    /// queued in the current dispatch are not counted yet.
    Node* top() const;
    std::size_t size() const;
    bool contains(const Node* panel) const;

    /// The fixed touch priority of the bottom panel's veil; those above go lower still.
    static constexpr int kBasePriority = -1000;

private:
    struct Entry {
        NodeRef veil;
        NodeRef panel;
        int level;
        std::uint64_t order;
    };
    class VeilNode;
    void pushNow(Node* panel, int level, Veil veil);
    void popNow(const Node* panel);
    void forget(const Node* veil);
    void prune();
    void reorder();

    Scene& scene_;
    std::vector<Entry> entries_;  // bottom to top
    std::uint64_t pushes_ = 0;
};

}  // namespace engine
