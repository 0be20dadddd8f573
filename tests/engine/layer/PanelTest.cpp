#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Panels.h"
#include "engine/Widgets.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;
using Log = std::vector<std::string>;

class Panels : public EngineTest {
protected:
    // A panel of 300 × 200 centred at `at`, with a button at its centre.
    Node* panel(const std::string& name, Vec2 at, std::function<void()> onTap = nullptr) {
        Node* p = Node::create();
        p->setContentSize({300, 200});
        p->setAnchorPoint({0.5f, 0.5f});
        p->setPosition(at);
        Button* b = Button::create(makePicture("panel_btn.png", 100, 60, {200, 200, 200, 255}));
        b->setPosition(150, 100);
        b->addTouchEventListener([this, name, onTap](Button*, TouchPhase phase) {
            if (phase != TouchPhase::Ended) return;
            log.push_back(name);
            if (onTap) onTap();
        });
        p->addChild(b);
        return p;
    }
    // A button of the game beneath every panel.
    void gameButton(Vec2 at) {
        Button* b = Button::create(makePicture("game_btn.png", 100, 60, {90, 90, 90, 255}));
        b->setPosition(at);
        b->addTouchEventListener([this](Button*, TouchPhase phase) {
            if (phase == TouchPhase::Ended) log.push_back("game");
        });
        scene->addChild(b, 100);  // drawn above the panels' level, and still blocked
    }
    PanelStack& stack() { return scene->panels(); }
    Log log;
};

TEST_F(Panels, APanelVeilsTheScreenAndOnlyItsOwnButtonsHearTouches) {
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    gameButton({100, 100});
    app().tap({100, 100});
    // Pushed outside a dispatch it shows at once, and nodes made meanwhile stay made.
    Node* madeBefore = Node::create();
    const NodeRef madeBeforeRef = madeBefore->ref();
    Node* settings = stack().push(panel("settings", {320, 568}), 10);
    EXPECT_EQ(stack().top(), settings);
    ASSERT_NE(madeBeforeRef.get(), nullptr);
    settings->addChild(madeBefore);
    frame();
    EXPECT_EQ(stack().top(), settings);
    // 255 × (1 − 178/255) = 77 beneath the veil.
    const Color4B veiled = app().pixelAt({50, 1000}).value();
    EXPECT_NEAR(veiled.r, 77, 2);
    app().tap({100, 100});
    app().tap({600, 1100});
    app().tap({320, 568});
    EXPECT_EQ(log, (Log{"game", "settings"}));

    // A clear veil blocks the same way and draws nothing.
    stack().pop(settings);
    Node* bar = stack().push(panel("bar", {320, 300}), 10, Veil::Clear);
    frame();
    EXPECT_EQ(app().pixelAt({50, 1000}).value().r, 255);
    log.clear();
    app().tap({100, 100});
    app().tap({320, 300});
    EXPECT_EQ(log, (Log{"bar"}));
    EXPECT_EQ(stack().top(), bar);
    EXPECT_EQ(stack().size(), 1u);
}

TEST_F(Panels, PanelsAboveHearTouchesFirstAndAtOneLevelTheLaterPushed) {
    // All three overlap at the centre; each panel's button is only hit there.
    stack().push(panel("records", {320, 568}), 5);
    stack().push(panel("rules", {320, 568}), 0);  // pushed later, but a level lower
    stack().push(panel("yaku", {320, 568}), 5);   // same level as records, pushed later
    EXPECT_EQ(stack().size(), 3u);
    app().tap({320, 568});
    EXPECT_TRUE(stack().popTop());
    app().tap({320, 568});
    EXPECT_TRUE(stack().popTop());
    app().tap({320, 568});
    EXPECT_TRUE(stack().popTop());
    EXPECT_FALSE(stack().popTop());
    EXPECT_EQ(stack().top(), nullptr);
    EXPECT_EQ(log, (Log{"yaku", "records", "rules"}));
}

