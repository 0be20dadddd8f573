#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Widgets.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;

// The handlers capture this and write to log, so the order of its entries is the order in which
// the dispatcher called them.
class Touches : public EngineTest {
protected:
    // A full-screen layer whose listener logs its name and claims every touch.
    Node* logger(const std::string& name, bool swallow, int fixedPriority, int z) {
        Node* layer = scene->addChild(Layer::create(), z);
        TouchListener l;
        l.swallow = swallow;
        l.fixedPriority = fixedPriority;
        l.onBegan = [this, name](const Touch&) {
            log.push_back(name);
            // Returning true claims the touch, which is what later brings onEnded to the same
            // listener.
            return true;
        };
        l.onEnded = [this, name](const Touch&) { log.push_back(name + " ended"); };
        layer->addTouchListener(l);
        return layer;
    }
    // The picture is 100 × 60 and the button sits centred on the given point, so one at (320, 568)
    // covers x 270 to 370 and y 538 to 598.
    Button* button(const std::string& name, Node* parent, Vec2 at) {
        const std::string normal = makePicture("btn.png", 100, 60, {200, 200, 200, 255});
        Button* b = Button::create(normal, makePicture("btn_on.png", 100, 60, {250, 250, 0, 255}));
        b->setPosition(at);
        b->addTouchEventListener([this, name](Button*, TouchPhase phase) {
            // Indexed by the phase's numeric value, so the order here must match the enum's,
            // counting from 0; a phase added or moved there would be logged under the wrong name
            // or read past the array.
            const char* names[] = {"began", "moved", "ended", "cancelled"};
            log.push_back(name + " " + names[static_cast<int>(phase)]);
        });
        parent->addChild(b);
        return b;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// With equal priority 0 the z order decides: z 1 hears the touch before z 0. Neither swallows, so
// both claim it and the end is delivered in the same order as the beginning.
TEST_F(Touches, FrontMostGoesFirstAndASwallowedTouchStopsThere) {
    logger("back", false, 0, 0);
    Node* front = logger("front", false, 0, 1);
    app().tap({100, 100});
    EXPECT_EQ(log, (Log{"front", "back", "front ended", "back ended"}));

    log.clear();
    // The node stays in the scene without listeners, so its silence in the second log comes from
    // the removal and that of "back" from the swallowing layer at z 2.
    front->removeAllTouchListeners();
    logger("top", true, 0, 2);
    app().tap({100, 100});
    EXPECT_EQ(log, (Log{"top", "top ended"}));
}

// Listeners are added out of order on purpose, and their z values disagree with the priorities:
// "late" has z 3 against 2 for "scene", yet priority 5 puts it after priority 0. Z decides just
// within a priority, as between the two at -3, where 4 goes before 1.
TEST_F(Touches, NegativeFixedPrioritiesGoBeforeTheSceneGraphAndPositiveOnesAfter) {
    logger("late", false, 5, 3);
    logger("scene", false, 0, 2);
    logger("early", false, -1, 0);
    logger("earliest", false, -2, 0);
    // Two at the same fixed priority: the front-most first.
    logger("tie behind", false, -3, 1);
    logger("tie in front", false, -3, 4);
    app().touchBegan({10, 10});
    EXPECT_EQ(log, (Log{"tie in front", "tie behind", "earliest", "early", "scene", "late"}));
}

TEST_F(Touches, AModalPanelBlocksEverythingButItsOwnButtons) {
    Button* start = button("start", scene, {320, 200});
    auto* modal = ColorLayer::create({0, 0, 0, 178});
    scene->addChild(modal, 10);
    TouchListener veil;
    veil.swallow = true;
    // Priority -1 puts the veil ahead of the scene-graph listeners at 0, so z order cannot save
    // the header button at 20. The close button still gets its touch because it is a descendant of
    // the veil's node.
    veil.fixedPriority = -1;
    veil.onBegan = [](const Touch&) { return true; };
    modal->addTouchListener(veil);
    // A button of the header, drawn above the veil but not part of it.
    button("header", scene, {320, 1000})->setLocalZOrder(20);
    Button* close = button("close", modal, {320, 600});
    // This replaces the logging handler set by button(): the expected log has "close ended" but no
    // "close began".
    close->addTouchEventListener([&](Button* self, TouchPhase phase) {
        if (phase != TouchPhase::Ended) return;
        log.push_back("close ended");
        // The handler goes on to use self after this, so removing the panel must not free the
        // button until the dispatch is over.
        modal->removeFromParent();  // the panel goes from its own button's handler
        EXPECT_TRUE(self->isHighlighted() == false);
    });

    app().tap({320, 200});
    app().tap({320, 1000});
    EXPECT_TRUE(log.empty()) << "nothing beneath or beside the panel reacts";
    // The reference does not keep the panel alive; it reads as null once the node is freed, which
    // shows that the delayed release did happen.
    const NodeRef modalRef = modal->ref();
    app().tap({320, 600});
    EXPECT_EQ(log, (Log{"close ended"}));
    EXPECT_EQ(modalRef.get(), nullptr) << "released once the touch was handled";
    frame();
    log.clear();
    // The start button was blocked by the veil before; that it answers now shows the veil's
    // listener went away with its node.
    app().tap(start->getPosition());
    EXPECT_EQ(log, (Log{"start began", "start ended"}));
}

TEST_F(Touches, ButtonsReportEveryPhaseAndIgnoreTouchesWhenDisabledOrHidden) {
    Button* b = button("b", scene, {320, 568});
    app().touchBegan({320, 568});
    EXPECT_TRUE(b->isHighlighted());
    // Leaving the box takes the highlight off but does not end the button's hold on the touch: it
    // still hears the finish, as a cancel because the finger lifts outside.
    app().touchMoved({600, 100});
    EXPECT_FALSE(b->isHighlighted());
    app().touchEnded({600, 100});
    EXPECT_EQ(log, (Log{"b began", "b moved", "b cancelled"}));

    log.clear();
    // The box starts at (270, 538), so this point is 10 units in and 7 up. No move is sent before
    // the end, hence no "moved" entry.
    app().touchBegan({280, 545});  // near the corner, still on it
    app().touchEnded({281, 546});
    EXPECT_EQ(log, (Log{"b began", "b ended"}));

    log.clear();
    b->setEnabled(false);
    app().tap({320, 568});
    // Enabled again, so that from here on the button is a normal one and the disabled state plays
    // no part in the next check.
    b->setEnabled(true);
    Node* holder = scene->addChild(Node::create());
    Button* hidden = button("hidden", holder, {320, 900});
    // The parent is hidden, not the button, so the button must take its ancestors' visibility into
    // account.
    holder->setVisible(false);
    app().tap(hidden->getPosition());
    EXPECT_TRUE(log.empty());
}

TEST_F(Touches, ANodeScaledToNothingIsNotHit) {
    // A point inside the button's box as if its transform were the identity: a flattened
    // transform has no inverse, and must not hit there either.
    struct Case {
        const char* name;
        float sx, sy;
        bool parentFlat;
    };
    // One flat axis is enough to lose the inverse: the scales multiply to 0 for (0, 0) and for (0,
    // 1) alike. In the third case the button's own scale is 1 and the zero comes from its parent.
    const Case cases[] = {{"scale 0", 0, 0, false}, {"x scale 0", 0, 1, false}, {"parent scale 0", 1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Node* holder = scene->addChild(Node::create());
        Button* b = button("b", holder, {320, 568});
        b->setScale(c.sx, c.sy);
        if (c.parentFlat) holder->setScale(0);
        // (50, 30) is the middle of the untransformed 100 × 60 box, and the next tap is at the
        // button's own position, where it would be hit at normal scale.
        app().tap({50, 30});
        app().tap({320, 568});
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(b->hitTest({50, 30}));
        holder->removeFromParent();
    }
}

TEST_F(Touches, ANodeRemovedInItsOwnHandlerHearsNothingMoreAndStaysValidMeanwhile) {
    Node* layer = logger("panel", true, 0, 0);
    // The callback is swapped on the registered listener itself, leaving the onEnded from logger()
    // in place; that one would add "panel ended" if the touch were still delivered after the
    // removal.
    TouchListener& l = *layer->touchListeners().front();
    l.onBegan = [&](const Touch&) {
        layer->removeFromParent();
        layer->setPosition(1, 1);  // still allocated here
        log.push_back("removed");
        // The touch is claimed even though the node has left the scene, so the dispatcher must
        // drop the claim rather than call a removed listener.
        return true;
    };
    app().touchBegan({5, 5});
    app().touchMoved({6, 6});
    app().touchEnded({6, 6});
    EXPECT_EQ(log, (Log{"removed"}));
}

TEST_F(Touches, AToggleFlipsOnATouchEndedOnItAndShowsItsState) {
    // The colours tell the four pictures apart by one channel: green 200 and 100 for on and
    // on-pressed, red 200 and 100 for off and off-pressed. The off pictures are 120 wide rather
    // than 100, so a flip must also change the button's size.
    const ToggleButton::Pictures pictures{makePicture("bgm_on.png", 100, 60, {0, 200, 0, 255}),
                                          makePicture("bgm_on_p.png", 100, 60, {0, 100, 0, 255}),
                                          makePicture("bgm_off.png", 120, 60, {200, 0, 0, 255}),
                                          makePicture("bgm_off_p.png", 120, 60, {100, 0, 0, 255})};
    ToggleButton* music = ToggleButton::create(pictures, true);
    ASSERT_NE(music, nullptr);
    music->setPosition(320, 568);
    scene->addChild(music);
    std::vector<bool> heard;
    music->setToggleCallback([&](ToggleButton*, bool on) { heard.push_back(on); });
    // A frame is drawn first, since the pixel is read from the rendered output and would otherwise
    // show the state before the last touch.
    auto shown = [&] {
        frame();
        return app().pixelAt({320, 568}).value();
    };
    EXPECT_EQ(shown().g, 200);
    app().touchBegan({320, 568});
    EXPECT_EQ(shown().g, 100) << "pressed picture of the on state";
    app().touchEnded({320, 568});
    EXPECT_FALSE(music->isOn());
    EXPECT_EQ(shown().r, 200);
    EXPECT_EQ(music->getContentSize(), Size(120, 60));
    app().touchBegan({320, 568});
    app().touchEnded({600, 100});  // slid off: no change
    app().tap({320, 568});
    // Three touches but two callbacks: the first turns it off, the one that slid away changes
    // nothing, and the last turns it on again.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    music->setOn(false);  // the stored switch, shown without a callback
    EXPECT_EQ(shown().r, 200);
    EXPECT_EQ(heard.size(), 2u);
    // One picture that cannot be loaded makes the whole creation fail, instead of giving a button
    // that lacks one of its states.
    EXPECT_EQ(ToggleButton::create({pictures.onNormal, "", "missing.png", ""}, true), nullptr);
}

TEST_F(Touches, MenusActivateTheEnabledItemATouchEndsOn) {
    const std::string pic = makePicture("item.png", 80, 40, {90, 90, 90, 255});
    std::vector<std::string> hits;
    auto* chi = ImageMenuItem::create(pic, pic, [&](ImageMenuItem*) { hits.push_back("chi"); });
    auto* pon = ImageMenuItem::create(pic, pic, [&](ImageMenuItem*) { hits.push_back("pon"); });
    auto* kan = ImageMenuItem::create(pic, pic, pic, [&](ImageMenuItem*) { hits.push_back("kan"); });
    // The items are 80 wide and 80 apart. With the menu at (100, 300) their positions become (140,
    // 345), (220, 345) and (300, 345), the points touched below.
    chi->setPosition(40, 45);
    pon->setPosition(120, 45);
    kan->setPosition(200, 45);
    kan->setEnabled(false);
    ImageMenu* menu = ImageMenu::create({chi, pon, kan});
    menu->setPosition(100, 300);
    scene->addChild(menu);
    app().tap({140, 345});
    app().tap({300, 345});  // disabled kan
    app().touchBegan({140, 345});
    app().touchEnded({140, 500});  // slid off every item
    app().touchBegan({140, 345});
    app().touchMoved({220, 345});
    app().touchEnded({220, 345});  // slid from chi onto pon: pon it is
    EXPECT_EQ(hits, (std::vector<std::string>{"chi", "pon"}));
    // The last touch began on chi and ended on pon, so the selection must have left chi along the
    // way.
    EXPECT_FALSE(chi->isSelected());
    EXPECT_EQ(ImageMenuItem::create("missing.png", "", nullptr), nullptr);
}

TEST_F(Touches, ScrollViewsDragWithinTheirContentAndClipTheirChildren) {
    ScrollView* list = ScrollView::create({600, 400});
    list->setPosition(20, 100);
    list->setInnerContainerSize({600, 3120});
    list->jumpToTop();
    scene->addChild(list);
    Button* row = button("row", list, {300, 3090});  // the first line, at the top
    // A child added to the list is put into the inner container, so its position is in content
    // coordinates: 3090 is 30 below the top of 3120, which is half the row's height.
    EXPECT_EQ(row->getParent(), list->getInnerContainer());
    EXPECT_EQ(list->getScrollOffset(), 0.0f);
    EXPECT_NEAR(row->nodeToWorld({50, 30}).y, 100 + 400 - 30, 1e-3f);

    // Drag up by 300: the content follows; far past the end it stops at the last line.
    app().touchBegan({300, 150});
    app().touchMoved({300, 450});
    EXPECT_EQ(list->getScrollOffset(), 300.0f);
    // The finger is now 4850 above its start, while the offset can reach no more than 3120 - 400 =
    // 2720. The touch keeps scrolling outside the view once it began inside.
    app().touchMoved({300, 5000});
    app().touchEnded({300, 5000});
    EXPECT_EQ(list->getScrollOffset(), 3120.0f - 400.0f);
    app().touchBegan({300, 450});
    app().touchMoved({300, -9000});
    app().touchEnded({300, -9000});
    EXPECT_EQ(list->getScrollOffset(), 0.0f);

    // The wheel scrolls too; then the first row is out of view and cannot be pressed.
    app().mouseWheel({300, 300}, -2);
    // Two notches give 120, so one notch is 60 units; a negative turn moves towards the end of the
    // content.
    EXPECT_EQ(list->getScrollOffset(), 120.0f);
    log.clear();
    // The row's centre has moved from y 470 to 590, past the view's top edge at 500. The tap lands
    // exactly on the button, so clipping must apply to touches as well as to drawing.
    app().tap(row->nodeToWorld({50, 30}));
    EXPECT_TRUE(log.empty());
}

class ScrollRows : public Touches {
protected:
    void SetUp() override {
        Touches::SetUp();
        list = ScrollView::create({600, 400});
        list->setPosition(20, 100);
        list->setInnerContainerSize({600, 3120});
        list->jumpToTop();
        scene->addChild(list);
        row = button("row", list, {300, 3090});  // the first line, at the top of the view
        // The row's centre in world units at offset 0, which is (320, 470). It is not updated as
        // the list scrolls, so tests use it as a fixed point to start from.
        at = row->nodeToWorld({50, 30});
    }
    ScrollView* list = nullptr;
    Button* row = nullptr;
    Vec2 at;
};

TEST_F(ScrollRows, ADragTakesTheTouchFromTheRowButtonWhichNeitherFiresNorStaysPressed) {
    // A tap, and a wobble inside the threshold, still press the row.
    app().tap(at);
    app().touchBegan(at);
    // One unit short of the threshold: the row still gets the move and the end, and the list stays
    // at 0.
    app().touchMoved(at + Vec2(3, ScrollView::kDragThreshold - 1));
    app().touchEnded(at + Vec2(3, ScrollView::kDragThreshold - 1));
    EXPECT_EQ(log, (Log{"row began", "row ended", "row began", "row moved", "row ended"}));
    EXPECT_EQ(list->getScrollOffset(), 0.0f);

    // Past the threshold the list scrolls with the finger and the row hears a cancel.
    log.clear();
    app().touchBegan(at);
    app().touchMoved(at + Vec2(0, 5));
    EXPECT_TRUE(row->isHighlighted());
    app().touchMoved(at + Vec2(0, 30));
    // The distance counts from the touch's start, so neither the 5 units moved earlier nor the
    // threshold is taken off the 30.
    EXPECT_EQ(list->getScrollOffset(), 30.0f) << "from where the finger went down";
    EXPECT_FALSE(row->isHighlighted());
    app().touchMoved(at + Vec2(0, 50));
    app().touchEnded(at + Vec2(0, 50));
    EXPECT_EQ(log, (Log{"row began", "row moved", "row cancelled"}));
    EXPECT_EQ(list->getScrollOffset(), 50.0f);
    EXPECT_FALSE(row->isHighlighted());

    // Touches outside the list are not its business, and the list keeps touches on it
    // from what lies behind.
    Node* behind = logger("behind", false, 0, -1);
    log.clear();
    // The list covers y 100 to 500, so this tap passes below it and reaches the layer behind,
    // while the next one at y 300 is kept by the list. Hence a single pair of entries for two
    // taps.
    app().tap({300, 50});
    app().tap({300, 300});
    EXPECT_EQ(log, (Log{"behind", "behind ended"}));
    behind->removeFromParent();
}

TEST_F(ScrollRows, ADragLetGoGlidesOnSlowingDownAndStopsAtTheEnds) {
    // Drag up 40 units in one frame, let go: the content glides on, ever slower.
    app().touchBegan({300, 300});
    frame();
    app().touchMoved({300, 340});
    frame();
    app().touchEnded({300, 340});
    const float released = list->getScrollOffset();
    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 10; ++i) {
        frame();
        steps.push_back(list->getScrollOffset() - last);
        last = list->getScrollOffset();
    }
    EXPECT_GT(steps.front(), 0.0f);
    // The comparison is strict, so the glide has to last through these ten frames: two equal
    // steps, even of 0, would fail.
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]);
    // The cap of 600 frames turns a glide that does not end into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 600 && list->isGliding(); ++i) frame();
    EXPECT_FALSE(list->isGliding());
    const float rest = list->getScrollOffset();
    frame();
    EXPECT_EQ(list->getScrollOffset(), rest);

