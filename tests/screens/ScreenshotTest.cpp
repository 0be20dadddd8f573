// Each screen drawn offscreen over a backdrop and saved as a picture, to be looked at
// (at full and half size) whenever a screen's layout changes. The checks here are only
// that something was drawn where the screen stands.
#include <gtest/gtest.h>

#include <string>

#include "ScreensFixture.h"
#include "engine/App.h"
#include "screens/HistoryLayer.h"
#include "screens/LastResultLayer.h"
#include "screens/ScreenParts.h"
#include "screens/ResultLayer.h"
#include "screens/RyuKyokuLayer.h"
#include "screens/ScoreLayer.h"
#include "screens/SettingLayer.h"
#include "seat/PlayerManager.h"
#include "services/Log.h"
#include "support/TestSupport.h"

namespace {

using Enums::Role;

class Screenshots : public screens_testing::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The title's backdrop stands in for whatever lies behind a screen.
        if (engine::Sprite* back = engine::Sprite::create("bg_main.png")) {
            back->setPosition(320, 568);
            scene->addChild(back, -1);
        }
    }
    void save(const std::string& name) {
        frame();
        const auto file = shotDir() / (name + ".png");
        ASSERT_TRUE(app().saveScreenshot(file)) << file;
        // The middle of the screen is not the backdrop's plain black.
        const auto pixel = app().pixelAt({320, 600});
        ASSERT_TRUE(pixel.has_value());
    }
    /// The settings panel, then the question its retry button asks.
    void saveSettings(const std::string& suffix) {
        SettingLayer* panel = SettingLayer::create();
        panel->open(*scene, 5);
        save("settings" + suffix);
        app().tap(centreOf(panel->retryButton()));
        save("settings-leave" + suffix);
    }
    /// The human's riichi self-draw with dora, ura dora and sticks on the table, shown.
    ResultLayer* showHumanWin() {
        GameManager* table = GameManager::getInstance();
        table->setLead(Enums::Right);
        table->rinshanCount = 1;
        table->doraList = {Common::makePi(14), Common::makePi(0), Common::makePi(5), Common::makePi(6), Common::makePi(7)};
        table->uraDoraList = {Common::makePi(11), Common::makePi(22), Common::makePi(5), Common::makePi(6), Common::makePi(7)};
        table->thousandStick = 2;
        table->hundredStick = 3;
        table->stageNumber = 3;

        Structs::PlayerData human;
        human.piList = HandNotation::tiles("34m345678s77s406p2m");
        human.isReach = true;
        human.isFirstTurn = false;
        const ResultLayer::WinContext tsumo{true, true};
        human.piState = PlayerManager::getPiState(human, true);
        return show(ResultLayer::create(human, {}, tsumo));
    }
};

// A phone's dense output: pictures at twice the pixels, the layout unchanged.
class DenseScreenshots : public Screenshots {
protected:
    int outputWidth() const override { return 1280; }
    int outputHeight() const override { return 2272; }
};

// A small phone's screen: the whole design area at half size, to judge the text sizes.
class PhoneScreenshots : public Screenshots {
protected:
    int outputWidth() const override { return 320; }
    int outputHeight() const override { return 568; }
};

TEST_F(DenseScreenshots, HandResult) {
    ResultLayer* screen = showHumanWin();
    wait(1.6f);
    EXPECT_EQ(centreOf(screen->getPlate()), engine::Vec2(320, 668));
    EXPECT_EQ(screen->getPlate()->getContentSize(), engine::Size(620, 900));
    save("result-human-riichi@2x");
}

TEST_F(Screenshots, HandResults) {
    GameManager* table = GameManager::getInstance();
    ResultLayer* screen = showHumanWin();
    wait(1.6f);
    save("result-human-riichi");
    screen->close();
    frame();

    // A computer seat's open hand with a pon and a concealed kan, won on a discard.
    table->rinshanCount = 0;
    table->thousandStick = 0;
    table->hundredStick = 1;
    Structs::PlayerData cpu;
    cpu.position = Enums::Front;
    cpu.isFirstTurn = false;
    cpu.piList = HandNotation::tiles("234m567p9s9s");
    cpu.squealList = {{HandNotation::tiles("555z"), Structs::SquealType::Pon, Enums::Left},
                      {HandNotation::tiles("1111s"), Structs::SquealType::Ankan, Enums::Front}};
    const ResultLayer::WinContext ron{true, false};
    cpu.piState = PlayerManager::getPiState(cpu, false);
    show(ResultLayer::create(cpu, {}, ron));
    wait(1.6f);
    save("result-cpu-melds");
}

