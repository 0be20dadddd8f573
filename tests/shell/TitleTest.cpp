// The title: its layout, the switches showing the stored switches, and where its
// buttons lead; the desktop window's keys and sharing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "engine/layer/EngineFixture.h"
#include "host/NativeManager.h"
#include "match/ReplayLayer.h"
#include "screens/ConfirmPanel.h"
#include "screens/HistoryLayer.h"
#include "screens/RuleLayer.h"
#include "screens/ScreenParts.h"
#include "seat/PlayStats.h"
#include "shell/Desktop.h"
#include "shell/GameScreens.h"
#include "shell/Shell.h"
#include "shell/StartUp.h"
#include "shell/Title.h"
#include "sound/SoundManager.h"
#include "support/RecordingHost.h"
#include "support/RecordingSound.h"
#include "table_state/GameManager.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

class TitleScene : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SoundManager::getInstance()->setPlayer(std::make_unique<testing_support::RecordingSound>(&sounds));
        GameManager::getInstance()->setBgmEnable(true);
        GameManager::getInstance()->setSeEnable(true);
        Shell::Screens screens;
        screens.match = [this] {
            ++matches;
            return Scene::create();
        };
        screens.records = [this] {
            ++records;
            return HistoryLayer::create();
        };
        Shell::setScreens(screens);
    }
    void TearDown() override {
        Shell::setScreens({});
        SoundManager::getInstance()->setPlayer(nullptr);
        host::setBackend(nullptr);
        EngineTest::TearDown();
    }
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }

    Title* openTitle() {
        Scene* s = Title::createScene();
        app().switchScene(s);
        frame();
        return dynamic_cast<Title*>(s->getChildren().front());
    }
    static Vec2 centreOf(const Node* node) { return node->getParent()->nodeToWorld(node->getPosition()); }
    static Rect worldBox(const Node* node) {
        const Rect box = node->getBoundingBox();
        const Vec2 origin = node->getParent()->nodeToWorld(box.origin);
        return {origin.x, origin.y, box.size.width, box.size.height};
    }

    Log sounds;
    int matches = 0;
    int records = 0;
};

TEST_F(TitleScene, LayoutFollowsTheScreensEdgesAndTheButtonPanel) {
    Title* title = openTitle();
    ASSERT_NE(title, nullptr);
    for (Node* n : std::vector<Node*>{title->bgmSwitch(), title->seSwitch(), title->logo(), title->buttonPanel(),
                                      title->startButton(), title->rulesButton(), title->recordsButton(),
                                      title->footer()}) {
        ASSERT_NE(n, nullptr);
    }
    EXPECT_EQ(title->getContentSize(), Size(640, 1136));
    // Switches in the top corners, 30 in from the side and 15 down from the top.
    EXPECT_FLOAT_EQ(worldBox(title->bgmSwitch()).minX(), 30);
    EXPECT_FLOAT_EQ(worldBox(title->bgmSwitch()).maxY(), 1136 - 15);
    EXPECT_FLOAT_EQ(worldBox(title->seSwitch()).maxX(), 640 - 30);
    EXPECT_FLOAT_EQ(worldBox(title->seSwitch()).maxY(), 1136 - 15);
    // The logo 9 below the switch; the button panel centred.
    EXPECT_FLOAT_EQ(worldBox(title->logo()).maxY(), worldBox(title->bgmSwitch()).minY() - 9);
    const Rect panel = worldBox(title->buttonPanel());
    EXPECT_FLOAT_EQ(panel.midX(), 320);
    EXPECT_FLOAT_EQ(panel.midY(), 568);
    // Start 30 below the panel's top; rules and records in its bottom corners, 15 in.
    EXPECT_FLOAT_EQ(worldBox(title->startButton()).maxY(), panel.maxY() - 30);
    EXPECT_FLOAT_EQ(worldBox(title->rulesButton()).minX(), panel.minX() + 15);
    EXPECT_FLOAT_EQ(worldBox(title->rulesButton()).minY(), panel.minY() + 15);
    EXPECT_FLOAT_EQ(worldBox(title->recordsButton()).maxX(), panel.maxX() - 15);
    // No ranking button where the host has no ranking (as on the desktop); the footer
    // along the bottom edge, behind everything.
    EXPECT_EQ(title->rankingButton(), nullptr);
    EXPECT_FLOAT_EQ(worldBox(title->footer()).minY(), 0);
    EXPECT_EQ(title->footer()->getLocalZOrder(), -1);
    // To be looked at.
    std::filesystem::create_directories(MAHJONG_SHELL_SHOT_DIR);
    EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(MAHJONG_SHELL_SHOT_DIR) / "title.png"));
}

