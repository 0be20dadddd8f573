// The call panel and the chi chooser on their own: which buttons answer, where the slots
// lie, and the chooser's touch rules, with touches injected on the offscreen app.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Widgets.h"
#include "engine/layer/EngineFixture.h"
#include "match/SquealLayer.h"
#include "match/TiSelectLayer.h"
#include "records/HandNotation.h"
#include "shell/StartUp.h"
#include "table/PiSprite.h"

namespace {

using HandNotation::names;

// Shows the panel and the chooser without a running match. Their callbacks are replaced by
// recorders that append to `pressed` and `chosen`, so a test injects touches and then reads which
// callbacks ran and in which order.
class CallPanels : public engine_testing::EngineTest {
protected:
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(StartUp::applyResourceSettings(), 4);
    }
    // Hands a null panel back to the caller instead of asserting here, because gtest's fatal
    // assertions work only in functions that return void. Each test therefore has to check the
    // result before using it.
    SquealLayer* showPanel(bool ti, bool pon, bool kan) {
        SquealLayer* panel = SquealLayer::createWithButtonState(ti, pon, kan);
        if (panel == nullptr) return nullptr;
        for (const char* name : {"ti", "pon", "kan", "pass"}) {
            // A pointer to member picks the callback field that belongs to the name, so one loop
            // wires all four. Wrapping the literal in std::string makes the comparison go by
            // content and not by address.
            std::function<void()> SquealLayer::*slot = name == std::string("ti")    ? &SquealLayer::tiCallback
                                                       : name == std::string("pon") ? &SquealLayer::ponCallback
                                                       : name == std::string("kan") ? &SquealLayer::kanCallback
                                                                                    : &SquealLayer::passCallback;
            // Capturing the bare pointer is enough: it points to a string literal, which outlives
            // the panel.
            panel->*slot = [this, name] { pressed.push_back(name); };
        }
        panel->setPosition(320, 400);
        scene->panels().push(panel, 2, engine::Veil::Clear);
        frame();
        return panel;
    }
    // Each string is one candidate, and its index in `runs` is the tag under which slot() finds
    // it. The chooser goes in after the call panel when a test shows both, and is then the one on
    // top.
    TiSelectLayer* showChooser(const std::vector<std::string>& runs) {
        std::vector<Structs::SquealData> candidates;
        for (const std::string& run : runs) candidates.push_back({HandNotation::tiles(run), Structs::SquealType::Ti, {}});
        TiSelectLayer* chooser = TiSelectLayer::createWithTiList(candidates);
        if (chooser == nullptr) return nullptr;
        chooser->selectCallback = [this](Structs::SquealData candidate) { chosen.push_back(names(candidate.piList)); };
        chooser->setPosition(320, 400);
        scene->panels().push(chooser, 3, engine::Veil::Clear);
        frame();
        return chooser;
    }
    // The centre is taken in the node's own coordinates and then converted, so the point is right
    // wherever the parents are placed.
    engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->nodeToWorld({s.width / 2, s.height / 2});
    }
    engine::Node* slot(TiSelectLayer* chooser, int i) { return chooser->getChildByTag(i); }
    // One whole touch: down at `from`, moved to and released at `to`. Passing the same point twice
    // gives a tap, and the closing frame lets the panels settle before the test looks at them.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        app().touchBegan(from);
        app().touchMoved(to);
        app().touchEnded(to);
        frame();
    }
    std::vector<std::string> pressed;
    std::vector<std::string> chosen;
};

