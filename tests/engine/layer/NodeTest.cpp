/*
 * Checks the node tree: how points and boxes pass through nested anchors, scales and turns, in
 * what order nodes are drawn, how long a removed node lives, and whether the tree may be changed
 * while the engine is walking it. The geometry and order tests build loose trees without an app
 * and release them by hand. The others use a running scene, where the end of a frame releases
 * nodes left without a parent. The TreeWalk test pairs each hook with each change, then compares
 * the enters and exits its probes counted with the tree that is left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/Action.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;

// Turns and scales go through floating point, so points are compared within a thousandth and not
// for equality.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// The node comes back without a parent; the caller adds it to a tree or leaves it to
// releasePendingNodes.
Node* sized(float w, float h, Vec2 anchor, Vec2 position) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    n->setAnchorPoint(anchor);
    n->setPosition(position);
    return n;
}

TEST(NodeGeometry, ConvertsThroughAnchorsNestedScaleAndRotation) {
    // A panel centred at (320, 568), scaled by 2; in it a tile anchored at its centre.
    Node* panel = sized(100, 50, {0.5f, 0.5f}, {320, 568});
    panel->setScale(2);
    Node* tile = panel->addChild(sized(10, 20, {0.5f, 0.5f}, {25, 10}));
    expectNear(panel->nodeToWorld({0, 0}), {220, 518});
    // The tile's corner lies at (25 - 5, 10 - 10) = (20, 0) in the panel, so its point (5, 10) is
    // (25, 10) there; doubled and added to the panel's corner (220, 518) that gives (270, 538).
    expectNear(tile->nodeToWorld({5, 10}), {320 - 100 + 50, 568 - 50 + 20});
    expectNear(tile->worldToNode({270, 538}), {5, 10});
    // The box is in the parent's units, so the panel's scale of 2 leaves it at 10 by 20, while the
    // panel's own scale does double the panel's box.
    EXPECT_EQ(tile->getBoundingBox(), Rect(20, 0, 10, 20));
    EXPECT_EQ(panel->getBoundingBox(), Rect(220, 518, 200, 100));

    // Different x and y scales, and a clockwise quarter turn of the parent.
    tile->setScale(2, 0.5f);
    EXPECT_EQ(tile->getBoundingBox(), Rect(15, 5, 20, 10));
    panel->setScale(1);
    // Seen from the centre the corner is at (-50, -25); a clockwise quarter turn takes (x, y) to
    // (y, -x), here (-25, 50), which lands on (320 - 25, 568 + 50) = (295, 618).
    panel->setRotation(90);
    // The panel's bottom-left corner turns to its top-left about the centre.
    expectNear(panel->nodeToWorld({0, 0}), {295, 618});
    expectNear(panel->worldToNode(panel->nodeToWorld({12, 34})), {12, 34});
    const Rect turned = panel->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 50, 1e-3f);
    EXPECT_NEAR(turned.size.height, 100, 1e-3f);
    // No frame runs in this test, so the nodes have to be let go by hand.
    releasePendingNodes();
}

TEST(NodeTree, DrawsByZOrderThenOrderOfAdditionAndFindsByTagAndName) {
    Node* root = Node::create();
    Node* a = root->addChild(Node::create(), 1, 10);
    Node* b = root->addChild(Node::create(), -1, "back");
    Node* c = root->addChild(Node::create(), 1, "c");
    Node* d = root->addChild(Node::create(), 0);
    std::vector<Node*> order;
    root->collectInDrawOrder(order);
    // b at -1 comes before root itself and d at 0 after it; a and c share 1 and keep the order
    // they were added in.
    EXPECT_EQ(order, (std::vector<Node*>{b, root, d, a, c}));
    d->setLocalZOrder(5);
    order.clear();
    root->collectInDrawOrder(order);
    EXPECT_EQ(order, (std::vector<Node*>{b, root, a, c, d}));
    EXPECT_EQ(root->getChildByTag(10), a);
    EXPECT_EQ(root->getChildByName("back"), b);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    root->removeChildByName("c");
    EXPECT_EQ(root->getChildByName("c"), nullptr);
    // c may still be read here, since a removed node stays alive until the pending ones are
    // released.
    EXPECT_EQ(c->getParent(), nullptr);
    releasePendingNodes();
}

class NodeLifetime : public EngineTest {};

TEST_F(NodeLifetime, RemovedNodesLiveUntilTheFrameEndsAndMayBeAddedBack) {
    struct Probe : Node {
        int* released = nullptr;
        ~Probe() override { ++*released; }
    };
    int released = 0;
    auto probe = [&] {
        auto* p = makeNode<Probe>();
        p->released = &released;
        return p;
    };
    Node* panel = scene->addChild(probe());
    Node* child = panel->addChild(probe());
    Node* moved = scene->addChild(probe());
    Node* holder = scene->addChild(Node::create());
    EXPECT_TRUE(child->isRunning());
    probe();  // made and never added

    scene->schedule(
        [&](float) {
            // Unscheduling from inside its own call makes this run once, and must not pull the
            // function away while it is still running.
            scene->unschedule("once");
            panel->removeFromParent();
            EXPECT_FALSE(child->isRunning());
            EXPECT_EQ(child->getParent(), panel) << "a removed panel stays whole";
            moved->removeFromParent();
            // Back under a parent before the frame ends, moved must be spared by the release.
            holder->addChild(moved);
            EXPECT_EQ(released, 0);
        },
        "once");
    frame();
    EXPECT_EQ(released, 3) << "the panel, its child and the node never added";
    EXPECT_EQ(moved->getParent(), holder);
    EXPECT_TRUE(moved->isRunning());
    EXPECT_EQ(pendingNodeCount(), 0u);
    // Lets the last probe go while released is still in scope, since its destructor writes there;
    // the count goes from 3 to 4.
    scene->removeAllChildren();
    frame();
    EXPECT_EQ(released, 4);
}

// --- Changing the tree from the hooks a walk calls ------------------------------------

// A node that counts its enters and exits and runs a change from one of its hooks, once.
struct Counts {
    int enters = 0;
    int exits = 0;
};
// counts must be set before the node enters a tree, as onEnter and onExit write through it
// unchecked. Each hook is moved out of its member before it runs: a change that brings the same
// event round again finds the member empty, and the function stays alive in the local variable
// while it runs.
struct Probe : Node {
    Counts* counts = nullptr;
    std::function<void()> onEnterHook, onExitHook, onUpdateHook;
    void onEnter() override {
        ++counts->enters;
        if (auto hook = std::exchange(onEnterHook, nullptr)) hook();
    }
    void onExit() override {
        ++counts->exits;
        if (auto hook = std::exchange(onExitHook, nullptr)) hook();
    }
    void update(float) override {
        if (auto hook = std::exchange(onUpdateHook, nullptr)) hook();
    }
};

enum class Hook { Enter, Exit, Update, Touch };
enum class Change { AddSiblings, RemoveSiblings, RemoveParent, RemoveSelf };

class TreeWalk : public EngineTest {
protected:
    Probe* probe(const std::string& name) {
        auto* p = makeNode<Probe>();
        p->setName(name);
        // A map keeps its elements in place while others are inserted, so this pointer stays good
        // when probes are made in the middle of a walk. Clearing counts ends that, so the probes
        // must be gone by then.
        p->counts = &counts[name];
        return p;
    }
    // Every node in the scene is running and has heard one onEnter more than onExit;
    // every probe out of it has heard as many of each.
    void expectConsistent() {
        std::set<std::string> inTree;
        std::function<void(Node*)> walk = [&](Node* n) {
            EXPECT_TRUE(n->isRunning()) << n->getName();
            if (!n->getName().empty()) inTree.insert(n->getName());
            for (Node* c : n->getChildren()) {
                EXPECT_EQ(c->getParent(), n);
                walk(c);
            }
        };
        walk(scene);
        // Entries outlive their nodes, so released probes are checked too: a missed or doubled
        // exit leaves a difference other than 0.
        for (const auto& [name, c] : counts) {
            EXPECT_EQ(c.enters - c.exits, inTree.count(name) != 0 ? 1 : 0) << name;
        }
    }
    // Searches down from the scene, so a child still attached to a removed parent counts as out.
    bool inScene(const std::string& name) {
        std::function<bool(Node*)> find = [&](Node* n) {
            if (n->getName() == name) return true;
            for (Node* c : n->getChildren()) {
                if (find(c)) return true;
            }
            return false;
        };
        return find(scene);
    }
    std::map<std::string, Counts> counts;
};

TEST_F(TreeWalk, HooksMayAddAndRemoveSiblingsTheParentAndTheNodeItself) {
    const Hook hooks[] = {Hook::Enter, Hook::Exit, Hook::Update, Hook::Touch};
    const Change changes[] = {Change::AddSiblings, Change::RemoveSiblings, Change::RemoveParent, Change::RemoveSelf};
    // Both name tables are indexed by enum value, so they have to keep the order of Hook and
    // Change.
    const char* hookNames[] = {"onEnter", "onExit", "update", "touch"};
    const char* changeNames[] = {"add siblings", "remove siblings", "remove the parent", "remove itself"};
    int round = 0;
    for (const Hook hook : hooks) {
        for (const Change change : changes) {
            SCOPED_TRACE(std::string(changeNames[static_cast<int>(change)]) + " from " + hookNames[static_cast<int>(hook)]);
            counts.clear();
            // The number differs in each of the 16 rounds (4 hooks × 4 changes), so names in a
            // failure message point to one round.
            const std::string tag = std::to_string(round++);
            // parent -> actor, then two siblings after it in the walk; four children fill
            // the list's room, so an addition moves it.
            Probe* parent = probe("parent" + tag);
            Probe* first = probe("first" + tag);
            Probe* actor = probe("actor" + tag);
            Probe* next = probe("next" + tag);
            Probe* last = probe("last" + tag);
            for (Probe* c : {first, actor, next, last}) parent->addChild(c);
            std::function<void()> act = [&, parent, actor, next, last, tag] {
                switch (change) {
                    case Change::AddSiblings:
                        // Takes the parent from four children to seven while a walk may be inside
                        // that list.
                        for (int i = 0; i < 3; ++i) parent->addChild(probe("added" + tag + "_" + std::to_string(i)));
                        break;
                    case Change::RemoveSiblings:
                        next->removeFromParent();
                        last->removeFromParent();
                        break;
                    case Change::RemoveParent: parent->removeFromParent(); break;
                    case Change::RemoveSelf: actor->removeFromParent(); break;
                }
            };
            switch (hook) {
                case Hook::Enter:
                    // Entering happens inside addChild, so the hook has to be in place first.
                    actor->onEnterHook = act;
                    scene->addChild(parent);
                    break;
                case Hook::Exit:
                    scene->addChild(parent);
                    // Set once the tree is up; removing the parent then makes the actor exit. With
                    // RemoveParent the hook removes a parent that is already on its way out.
                    actor->onExitHook = act;
                    parent->removeFromParent();
                    break;
                case Hook::Update:
                    scene->addChild(parent);
                    actor->onUpdateHook = act;
                    actor->enableUpdate();
                    // next takes updates too, so the change can remove another updating node
                    // during the same frame.
                    next->enableUpdate();
                    frame();
                    break;
                case Hook::Touch: {
                    scene->addChild(parent);
                    TouchListener l;
                    l.onBegan = [act](const Touch&) {
                        act();
                        return true;
                    };
                    actor->addTouchListener(l);
                    // Likewise for touches: the change can remove a second listener while the tap
                    // is being handed out.
                    next->addTouchListener(TouchListener{[](const Touch&) { return true; }, {}, {}, {}, false, 0, true});
                    app().tap({5, 5});
                    break;
                }
            }
            expectConsistent();
            // In the Exit rounds the parent leaves whatever the change is, so these positions do
            // not apply; the balance of enters and exits is the check there.
            if (hook != Hook::Exit) {
                EXPECT_EQ(inScene("parent" + tag), change != Change::RemoveParent);
                EXPECT_EQ(inScene("actor" + tag), change != Change::RemoveParent && change != Change::RemoveSelf);
                EXPECT_EQ(inScene("next" + tag), change != Change::RemoveParent && change != Change::RemoveSiblings);
                EXPECT_EQ(inScene("added" + tag + "_2"), change == Change::AddSiblings);
            }
            // Empties the scene and lets a frame release what was removed. By now each probe must
            // have heard as many exits as enters, and nothing may be pending when the next round
            // clears counts.
            scene->removeAllChildren();
            frame();
            expectConsistent();
            EXPECT_EQ(pendingNodeCount(), 0u);
        }
    }
}

}  // namespace
