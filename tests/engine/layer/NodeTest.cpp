#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Action.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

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
    expectNear(tile->nodeToWorld({5, 10}), {320 - 100 + 50, 568 - 50 + 20});
    expectNear(tile->worldToNode({270, 538}), {5, 10});
    EXPECT_EQ(tile->getBoundingBox(), Rect(20, 0, 10, 20));
    EXPECT_EQ(panel->getBoundingBox(), Rect(220, 518, 200, 100));

    // Different x and y scales, and a clockwise quarter turn of the parent.
    tile->setScale(2, 0.5f);
    EXPECT_EQ(tile->getBoundingBox(), Rect(15, 5, 20, 10));
    panel->setScale(1);
    panel->setRotation(90);
    // The panel's bottom-left corner turns to its top-left about the centre.
    expectNear(panel->nodeToWorld({0, 0}), {295, 618});
    expectNear(panel->worldToNode(panel->nodeToWorld({12, 34})), {12, 34});
    const Rect turned = panel->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 50, 1e-3f);
    EXPECT_NEAR(turned.size.height, 100, 1e-3f);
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
            scene->unschedule("once");
            panel->removeFromParent();
            EXPECT_FALSE(child->isRunning());
            EXPECT_EQ(child->getParent(), panel) << "a removed panel stays whole";
            moved->removeFromParent();
            holder->addChild(moved);
            EXPECT_EQ(released, 0);
        },
        "once");
    frame();
    EXPECT_EQ(released, 3) << "the panel, its child and the node never added";
    EXPECT_EQ(moved->getParent(), holder);
    EXPECT_TRUE(moved->isRunning());
    EXPECT_EQ(pendingNodeCount(), 0u);
    scene->removeAllChildren();
    frame();
    EXPECT_EQ(released, 4);
}

}  // namespace