    // A hard fling towards each end stops exactly there, without running on.
    for (const float dy : {400.0f, -400.0f}) {
        // The list starts 500 short of the end it is flung to. The drag covers half of dy, 200
        // units, so the remaining 300 must come from the glide. For dy 400 that is 2220, then
        // 2420, then 2720.
        list->setScrollOffset(dy > 0 ? list->getMaxScrollOffset() - 500 : 500);
        app().touchBegan({300, 300});
        for (int i = 0; i < 3; ++i) {
            frame();
            // The finger moves in three equal parts, at dy 400 to about 367, 433 and 500, with a
            // frame before each so that the drag has a speed.
            app().touchMoved({300, 300 + dy * static_cast<float>(i + 1) / 6});
        }
        frame();
        app().touchEnded({300, 300 + dy / 2});
        for (int i = 0; i < 600 && list->isGliding(); ++i) frame();
        EXPECT_FALSE(list->isGliding());
        EXPECT_EQ(list->getScrollOffset(), dy > 0 ? list->getMaxScrollOffset() : 0.0f);
    }
    // A finger on a gliding list stops it.
    list->setScrollOffset(1000);
    app().touchBegan({300, 300});
    frame();
    app().touchMoved({300, 360});
    frame();
    app().touchEnded({300, 360});
    frame();
    // Required for what follows: if the list were already at rest, the check that a finger holds
    // it still would pass without proving anything.
    ASSERT_TRUE(list->isGliding());
    app().touchBegan({300, 300});
    const float held = list->getScrollOffset();
    frame();
    frame();
    EXPECT_EQ(list->getScrollOffset(), held);
    app().touchEnded({300, 300});
}

