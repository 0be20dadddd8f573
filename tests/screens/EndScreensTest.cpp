#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ScreensFixture.h"
#include "screens/LastResultLayer.h"
#include "screens/RyuKyokuLayer.h"
#include "screens/ScreenParts.h"
#include "support/TestSupport.h"

namespace {

using screens_testing::ScreensTest;

class DrawBanner : public ScreensTest {};

TEST_F(DrawBanner, FadesInHoldsFadesOutAndCallsBackOnce) {
    RyuKyokuLayer* banner = RyuKyokuLayer::create(false);
    EXPECT_EQ(banner->getContentSize(), engine::Size(640, 1036));
    EXPECT_EQ(centreOf(banner), engine::Vec2(320, 618));
    EXPECT_EQ(banner->getOpacity(), 0);
    ASSERT_NE(banner->getBanner(), nullptr);
    EXPECT_EQ(banner->getBanner()->getOpacity(), 0);
    EXPECT_EQ(centreOf(banner->getBanner()), engine::Vec2(320, 618));

    int done = 0;
    banner->startFade([&] { ++done; });
    banner->startFade([&] { ++done; });  // a second start is ignored
    show(banner, engine::Veil::Clear);
    wait(0.5f);
    EXPECT_NEAR(banner->getOpacity(), 125, 3);
    EXPECT_NEAR(banner->getBanner()->getOpacity(), 255, 9);
    wait(0.7f);
    EXPECT_EQ(banner->getOpacity(), 125);  // held
    EXPECT_EQ(done, 0);
    wait(0.85f);
    EXPECT_EQ(banner->getOpacity(), 0);
    EXPECT_EQ(banner->getBanner()->getOpacity(), 0);
    EXPECT_EQ(done, 1);
    wait(1.0f);
    EXPECT_EQ(done, 1);
}

class FinalStandings : public ScreensTest {
protected:
    static void finish(int selfScore, int frontScore) {
        Structs::AllScore& all = GameManager::getInstance()->allScore;
        all.self.score = selfScore;
        all.front.score = frontScore;
        all.right.score = 25000;
        all.left.score = 100000 - 50000 - selfScore - frontScore + 25000;
        all.setRank();
    }
};

// The match is recorded when the standings are built, before any button: leaving the
// game on this screen keeps it.
TEST_F(FinalStandings, RecordsTheMatchWhenBuilt) {
    finish(32100, 40900);
    HistoryManager::addTotalPoint(5000);
    LastResultLayer* screen = show(LastResultLayer::create([] {}));
    EXPECT_EQ(HistoryManager::loadPlayCount(), 1);
    EXPECT_EQ(HistoryManager::loadRank(2), 1);
    EXPECT_EQ(HistoryManager::loadMaxScore(), 32100);
    EXPECT_EQ(HistoryManager::loadMinScore(), 32100);
    EXPECT_EQ(HistoryManager::loadTotalPoint(), 37100);

    engine::Sprite* plate = screen->getPlate();
    ASSERT_NE(plate, nullptr);
    EXPECT_FLOAT_EQ(worldBox(plate).maxY(), 1136 - 110);
    EXPECT_EQ(spritesShowing(plate, "icon_rank2.png").size(), 1u);
    engine::Label* points = findLabel(plate, "32,100点");
    ASSERT_NE(points, nullptr);
    EXPECT_FLOAT_EQ(worldBox(points).maxY(), worldBox(spritesShowing(plate, "icon_rank2.png")[0]).minY() - 15);
    const engine::Rect table = worldBox(screen->getStandings());
    EXPECT_FLOAT_EQ(table.maxY(), worldBox(plate).minY() - 16);
    EXPECT_EQ(centreOf(screen->getTitleButton()), engine::Vec2(320, table.minY() - 30 - 90));
    EXPECT_EQ(screen->getLogButton(), nullptr);  // no log, no button

    // Building the plate again records nothing more.
    screen->getResultSprite();
    EXPECT_EQ(HistoryManager::loadPlayCount(), 1);
    EXPECT_EQ(HistoryManager::loadTotalPoint(), 37100);
}

// Every seat in order of place: name, place, points, change over the match. Seats on
// equal points share their place (as the records count it) and stand in seat order.
TEST_F(FinalStandings, TheTableShowsEverySeatBestFirstTiesSharingTheirPlace) {
    const struct {
        std::array<int, 4> scores;  // you, right, opposite, left
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {{32100, 25000, 40900, 2000},
         {{"1位", "対面", "40,900点", "+15,900"}, {"2位", "あなた", "32,100点", "+7,100"},
          {"3位", "下家", "25,000点", "0"}, {"4位", "上家", "2,000点", "-23,000"}}},
        {{30000, 30000, 20000, 20000},
         {{"1位", "あなた", "30,000点", "+5,000"}, {"1位", "下家", "30,000点", "+5,000"},
          {"3位", "対面", "20,000点", "-5,000"}, {"3位", "上家", "20,000点", "-5,000"}}},
        {{-1200, 41200, 35000, 25000},
         {{"1位", "下家", "41,200点", "+16,200"}, {"2位", "対面", "35,000点", "+10,000"},
          {"3位", "上家", "25,000点", "0"}, {"4位", "あなた", "-1,200点", "-26,200"}}},
    };
    for (const auto& c : cases) {
        Structs::AllScore& all = GameManager::getInstance()->allScore;
        for (int seat = 0; seat < 4; ++seat) all.at(static_cast<Enums::PlayerPosition>(seat)).score = c.scores[seat];
        all.setRank();
        LastResultLayer* screen = show(LastResultLayer::create([] {}));
        std::vector<engine::Node*> rows = screen->getStandings()->getChildren();
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->getPositionY() > b->getPositionY(); });
        ASSERT_EQ(rows.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            std::vector<std::string> texts;
            for (engine::Node* n : rows[i]->getChildren()) {
                if (auto* label = dynamic_cast<engine::Label*>(n)) texts.push_back(label->getString());
            }
            EXPECT_EQ(texts, c.rows[i]) << c.scores[0] << " row " << i;
            // Only the human's row is marked (drawn on a plate of its own).
            EXPECT_EQ(dynamic_cast<engine::ColorLayer*>(rows[i]) != nullptr, c.rows[i][1] == "あなた");
        }
        screen->removeFromParent();
        frame();
    }
}

