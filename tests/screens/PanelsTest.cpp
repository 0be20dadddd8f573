// The header bar and the modal panels the title and the match open: what they show,
// what their buttons do, and that nothing beneath them hears a touch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Sprite.h"
#include "engine/WebView.h"
#include "engine/Widgets.h"
#include "engine/layer/EngineFixture.h"
#include "screens/ConfirmPanel.h"
#include "screens/HeaderLayer.h"
#include "screens/RoleListLayer.h"
#include "screens/RuleLayer.h"
#include "screens/ScreenParts.h"
#include "screens/SettingLayer.h"
#include "seat/SeatLevel.h"
#include "services/SettingsStore.h"
#include "sound/SoundManager.h"
#include "support/RecordingHost.h"
#include "support/RecordingSound.h"
#include "table_state/GameManager.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

// The recorders write each host call and each sound as a line of text into hostCalls and sounds,
// so a test compares a whole log at once and an extra, missing or misplaced call fails it. The
// table is a process-wide singleton that earlier tests may have changed, hence the switches, wall,
// sticks and stage set up again before each test.
class ScreensPanels : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host::setBackend(std::make_unique<testing_support::RecordingHost>(&hostCalls));
        SoundManager::getInstance()->setPlayer(std::make_unique<testing_support::RecordingSound>(&sounds));
        GameManager* table = GameManager::getInstance();
        table->setBgmEnable(true);
        table->setSeEnable(true);
        table->initializeStackPi();
        table->initializePointStick();
        table->initializeStage();
    }
    // The recorders were given pointers to this fixture's logs, and the fixture is destroyed after
    // its test while the places holding the recorders live on. They are therefore replaced here,
    // before the logs go.
    void TearDown() override {
        SoundManager::getInstance()->setPlayer(nullptr);
        host::setBackend(nullptr);
        EngineTest::TearDown();
    }
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }

    // A button of the table beneath every panel, covering the whole screen.
    void tableButton() {
        Button* b = Button::create(makePicture("table.png", 640, 1136, {30, 90, 40, 255}));
        b->setPosition(320, 568);
        b->addTouchEventListener([this](Button*, TouchPhase phase) {
            if (phase == TouchPhase::Ended) tableTaps.push_back("table");
        });
        scene->addChild(b);
    }
    // A node's position is in its parent's coordinates, so the parent does the conversion to world
    // coordinates. The node must already have a parent.
    static Vec2 centreOf(const Node* node) { return node->getParent()->nodeToWorld(node->getPosition()); }
    // ASSERT_NE returns from this helper alone: a null node fails the test, but the calling test
    // carries on with its next line.
    void tapOn(const Node* node) {
        ASSERT_NE(node, nullptr);
        app().tap(centreOf(node));
        frame();
    }

    Log hostCalls, sounds, tableTaps;
};

TEST_F(ScreensPanels, HeaderButtonsSitAtTheEndsAndRunTheirCallbacksOnRelease) {
    Log pressed;
    HeaderLayer* header = HeaderLayer::create([&] { pressed.push_back("score"); },
                                              [&] { pressed.push_back("setting"); });
    header->setPosition(320, 1136 - HeaderLayer::kHeight / 2);
    scene->addChild(header);
    ASSERT_NE(header->scoreButton(), nullptr);
    ASSERT_NE(header->settingButton(), nullptr);
    EXPECT_EQ(header->getContentSize(), Size(640, 60));
    // Boxes are in the coordinates of the parent, and the bar is 640 wide, so 0 and 640 are its
    // two ends.
    EXPECT_EQ(header->scoreButton()->getBoundingBox().minX(), 0);
    EXPECT_EQ(header->settingButton()->getBoundingBox().maxX(), 640);

    // A press alone does nothing; the release acts.
    app().touchBegan(centreOf(header->settingButton()));
    EXPECT_TRUE(pressed.empty());
    app().touchEnded(centreOf(header->settingButton()));
    tapOn(header->scoreButton());
    // Setting was released first and score second, and the log keeps that order; each release also
    // gives one tap sound.
    EXPECT_EQ(pressed, (Log{"setting", "score"}));
    EXPECT_EQ(sounds, (Log{"play btn_tap.mp3", "play btn_tap.mp3"}));
}