TEST_F(ScrollRows, SetScrollOffsetClampsToTheContent) {
    EXPECT_EQ(list->getMaxScrollOffset(), 3120.0f - 400.0f);
    list->setScrollOffset(600);
    EXPECT_EQ(list->getScrollOffset(), 600.0f);
    // Scrolling by 600 raises the row by 600 in the world, from y 470 to 1070, so the offset is
    // tied to where the content really is.
    EXPECT_NEAR(row->nodeToWorld({50, 30}).y, at.y + 600, 1e-3f);
    list->setScrollOffset(-5);
    EXPECT_EQ(list->getScrollOffset(), 0.0f);
    list->setScrollOffset(1e6f);
    EXPECT_EQ(list->getScrollOffset(), list->getMaxScrollOffset());
    // Content no taller than the view does not scroll.
    ScrollView* shortList = ScrollView::create({600, 400});
    scene->addChild(shortList);
    shortList->setScrollOffset(50);
    EXPECT_EQ(shortList->getScrollOffset(), 0.0f);
    // The maximum bottoms out at 0 rather than going negative, so clamping to the range from 0 to
    // it still works for short content.
    EXPECT_EQ(shortList->getMaxScrollOffset(), 0.0f);
}

TEST_F(Touches, TheFirstFingerDrivesTheTouchWhileASecondAndTheTouchsMouseEchoAreIgnored) {
    Node* layer = scene->addChild(Layer::create());
    TouchListener l;
    l.onBegan = [this](const Touch& t) {
        log.push_back("began " + std::to_string(static_cast<int>(t.location.x)) + "," +
                      std::to_string(static_cast<int>(t.location.y)));
        return true;
    };
    l.onMoved = [this](const Touch&) { log.push_back("moved"); };
    l.onEnded = [this](const Touch&) { log.push_back("ended"); };
    layer->addTouchListener(l);

    const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    const auto echo = [](Uint32 type) {  // the mouse SDL makes from a touch
        SDL_Event e{};
        e.type = type;
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.button = SDL_BUTTON_LEFT;
        return e;
    };
    // The output is 320 x 568 for the 640 x 1136 design area: a quarter across and down.
    app().handleEvent(echo(SDL_MOUSEBUTTONDOWN));  // SDL sends it before the finger's own
    app().handleEvent(finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    app().handleEvent(finger(SDL_FINGERDOWN, 8, 0.75f, 0.75f));
    app().handleEvent(finger(SDL_FINGERMOTION, 8, 0.7f, 0.7f));
    app().handleEvent(finger(SDL_FINGERUP, 8, 0.7f, 0.7f));
    app().handleEvent(finger(SDL_FINGERMOTION, 7, 0.3f, 0.3f));
    app().handleEvent(echo(SDL_MOUSEBUTTONUP));
    app().handleEvent(finger(SDL_FINGERUP, 7, 0.3f, 0.3f));
    EXPECT_EQ(log, (Log{"began 160,852", "moved", "ended"}));

    // Once it is up, the next finger drives the touch.
    log.clear();
    app().handleEvent(finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    app().handleEvent(finger(SDL_FINGERUP, 8, 0.5f, 0.5f));
    EXPECT_EQ(log, (Log{"began 320,568", "ended"}));
}

}  // namespace