// Whole matches in a row, through the screen, as the records keep them.
TEST_F(FinalStandings, RecordsMatchAfterMatch) {
    struct Match {
        int score, front;
        const char* label;
    };
    const Match matches[] = {
        {0, 30000, "0点"},          // a first match ending at exactly 0 ...
        {12000, 30000, "12,000点"},  // ... and a higher one: 0 stays the worst
        {-1200, 30000, "-1,200点"},  // a negative score keeps its sign
    };
    int total = 0;
    for (const Match& m : matches) {
        finish(m.score, m.front);
        int closed = 0;
        LastResultLayer* screen = show(LastResultLayer::create([&] { ++closed; }));
        EXPECT_NE(findLabel(screen->getPlate(), m.label), nullptr) << m.label;
        total += m.score;
        const engine::Vec2 title = centreOf(screen->getTitleButton());
        app().tap(title);
        app().tap(title);
        frame();
        app().tap(title);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(scene->panels().size(), 0u);
    }
    EXPECT_EQ(HistoryManager::loadPlayCount(), 3);
    EXPECT_EQ(HistoryManager::loadMaxScore(), 12000);
    EXPECT_EQ(HistoryManager::loadMinScore(), -1200);
    EXPECT_EQ(HistoryManager::loadRank(3) + HistoryManager::loadRank(4), 3);
    EXPECT_EQ(HistoryManager::loadTotalPoint(), total);
    EXPECT_TRUE(effects.empty());  // the title button plays no sound
}

// The title button leaves the table as a new match finds it, whatever this one left.
TEST_F(FinalStandings, TheTitleButtonResetsTheTable) {
    GameManager* table = GameManager::getInstance();
    finish(-3000, 51000);
    table->stageNumber = 4;
    table->hundredStick = 2;
    table->thousandStick = 1;
    table->squealEnable = false;
    table->stackPiList.resize(10);
    bool sawOldTableInCallback = false;
    LastResultLayer* screen = show(LastResultLayer::create([&] { sawOldTableInCallback = table->stageNumber == 4; }));
    app().tap(centreOf(screen->getTitleButton()));
    frame();
    EXPECT_TRUE(sawOldTableInCallback);  // the callback runs first
    EXPECT_EQ(table->stage, Enums::StageType::East);
    EXPECT_EQ(table->stageNumber, 1);
    EXPECT_EQ(table->hundredStick, 0);
    EXPECT_EQ(table->thousandStick, 0);
    EXPECT_TRUE(table->squealEnable);
    EXPECT_EQ(table->stackPiList.size(), 122u);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(table->allScore.at(static_cast<Enums::PlayerPosition>(s)).score, 25000);
        EXPECT_EQ(table->allScore.at(static_cast<Enums::PlayerPosition>(s)).rank, 1);
    }
    EXPECT_EQ(HistoryManager::loadMinScore(), -3000);
    EXPECT_EQ(HistoryManager::loadMaxScore(), -3000);
}

TEST_F(FinalStandings, TheLogButtonSaysWhereTheMatchLogLies) {
    finish(30000, 30000);
    testing_support::TempDir logs;
    const auto log = logs.path() / "logs" / "match.json";
    testing_support::writeFile(log, "{}");
    LastResultLayer* screen = show(LastResultLayer::create([] {}, log));
    ASSERT_NE(screen->getLogButton(), nullptr);
    EXPECT_EQ(screen->getLogNote(), nullptr);
    app().tap(centreOf(screen->getLogButton()));
    frame();
    ASSERT_NE(screen->getLogNote(), nullptr);
    std::string all;
    for (const auto& t : texts(screen->getLogNote())) all += t + "|";
    EXPECT_NE(all.find("牌譜はここに保存されています"), std::string::npos) << all;
    std::string path = all;
    path.erase(std::remove(path.begin(), path.end(), '\n'), path.end());
    EXPECT_NE(path.find(log.string()), std::string::npos) << all;
    EXPECT_NE(all.find("tenhou.net/6"), std::string::npos) << all;
    EXPECT_EQ(played("btn_tap.mp3"), 1);

    // A log that is gone is said to be missing, not shown as saved.
    std::filesystem::remove(log);
    LastResultLayer* again = LastResultLayer::create([] {}, log);
    scene->panels().push(again, 11);
    frame();
    app().tap(centreOf(again->getLogButton()));
    frame();
    ASSERT_NE(again->getLogNote(), nullptr);
    EXPECT_NE(findLabel(again->getLogNote(), "牌譜が見つかりません"), nullptr);
}

}  // namespace