// Each panel on the stack, with a point inside it that is on none of its buttons.
struct PanelCase {
    const char* name;
    // A factory rather than a ready panel, so each one is created in its own round, after the
    // previous one has closed.
    std::function<ModalPanel*()> make;
    // Casts the base pointer back to the concrete panel to reach its close button. The static_cast
    // is unchecked, so make and closer in one row must name the same class.
    std::function<Button*(ModalPanel*)> closer;
    const char* closeSound;
};

TEST_F(ScreensPanels, EveryPanelSwallowsTouchesMeantForTheTableUntilClosed) {
    const std::vector<PanelCase> cases = {
        {"settings", [] { return SettingLayer::create(); },
         [](ModalPanel* p) { return static_cast<SettingLayer*>(p)->closeButton(); }, "play cancel.mp3"},
        {"rules", [] { return RuleLayer::create(); },
         [](ModalPanel* p) { return static_cast<RuleLayer*>(p)->closeButton(); }, "play btn_tap.mp3"},
        {"yaku list", [] { return RoleListLayer::create(); },
         [](ModalPanel* p) { return static_cast<RoleListLayer*>(p)->closeButton(); }, "play cancel.mp3"},
    };
    tableButton();
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModalPanel* panel = c.make();
        panel->open(*scene, 5);
        frame();
        // Without this check, a panel that failed to open would show up below as a confusing touch
        // failure.
        ASSERT_EQ(scene->panels().top(), panel);
        // The previous round ended with a tap that reached the table and a closing sound; left in
        // the logs, they would fail the emptiness checks of this round.
        tableTaps.clear();
        sounds.clear();
        // Corners and edges of the screen: on the veil or on the panel's pictures, never
        // on its buttons.
        for (Vec2 p : {Vec2{5, 5}, Vec2{635, 1131}, Vec2{5, 568}, Vec2{320, 1120}}) app().tap(p);
        frame();
        EXPECT_TRUE(tableTaps.empty());
        EXPECT_TRUE(sounds.empty());

        tapOn(c.closer(panel));
        EXPECT_EQ(sounds, Log{c.closeSound});
        EXPECT_EQ(scene->panels().size(), 0u);
        // The same point was swallowed while the panel was open, so the table's silence then was
        // due to the panel and not to a spot its button misses.
        app().tap({5, 5});
        EXPECT_EQ(tableTaps, Log{"table"}) << "the table hears touches again";
    }
}

TEST_F(ScreensPanels, SettingsSwitchesShowTheStoredSwitchesAndFlipThem) {
    // Switched off before the panel is created, while effects stay on from SetUp. The two switches
    // then differ, so a swapped pair or a fixed default would be noticed.
    GameManager::getInstance()->setBgmEnable(false);
    SettingLayer* panel = SettingLayer::create();
    panel->open(*scene, 5);
    frame();
    ASSERT_NE(panel->bgmSwitch(), nullptr);
    ASSERT_NE(panel->seSwitch(), nullptr);
    EXPECT_FALSE(panel->bgmSwitch()->isOn());
    EXPECT_TRUE(panel->seSwitch()->isOn());

    // A column with 20-unit gaps: music, effects, rules, retry.
    const float gap = panel->bgmSwitch()->getBoundingBox().minY() - panel->seSwitch()->getBoundingBox().maxY();
    EXPECT_FLOAT_EQ(gap, 20);
    EXPECT_FLOAT_EQ(panel->seSwitch()->getBoundingBox().minY() - panel->rulesButton()->getBoundingBox().maxY(), 20);
    EXPECT_FLOAT_EQ(panel->rulesButton()->getBoundingBox().minY() - panel->retryButton()->getBoundingBox().maxY(), 20);

    tapOn(panel->bgmSwitch());  // music on: it starts, then the tap is heard
    EXPECT_TRUE(GameManager::getInstance()->getBgmEnable());
    tapOn(panel->bgmSwitch());  // and off again: it stops at once
    tapOn(panel->seSwitch());   // effects off: the tap is not heard
    EXPECT_FALSE(GameManager::getInstance()->getSeEnable());
    tapOn(panel->seSwitch());   // effects on: it is
    // Tap by tap: music on gives the music and a tap sound, music off gives the stop and a tap
    // sound, effects off gives nothing, effects on gives the last tap sound. That makes five
    // entries from four taps.
    EXPECT_EQ(sounds, (Log{"music bgm_main.mp3", "play btn_tap.mp3", "stop music", "play btn_tap.mp3",
                           "play btn_tap.mp3"}));
    EXPECT_TRUE(panel->seSwitch()->isOn());
    EXPECT_FALSE(panel->bgmSwitch()->isOn());
}