TEST_F(CallPanels, TheCallPanelLaysOutFourButtonsAndOnlyEnabledOnesAnswer) {
    struct Case {
        const char* name;
        bool ti, pon, kan;
        std::vector<std::string> answer;
    };
    const Case cases[] = {
        {"a kan on the own turn", false, false, true, {"kan", "pass"}},
        {"chi and pon of a discard", true, true, false, {"ti", "pon", "pass"}},
        {"everything", true, true, true, {"ti", "pon", "kan", "pass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all the cases, so presses from the case before would otherwise
        // count here.
        pressed.clear();
        SquealLayer* panel = showPanel(c.ti, c.pon, c.kan);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getContentSize().width, 618);
        EXPECT_EQ(panel->getContentSize().height, 90);
        // The first three centres follow from the widths: 75, 150 + 75 = 225, 300 + 75 = 375. The
        // last button ends at the panel's right edge, 536 + 82 = 618, which leaves a gap of 4
        // after the third.
        const float xs[] = {75, 225, 375, 536};  // the buttons' widths: 150, 150, 150, 164
        int i = 0;
        for (const char* name : {"ti", "pon", "kan", "pass"}) {
            engine::Button* b = panel->button(name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->getPosition().x, xs[i++]) << name;
            EXPECT_EQ(b->getPosition().y, 45) << name;
            // Disabled buttons are tapped as well; that they stay out of `pressed` is what the
            // case proves.
            app().tap(centreOf(b));
        }
        EXPECT_EQ(pressed, c.answer);
        panel->removeFromParent();
        frame();
    }
}

TEST_F(CallPanels, TheChooserShowsEachCandidateSortedInItsThird) {
    TiSelectLayer* chooser = showChooser({"5m6m7m", "5m4m6m"});
    ASSERT_NE(chooser, nullptr);
    const engine::Size size = chooser->getContentSize();
    const float third = size.width / 3;
    ASSERT_NE(slot(chooser, 0), nullptr);
    ASSERT_NE(slot(chooser, 1), nullptr);
    EXPECT_EQ(slot(chooser, 2), nullptr) << "the last third stays empty";
    for (int i = 0; i < 2; ++i) {
        engine::Node* s = slot(chooser, i);
        // Each slot sits in the middle of its third: slot 0 at half a third from the left, slot 1
        // at one and a half.
        EXPECT_FLOAT_EQ(s->getPosition().x, third * static_cast<float>(i + 1) - third / 2);
        EXPECT_FLOAT_EQ(s->getPosition().y, size.height / 2);
        EXPECT_EQ(s->getContentSize().width, 114);
    }
    std::vector<Structs::PiData> shown;
    // The cast is unchecked, so it holds only while a slot has nothing but tile sprites as
    // children.
    for (engine::Node* child : slot(chooser, 1)->getChildren()) shown.push_back(static_cast<PiSprite*>(child)->piData);
    EXPECT_EQ(names(shown), names(HandNotation::tiles("456m"))) << "sorted by tile order";
}

TEST_F(CallPanels, TheChooserChoosesOnlyATouchThatBeginsAndEndsOnOneSlot) {
    TiSelectLayer* chooser = showChooser({"5m6m7m", "5m4m6m", "5m3m4m"});
    ASSERT_NE(chooser, nullptr);
    const engine::Vec2 first = centreOf(slot(chooser, 0));
    const engine::Vec2 second = centreOf(slot(chooser, 1));
    const engine::Vec2 between = (first + second) * 0.5f;

    // The two refused drags come first, because an accepted one closes the chooser and leaves
    // nothing to touch.
    drag(first, second);
    EXPECT_TRUE(chosen.empty()) << "released on another slot";
    drag(between, first);
    EXPECT_TRUE(chosen.empty()) << "begun between the slots";
    EXPECT_EQ(scene->panels().top(), chooser);

    drag(second, second);
    // The expected text is built from the run as it was handed in, 5m4m6m, not from the sorted
    // order that is drawn.
    EXPECT_EQ(chosen, std::vector<std::string>{names(HandNotation::tiles("5m4m6m"))});
    EXPECT_FALSE(scene->panels().contains(chooser)) << "the chooser goes once a candidate is chosen";
}

TEST_F(CallPanels, TouchingOutsideTheChooserClosesItAndLeavesTheCallPanel) {
    SquealLayer* panel = showPanel(true, false, false);
    ASSERT_NE(panel, nullptr);
    TiSelectLayer* chooser = showChooser({"5m6m7m", "5m4m6m"});
    ASSERT_NE(chooser, nullptr);
    // On the pass button beneath: the chooser takes the touch, and closes.
    app().tap(centreOf(panel->button("pass")));
    frame();
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(pressed.empty()) << "the touch that closes the chooser presses nothing beneath";
    EXPECT_FALSE(scene->panels().contains(chooser));
    EXPECT_EQ(scene->panels().top(), panel);
    // The same tap again, now with the chooser gone. It shows that the point does lie on the pass
    // button, so the earlier silence came from the chooser taking the touch.
    app().tap(centreOf(panel->button("pass")));
    EXPECT_EQ(pressed, std::vector<std::string>{"pass"});
}

TEST_F(CallPanels, LooksAsItShould) {
    // Written where MAHJONG_SHOTS points, for a person to look at; nothing is compared.
    const char* folder = std::getenv("MAHJONG_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "MAHJONG_SHOTS names no folder";
    ASSERT_NE(showPanel(true, false, true), nullptr);
    TiSelectLayer* chooser = showChooser({"5m6m7m", "5m4m6m"});
    ASSERT_NE(chooser, nullptr);
    // Moved 200 above the panel's own position, so that the two don't share one centre in the
    // picture.
    chooser->setPosition(320, 600);
    frame();
    EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(folder) / "call-panels.png"));
}

}  // namespace