TEST_F(Panels, PushAndPopFromACallbackWaitForTheEndOfTheDispatch) {
    gameButton({100, 100});
    Node* rules = nullptr;
    Node* settings = nullptr;
    bool stillShownInCallback = false;
    // The settings' button opens the rules over it and closes itself, as the settings
    // panel's rules button does.
    settings = stack().push(panel("settings", {320, 568}, [&] {
        rules = stack().push(panel("rules", {320, 568}));
        stack().pop(settings);
        stillShownInCallback = stack().top() == settings && rules->getParent() == nullptr;
    }));
    const NodeRef settingsRef = settings->ref();
    app().tap({320, 568});
    EXPECT_TRUE(stillShownInCallback) << "both changes wait for the touch to end";
    EXPECT_EQ(log, (Log{"settings"})) << "the new panel does not hear the touch that opened it";
    EXPECT_EQ(settingsRef.get(), nullptr) << "released once the touch was handled";
    EXPECT_EQ(stack().top(), rules);
    EXPECT_EQ(stack().size(), 1u);

    // A panel closing itself from its own button, and one popped from an action.
    Node* yaku = stack().push(panel("yaku", {320, 568}, [&] { stack().popTop(); }));
    app().tap({320, 568});
    EXPECT_EQ(stack().top(), rules);
    EXPECT_FALSE(stack().contains(yaku));
    rules->run(Sequence::create(Delay::create(0.1f), Call::create([&] { stack().pop(rules); })));
    frame(0.2f);
    EXPECT_EQ(stack().size(), 0u);
    log.clear();
    app().tap({100, 100});
    EXPECT_EQ(log, (Log{"game"}));
}

TEST_F(Panels, APanelWithABlockingListenerOfItsOwnStillHearsItsButtons) {
    // Built the old way, as a layer that swallows every touch at fixed priority -1.
    auto blocking = [this](const std::string& name) {
        Node* p = panel(name, {320, 568});
        TouchListener l;
        l.swallow = true;
        l.fixedPriority = -1;
        l.onBegan = [this, name](const Touch&) {
            log.push_back(name + " blocker");
            return true;
        };
        p->addTouchListener(l);
        return p;
    };
    stack().push(blocking("score"));
    app().tap({320, 568});
    app().tap({320, 800});
    stack().push(blocking("settings"));
    app().tap({320, 568});
    app().tap({320, 800});
    // Its blocker takes what its buttons do not; the top panel's first.
    EXPECT_EQ(log, (Log{"score", "score blocker", "settings", "settings blocker"}));
}

TEST_F(Panels, APanelRemovedFromItsParentTakesItsVeilAlong) {
    gameButton({100, 100});
    Node* records = stack().push(panel("records", {320, 568}, nullptr));
    records->run(Sequence::create(Delay::create(0.1f), RemoveFromParent::create()));
    frame(0.2f);
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(stack().top(), nullptr);
    app().tap({100, 100});
    EXPECT_EQ(log, (Log{"game"}));
}

TEST_F(Panels, AScrollingListOnAPanelStillScrollsAndItsRowsStillPress) {
    Node* records = Node::create();
    records->setContentSize({600, 800});
    records->setPosition(20, 100);
    ScrollView* list = ScrollView::create({600, 400});
    list->setInnerContainerSize({600, 3120});
    list->jumpToTop();
    records->addChild(list);
    Button* row = Button::create(makePicture("row.png", 100, 60, {200, 200, 200, 255}));
    row->setPosition(300, 3090);
    row->addTouchEventListener([this](Button*, TouchPhase phase) {
        if (phase == TouchPhase::Ended) log.push_back("row");
    });
    list->addChild(row);
    // A list beneath the panel, above the panel's list on screen.
    ScrollView* beneath = ScrollView::create({600, 400});
    beneath->setPosition(20, 550);
    beneath->setInnerContainerSize({600, 3120});
    scene->addChild(beneath);
    beneath->jumpToTop();
    stack().push(records);
    const Vec2 at = row->nodeToWorld({50, 30});
    app().mouseWheel(at, -1);
    EXPECT_EQ(list->getScrollOffset(), 60.0f);
    app().mouseWheel({320, 700}, -1);  // over the list beneath: the veil keeps it
    EXPECT_EQ(beneath->getScrollOffset(), 0.0f);
    list->jumpToTop();
    app().tap(at);
    app().touchBegan(at);
    app().touchMoved(at + Vec2(0, 100));
    app().touchEnded(at + Vec2(0, 100));
    EXPECT_EQ(log, (Log{"row"}));
    EXPECT_EQ(list->getScrollOffset(), 100.0f);
}

}  // namespace