// The aids' switches show the store, flip it, and tell the match; 鳴きなし is the call
// switch itself.
TEST_F(ScreensPanels, AidSwitchesShowTheStoreAndFlipIt) {
    using Aid = GameManager::Aid;
    GameManager* table = GameManager::getInstance();
    table->setAid(Aid::Tsumogiri, true);
    SettingLayer* panel = SettingLayer::create();
    int told = 0;
    panel->aidsChanged = [&] { ++told; };
    panel->open(*scene, 5);
    frame();
    EXPECT_FALSE(panel->aidSwitch(Aid::AutoWin)->isLit());
    EXPECT_TRUE(panel->aidSwitch(Aid::Tsumogiri)->isLit());
    EXPECT_TRUE(panel->normalSpeedButton()->isLit());
    EXPECT_FALSE(panel->aidSwitch(Aid::Fast)->isLit());
    // What only shows something is on until switched off.
    EXPECT_TRUE(panel->aidSwitch(Aid::Waits)->isLit());
    EXPECT_TRUE(panel->aidSwitch(Aid::FuritenMark)->isLit());
    // Nothing of the panel overlaps: retry, the switches, close.
    EXPECT_GE(panel->retryButton()->getBoundingBox().minY(), panel->aidSwitch(Aid::NoCalls)->getBoundingBox().maxY());
    EXPECT_GE(panel->aidSwitch(Aid::Waits)->getBoundingBox().minY(), panel->closeButton()->getBoundingBox().maxY());

    tapOn(panel->aidSwitch(Aid::AutoWin));
    tapOn(panel->aidSwitch(Aid::Tsumogiri));
    tapOn(panel->aidSwitch(Aid::Fast));
    EXPECT_TRUE(table->getAid(Aid::AutoWin));
    EXPECT_FALSE(table->getAid(Aid::Tsumogiri));
    EXPECT_TRUE(table->getAid(Aid::Fast));
    EXPECT_TRUE(panel->aidSwitch(Aid::AutoWin)->isLit());
    EXPECT_FALSE(panel->normalSpeedButton()->isLit());
    EXPECT_TRUE(panel->aidSwitch(Aid::Fast)->isLit());
    tapOn(panel->aidSwitch(Aid::Waits));
    EXPECT_FALSE(table->getAid(Aid::Waits));
    EXPECT_FALSE(panel->aidSwitch(Aid::Waits)->isLit());
    tapOn(panel->aidSwitch(Aid::Waits));
    EXPECT_TRUE(table->getAid(Aid::Waits));
    EXPECT_FLOAT_EQ(table->paced(0.5f), 0.25f);
    tapOn(panel->normalSpeedButton());
    EXPECT_FLOAT_EQ(table->paced(0.5f), 0.5f);

    ASSERT_TRUE(table->squealEnable);
    tapOn(panel->aidSwitch(Aid::NoCalls));
    EXPECT_FALSE(table->squealEnable);
    table->resetSquealEnable();  // the next match starts without calls too
    EXPECT_FALSE(table->squealEnable);
    tapOn(panel->aidSwitch(Aid::NoCalls));
    EXPECT_TRUE(table->squealEnable);
    EXPECT_EQ(told, 8);
    table->setAid(Aid::AutoWin, false);
}

TEST_F(ScreensPanels, SettingsChooseTheComputerLevelAndKeepIt) {
    // A value that is no level reads as つよい, as an empty store does.
    services::SettingsStore::shared().setInteger(SeatLevel::kStoreKey, 7);
    SettingLayer* panel = SettingLayer::create();
    panel->open(*scene, 5);
    frame();
    auto* easy = panel->levelButton(SeatLevel::Level::Easy);
    auto* strong = panel->levelButton(SeatLevel::Level::Strong);
    ASSERT_NE(easy, nullptr);
    ASSERT_NE(strong, nullptr);
    EXPECT_TRUE(strong->isLit());
    EXPECT_FALSE(easy->isLit());
    // The row sits above the music switch, 20 units clear of it.
    EXPECT_FLOAT_EQ(easy->getBoundingBox().minY() - panel->bgmSwitch()->getBoundingBox().maxY(), 20);

    tapOn(easy);
    EXPECT_EQ(SeatLevel::stored(), SeatLevel::Level::Easy);
    EXPECT_TRUE(easy->isLit());
    EXPECT_FALSE(strong->isLit());
    EXPECT_EQ(sounds, Log{"play btn_tap.mp3"});

    // A panel opened later shows the stored choice.
    tapOn(panel->closeButton());
    SettingLayer* again = SettingLayer::create();
    again->open(*scene, 5);
    frame();
    EXPECT_TRUE(again->levelButton(SeatLevel::Level::Easy)->isLit());
    tapOn(again->levelButton(SeatLevel::Level::Strong));
    EXPECT_EQ(SeatLevel::stored(), SeatLevel::Level::Strong);
}