// A host with a ranking gets the button, clear of the panel's frame, below it.
TEST_F(TitleScene, TheRankingButtonStandsBelowThePanelWhereTheHostHasARanking) {
    std::vector<std::string> calls;
    auto recording = std::make_unique<testing_support::RecordingHost>(&calls);
    recording->ranking = true;
    host::setBackend(std::move(recording));
    Title* title = openTitle();
    ASSERT_NE(title->rankingButton(), nullptr);
    EXPECT_FLOAT_EQ(worldBox(title->rankingButton()).maxY(), worldBox(title->buttonPanel()).minY() - 12);
    EXPECT_FLOAT_EQ(worldBox(title->rankingButton()).midX(), 320);
    std::filesystem::create_directories(MAHJONG_SHELL_SHOT_DIR);
    EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(MAHJONG_SHELL_SHOT_DIR) / "title-ranking.png"));
}

TEST_F(TitleScene, WithMusicSwitchedOffTheTitleOpensSilentAndItsSwitchShowsOff) {
    GameManager::getInstance()->setBgmEnable(false);
    Title* title = openTitle();
    EXPECT_FALSE(title->bgmSwitch()->isOn());
    EXPECT_TRUE(title->seSwitch()->isOn());
    EXPECT_EQ(sounds, Log{});

    app().tap(centreOf(title->bgmSwitch()));
    EXPECT_EQ(sounds, (Log{"music bgm_main.mp3", "play btn_tap.mp3"}));
    EXPECT_TRUE(GameManager::getInstance()->getBgmEnable());
    sounds.clear();
    app().tap(centreOf(title->seSwitch()));  // effects off: no tap heard
    app().tap(centreOf(title->seSwitch()));  // on again: heard
    EXPECT_EQ(sounds, Log{"play btn_tap.mp3"});

    // Music switched on here keeps playing into the next title.
    sounds.clear();
    openTitle();
    EXPECT_EQ(sounds, Log{});
}

TEST_F(TitleScene, StartPressedTwiceQuicklyStartsOneMatch) {
    struct Case {
        const char* name;
        std::function<void(App&, Title*)> press;
    };
    const std::vector<Case> cases = {
        {"two taps in a row", [](App& app, Title* title) {
             const Vec2 at = centreOf(title->startButton());
             app.tap(at);
             app.tap(at);
         }},
        {"two fingers let go together", [](App& app, Title* title) {
             const Vec2 at = centreOf(title->startButton());
             app.touchBegan(at, 0);
             app.touchBegan(at, 1);
             app.touchEnded(at, 0);
             app.touchEnded(at, 1);
         }},
        {"two presses in one dispatch", [](App& app, Title* title) {
             app.afterDispatch([title] {
                 title->start();
                 title->start();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        matches = 0;
        Title* title = openTitle();
        c.press(app(), title);
        frame();
        EXPECT_EQ(matches, 1);
        EXPECT_EQ(dynamic_cast<Title*>(app().currentScene()->getChildren().empty()
                                           ? nullptr
                                           : app().currentScene()->getChildren().front()),
                  nullptr)
            << "the match replaced the title";
    }
}

// With a match kept, continue and start share the start row; each leads where it says,
// once, and only the kept match read when the title was built is taken up.
TEST_F(TitleScene, WithAMatchKeptContinueStandsBesideStartAndTakesItUp) {
    std::vector<std::string> resumed;
    int asked = 0;
    Shell::Screens screens = Shell::screens();
    screens.keptMatch = [&asked]() -> std::optional<model::SavedMatch> {
        model::SavedMatch kept;
        kept.note = "kept " + std::to_string(++asked);
        return kept;
    };
    screens.resumedMatch = [&resumed](model::SavedMatch saved) {
        resumed.push_back(saved.note);
        return Scene::create();
    };
    Shell::setScreens(screens);

    Title* title = openTitle();
    ASSERT_NE(title->continueButton(), nullptr);
    ASSERT_NE(title->startButton(), nullptr);
    const Rect panel = worldBox(title->buttonPanel());
    const Rect left = worldBox(title->continueButton());
    const Rect right = worldBox(title->startButton());
    EXPECT_FLOAT_EQ(left.maxY(), panel.maxY() - 30);
    EXPECT_FLOAT_EQ(right.maxY(), panel.maxY() - 30);
    EXPECT_FLOAT_EQ(right.minX() - left.maxX(), 20);
    EXPECT_FLOAT_EQ((left.minX() + right.maxX()) / 2, 320);
    std::filesystem::create_directories(MAHJONG_SHELL_SHOT_DIR);
    EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(MAHJONG_SHELL_SHOT_DIR) / "title-continue.png"));

    const Vec2 at = centreOf(title->continueButton());
    app().tap(at);
    app().tap(at);
    frame();
    EXPECT_EQ(resumed, std::vector<std::string>{"kept 1"});
    EXPECT_EQ(matches, 0);

    // Start asks first, since the new match replaces the kept one: いいえ stays on the
    // title, はい starts. Continue does nothing while the question is up.
    StartUp::applyResourceSettings();  // the question's text in the game's fonts
    title = openTitle();
    app().tap(centreOf(title->startButton()));
    frame();
    ConfirmPanel* question = title->confirmPanel();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(app().currentScene()->panels().top(), question);
    EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(MAHJONG_SHELL_SHOT_DIR) / "title-start-asks.png"));
    title->continueMatch();
    app().tap(centreOf(title->startButton()));  // beneath the question: nothing
    app().tap(centreOf(question->noButton()));
    frame();
    EXPECT_EQ(title->confirmPanel(), nullptr);
    EXPECT_EQ(matches, 0);
    EXPECT_EQ(resumed.size(), 1u);
    app().tap(centreOf(title->startButton()));
    frame();
    ASSERT_NE(title->confirmPanel(), nullptr) << "asked again";
    app().tap(centreOf(title->confirmPanel()->yesButton()));
    frame();
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(resumed.size(), 1u);

    // Nothing kept: the start row is the one button.
    screens.keptMatch = [] { return std::optional<model::SavedMatch>(); };
    Shell::setScreens(screens);
    title = openTitle();
    EXPECT_EQ(title->continueButton(), nullptr);
    EXPECT_FLOAT_EQ(worldBox(title->startButton()).size.width, 480);
}