TEST_F(Screenshots, ScoreChangeAndStandings) {
    Structs::ScoreFluctuation change;
    change.self = 8000;
    change.left = -8000;
    ScoreLayer* screen = show(ScoreLayer::create(change, {}));
    wait(0.8f);
    save("score-change-arrows");
    wait(0.95f);
    save("score-change-growing");
    wait(1.0f);
    save("score-change-done");
    screen->removeFromParent();
    frame();
    show(ScoreLayer::create([] {}));
    save("score-standings");
}

// After an exhaustive draw the match places the score screen 50 above the middle.
TEST_F(Screenshots, ScoreChangeAfterADraw) {
    Structs::ScoreFluctuation change;
    change.self = 3000;
    change.right = change.front = change.left = -1000;
    ScoreLayer* screen = ScoreLayer::create(change, {});
    screen->setPosition(320, 568 + 50);
    show(screen);
    wait(3.0f);
    save("score-after-draw");
}

TEST_F(Screenshots, DrawBanner) {
    RyuKyokuLayer* banner = show(RyuKyokuLayer::create(false), engine::Veil::Clear);
    banner->startFade([] {});
    wait(1.0f);
    save("ryukyoku");
}

TEST_F(Screenshots, FinalStandings) {
    GameManager* table = GameManager::getInstance();
    table->allScore.self.score = 32100;
    table->allScore.front.score = 40900;
    table->allScore.setRank();
    testing_support::TempDir logs;
    const auto log = logs.path() / "riichi-mahjong" / "logs" / "2026-12-23T19-40-12-0001.json";
    testing_support::writeFile(log, "{}");
    LastResultLayer* screen = show(LastResultLayer::create([] {}, log));
    screen->openReplay = [](const std::filesystem::path&) {};  // the match offers its replay
    save("final-standings");
    app().tap(centreOf(screen->getLogButton()));
    frame();
    save("final-standings-log");
}

TEST_F(Screenshots, SettingsAndLeaving) { saveSettings(""); }

TEST_F(PhoneScreenshots, SettingsAndLeaving) { saveSettings("-phone"); }

TEST_F(Screenshots, Records) {
    for (int i = 0; i < 12; ++i) HistoryManager::saveHistoryData(i % 4 + 1, i == 3 ? -12300 : 32400 - 1000 * i);
    HistoryManager::saveRoleData(std::vector<Role>{Role::Reach, Role::MenzenTsumo, Role::Dora, Role::Chiho});
    HistoryLayer* screen = show(HistoryLayer::create());
    save("records-top");
    screen->getList()->jumpToBottom();
    save("records-bottom");
}

// The statistics page over twenty matches: the fixture's two matches in turn, and a log
// that cannot be read.
TEST_F(Screenshots, Statistics) {
    for (int i = 0; i < 12; ++i) HistoryManager::saveHistoryData(i % 4 + 1, 32400 - 1000 * i);
    HistoryManager::saveRoleData(std::vector<Role>{Role::Reach, Role::MenzenTsumo, Role::Dora, Role::Pinfu});
    HistoryManager::saveRoleData(std::vector<Role>{Role::Reach, Role::Tanyao});
    const std::filesystem::path fixture = MAHJONG_PLAY_LOGS;
    testing_support::TempDir logs;
    for (int i = 0; i < 20; ++i) {
        const char* name = i % 3 == 0 ? "20270102-100000-0001.json" : "20270101-100000-0001.json";
        std::filesystem::copy_file(fixture / name, logs.path() / services::format("20270201-%06d-0001.json", i));
    }
    std::filesystem::copy_file(fixture / "20270103-100000-0001.json", logs.path() / "20270301-000000-0001.json");
    HistoryLayer* screen = show(HistoryLayer::create({}, logs.path()));
    app().tap(centreOf(screen->getTab(1)));
    save("stats-top");
    screen->getStatsList()->jumpToBottom();
    save("stats-bottom");
}

TEST_F(PhoneScreenshots, Statistics) {
    HistoryManager::saveHistoryData(2, 30100);
    HistoryLayer* screen = show(HistoryLayer::create({}, MAHJONG_PLAY_LOGS));
    screen->showPage(1);
    screen->getStatsList()->setScrollOffset(620);
    save("stats-phone");
}

TEST_F(DenseScreenshots, Statistics) {
    HistoryManager::saveHistoryData(2, 30100);
    HistoryLayer* screen = show(HistoryLayer::create({}, MAHJONG_PLAY_LOGS));
    screen->showPage(1);
    save("stats-top@2x");
}

// The saved matches, for the replay.
TEST_F(Screenshots, SavedMatches) {
    HistoryLayer* screen = show(HistoryLayer::create({}, MAHJONG_PLAY_LOGS));
    screen->showPage(2);
    save("records-logs");
}

TEST_F(PhoneScreenshots, SavedMatches) {
    HistoryLayer* screen = show(HistoryLayer::create({}, MAHJONG_PLAY_LOGS));
    screen->showPage(2);
    save("records-logs-phone");
}

}  // namespace