TEST_F(ScreensPanels, RulesFromTheSettingsReplaceThePanelSoClosingThemReturnsToTheTable) {
    SettingLayer* panel = SettingLayer::create();
    panel->open(*scene, 5);
    frame();
    tapOn(panel->rulesButton());
    // One panel and not two: the settings have left the stack, so the single close below is enough
    // to empty it.
    ASSERT_EQ(scene->panels().size(), 1u);
    auto* rules = dynamic_cast<RuleLayer*>(scene->panels().top());
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(rules->picture(), nullptr);
    // The picture's top edge 15 below the screen's top; the close button under its right edge.
    EXPECT_FLOAT_EQ(rules->picture()->getBoundingBox().maxY(), 1136 - 15);
    EXPECT_FLOAT_EQ(rules->closeButton()->getBoundingBox().maxX(), rules->picture()->getBoundingBox().maxX());
    // The button hangs below the picture: its top is 10 units under the picture's bottom edge.
    EXPECT_FLOAT_EQ(rules->closeButton()->getBoundingBox().maxY(), rules->picture()->getBoundingBox().minY() - 10);
    tapOn(rules->closeButton());
    EXPECT_EQ(scene->panels().size(), 0u);
}

TEST_F(ScreensPanels, RetryResetsTheMatchRecordsNothingAndLeaves) {
    // A match in the middle of East 3 with sticks on the table and calls switched off.
    GameManager* table = GameManager::getInstance();
    table->nextStage();
    table->nextStage();
    table->thousandStick = 2;
    table->hundredStick = 1;
    table->squealEnable = false;
    table->reachChangeScore(Enums::Self);
    for (int i = 0; i < 30; ++i) table->getPiData();
    auto& store = services::SettingsStore::shared();
    const int playCountBefore = store.getInteger("play_count_for_analytics", -7);
    const int totalBefore = store.getInteger("total_point", -7);

    int left = 0;
    SettingLayer* panel = SettingLayer::create([&] {
        ++left;
        EXPECT_EQ(GameManager::getInstance()->stageNumber, 1) << "the table is reset before leaving";
    });
    panel->open(*scene, 5);
    frame();
    // Leaving asks first: staying closes the question and changes nothing.
    tapOn(panel->retryButton());
    frame();
    ASSERT_NE(panel->confirmPanel(), nullptr);
    EXPECT_EQ(scene->panels().size(), 2u);
    tapOn(panel->confirmPanel()->noButton());
    frame();
    EXPECT_EQ(panel->confirmPanel(), nullptr);
    EXPECT_EQ(scene->panels().size(), 1u);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(table->stageNumber, 3);
    EXPECT_TRUE(hostCalls.empty());

    tapOn(panel->retryButton());
    frame();
    ASSERT_NE(panel->confirmPanel(), nullptr);
    tapOn(panel->confirmPanel()->yesButton());
    frame();

    EXPECT_EQ(left, 1);
    EXPECT_EQ(scene->panels().size(), 0u);
    EXPECT_EQ(hostCalls, Log{"sendEvent Button,TapButton,Retry"});
    EXPECT_EQ(sounds, (Log{"play btn_tap.mp3", "play btn_tap.mp3", "play btn_tap.mp3", "play btn_tap.mp3"}));
    EXPECT_EQ(table->stage, Enums::StageType::East);
    EXPECT_EQ(table->stageNumber, 1);
    EXPECT_EQ(table->thousandStick, 0);
    EXPECT_EQ(table->hundredStick, 0);
    EXPECT_TRUE(table->squealEnable);
    EXPECT_EQ(table->stackPiList.size(), 122u);
    for (const Structs::PlayerScore& seat : {table->allScore.self, table->allScore.right, table->allScore.front,
                                             table->allScore.left}) {
        EXPECT_EQ(seat.score, 25000);
    }
    EXPECT_EQ(store.getInteger("play_count_for_analytics", -7), playCountBefore);
    EXPECT_EQ(store.getInteger("total_point", -7), totalBefore);
}