TEST_F(TitleScene, RulesAndRecordsAreModalOverTheTitleAndEscapeClosesThem) {
    Desktop::installKeys(app());
    Title* title = openTitle();
    Scene* titleScene = app().currentScene();

    app().tap(centreOf(title->rulesButton()));
    frame();
    ASSERT_NE(dynamic_cast<RuleLayer*>(titleScene->panels().top()), nullptr);
    app().tap(centreOf(title->startButton()));  // under the rules: it takes nothing
    frame();
    EXPECT_EQ(matches, 0);
    app().keyPressed(Key::Escape);
    frame();
    EXPECT_EQ(titleScene->panels().size(), 0u);

    app().tap(centreOf(title->recordsButton()));
    frame();
    EXPECT_EQ(records, 1);
    ASSERT_EQ(titleScene->panels().size(), 1u);
    EXPECT_EQ(titleScene->panels().top()->getPosition(), Vec2(320, 568));
    app().tap(centreOf(title->startButton()));
    frame();
    EXPECT_EQ(matches, 0);
    app().keyPressed(Key::Escape);
    app().keyPressed(Key::Escape);  // nothing more to close
    app().keyPressed(Key::F11);     // no window: nothing
    frame();
    EXPECT_EQ(titleScene->panels().size(), 0u);
    EXPECT_EQ(app().currentScene(), titleScene);
    app().tap(centreOf(title->startButton()));
    EXPECT_EQ(matches, 1);
    app().setKeyHandler({});
}

TEST_F(TitleScene, SharingOnTheDesktopCopiesTheShareTextAndSaysSo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the clipboard's
    Desktop::installHost();
    openTitle();
    NativeManager::shareTwitter(nullptr);
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "誰でも、いつでも、ポコリナ、気軽に麻雀が楽しめる！\n『ポコリナ麻雀〜ミルフル対局』\n\n#ポコリナ麻雀 #麻雀");
    SDL_free(copied);
    Node* notice = app().currentScene()->getChildByName(Desktop::kNoticeName);
    ASSERT_NE(notice, nullptr);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NE(app().currentScene()->getChildByName(Desktop::kNoticeName), nullptr) << "still shown after 1 s";
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(app().currentScene()->getChildByName(Desktop::kNoticeName), nullptr) << "gone after 3 s";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A saved match opens from the records' 牌譜 page as its replay, over the records; Escape
// closes the replay and then the records.
TEST_F(TitleScene, ASavedMatchOpensFromTheRecordsAsItsReplay) {
    ASSERT_EQ(StartUp::applyResourceSettings(), 4);
    const std::filesystem::path logs = PlayStats::playLogFolder();
    std::filesystem::create_directories(logs);
    std::filesystem::copy_file(MAHJONG_FOREIGN_LOG, logs / "20270105-100000-0001.json",
                               std::filesystem::copy_options::overwrite_existing);
    Shell::installGameScreens();
    Desktop::installKeys(app());
    Title* title = openTitle();
    Scene* titleScene = app().currentScene();
    app().tap(centreOf(title->recordsButton()));
    frame();
    auto* shown = dynamic_cast<HistoryLayer*>(titleScene->panels().top());
    ASSERT_NE(shown, nullptr);
    app().tap(centreOf(shown->getTab(2)));
    frame();
    ASSERT_NE(shown->getMatchList(), nullptr);
    Node* line = shown->getMatchList()->getInnerContainer()->getChildByName("match-0");
    ASSERT_NE(line, nullptr);
    app().tap(centreOf(line));
    frame();
    auto* replay = dynamic_cast<ReplayLayer*>(titleScene->panels().top());
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->error(), "");
    EXPECT_EQ(titleScene->panels().size(), 2u);
    app().tap(centreOf(replay->button("next")));
    frame();
    EXPECT_EQ(replay->step(), 1);
    app().keyPressed(Key::Escape);
    frame();
    EXPECT_EQ(titleScene->panels().top(), shown);
    app().keyPressed(Key::Escape);
    frame();
    EXPECT_EQ(titleScene->panels().size(), 0u);
    app().setKeyHandler({});
    std::filesystem::remove_all(logs);
}

}  // namespace