TEST_F(ScreensPanels, TheYakuListShowsThePageFromItsFirstHeadingInsideTheFrame) {
    RoleListLayer* panel = RoleListLayer::create();
    panel->open(*scene, 5);
    frame();
    ASSERT_NE(panel->frame(), nullptr);
    WebView* view = panel->webView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->hasPage());
    EXPECT_EQ(view->getContentSize(), Size(592, 872));
    // As a child of the frame, the view has its box in the frame's coordinates. That is why its
    // middle is compared below with half the frame's width and height, not with the frame's own
    // middle.
    EXPECT_EQ(view->getParent(), panel->frame());
    const Rect frameBox = panel->frame()->getBoundingBox();
    EXPECT_FLOAT_EQ(frameBox.maxY(), 1136 - 20);
    const Rect viewBox = view->getBoundingBox();
    EXPECT_FLOAT_EQ(viewBox.midX(), frameBox.size.width / 2);
    EXPECT_FLOAT_EQ(viewBox.midY(), frameBox.size.height / 2);
    EXPECT_FLOAT_EQ(panel->closeButton()->getBoundingBox().maxY(), frameBox.minY() - 20);
    EXPECT_FLOAT_EQ(panel->closeButton()->getBoundingBox().maxX(), frameBox.maxX());

    const auto heading = view->findElement("h1");
    ASSERT_TRUE(heading.has_value());
    EXPECT_EQ(heading->text, "役一覧");
    // With y upward in a view 872 high, the heading's lower edge must lie above 752, within the
    // top 120 units.
    EXPECT_GT(heading->box.minY(), 872 - 120) << "at the top of the view";
    EXPECT_EQ(hostCalls, Log{}) << "the screen name is inert on this platform";

    // Drawn into its picture once, not once a frame.
    frame();
    frame();
    // Three frames have run since the panel opened, and the count must still be 1.
    EXPECT_EQ(view->paintCount(), 1);
}

TEST_F(ScreensPanels, TheYakuListClosesByItsButtonOrByTheMatchAndOpensAgainAtItsTop) {
    tableButton();
    int closed = 0;
    // The match pushes it on a clear veil and names it; the panel dims the screen itself.
    RoleListLayer* first = RoleListLayer::create([&] { ++closed; });
    EXPECT_EQ(first->getName(), "role_list_layer");
    scene->panels().push(first, 2, Veil::Clear);
    frame();
    // Black at alpha 178 leaves 255 - 178 = 77 parts of 255 of what lies beneath. The table's red
    // of 30 becomes 30 * 77 / 255 = 9 in whole numbers, with 1 allowed for rounding.
    EXPECT_NEAR(app().pixelAt({5, 5})->r, 30 * 77 / 255, 1) << "the table dimmed to 30% by black at 178";
    // Scrolled away from the top so that the zero offset expected of the second list means
    // something: a position carried over would show.
    first->webView()->scrollBy(400);
    EXPECT_GT(first->webView()->getScrollOffset(), 0);
    // Taken before the first tap, since the button may no longer be there to ask afterwards. Both
    // taps come before the next frame, and the close must still run its callback and sound once.
    const Vec2 closeAt = centreOf(first->closeButton());
    app().tap(closeAt);
    app().tap(closeAt);  // a second press finds it gone
    frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scene->panels().size(), 0u);
    EXPECT_EQ(sounds, Log{"play cancel.mp3"});

    // A hand ends while the list is up: the match takes it out of its parent.
    RoleListLayer* second = RoleListLayer::create([&] { ++closed; });
    scene->panels().push(second, 2, Veil::Clear);
    frame();
    EXPECT_EQ(second->webView()->getScrollOffset(), 0) << "a new opening starts at the top";
    EXPECT_EQ(second->webView()->findElement("h1")->text, "役一覧");
    // Nothing here pops the stack; the list just leaves its parent, and after a frame the stack
    // must have dropped it, or touches would stay blocked.
    second->removeFromParent();
    frame();
    EXPECT_EQ(scene->panels().size(), 0u);
    // Drops whatever the earlier presses may have left in the log, so the one entry expected below
    // comes from the tap that follows.
    tableTaps.clear();
    app().tap({5, 5});
    EXPECT_EQ(tableTaps, Log{"table"});
}

}  // namespace
