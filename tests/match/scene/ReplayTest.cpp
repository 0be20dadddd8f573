// The replay screen: a saved match stepped through on the table's views, which show the
// model's table at every step; its result at a hand's end; a log that does not replay.
#include <gtest/gtest.h>

#include <set>

#include "engine/Label.h"
#include "engine/Panels.h"
#include "engine/layer/EngineFixture.h"
#include "match/MatchLog.h"
#include "match/ReplayLayer.h"
#include "screens/HistoryManager.h"
#include "screens/LastResultLayer.h"
#include "screens/ResultLayer.h"
#include "screens/ScoreLayer.h"
#include "seat/PlayStats.h"
#include "services/Files.h"
#include "services/Random.h"
#include "shell/StartUp.h"
#include "simulation/Simulation.h"
#include "table/GameInfoLayer.h"
#include "table/PiSprite.h"
#include "table/SeatPlate.h"
#include "table/ThrowPiLayer.h"

namespace {

class ReplayScreen : public engine_testing::EngineTest {
protected:
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(StartUp::applyResourceSettings(), 4);
        app().setDrawingEnabled(false);
        services::setRandomSource(std::make_unique<services::SeededRandom>(20261223));
    }
    void TearDown() override {
        services::setRandomSource(nullptr);
        app().setDrawingEnabled(true);
        EngineTest::TearDown();
    }

    /// The log of a seeded rules-only match.
    std::string playedLog(std::uint32_t seed) {
        simulation::Options options;
        options.seed = seed;
        options.logFolder = dir.path() / "logs";
        EXPECT_EQ(simulation::runRulesOnly(options).failure, "");
        const auto files = PlayStats::logFiles(*options.logFolder, 1);
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? "" : services::readWholeFile(files.front()).value_or("");
    }

    static bool holdsLabel(const engine::Node* node, const std::string& text) {
        if (auto* label = dynamic_cast<const engine::Label*>(node); label && label->getString() == text) return true;
        for (const engine::Node* child : node->getChildren()) {
            if (holdsLabel(child, text)) return true;
        }
        return false;
    }

    /// The views show the model's table: every hand (the winner's with its winning
    /// tile), every river tile, and the centre panel's wall count.
    static void expectTableOfModel(const ReplayLayer& replay) {
        const model::MatchModel& m = *replay.model();
        const ModelTable::Views& views = replay.views();
        const std::string where = "hand " + std::to_string(replay.hand() + 1) + " step " + std::to_string(replay.step());
        for (int p = 0; p < 4; ++p) {
            const auto seat = static_cast<Enums::PlayerPosition>(p);
            const auto& end = m.handEnd();
            const auto& player = end && end->win && end->winner.position == seat ? end->winner : m.seat(seat).player;
            const auto& shown = views.seats[static_cast<std::size_t>(p)]->data;
            ASSERT_EQ(shown.piList.size(), player.piList.size()) << where << " seat " << p;
            for (std::size_t k = 0; k < player.piList.size(); ++k) {
                EXPECT_EQ(MatchLog::tileCode(shown.piList[k]), MatchLog::tileCode(player.piList[k])) << where;
            }
            EXPECT_EQ(shown.squealList.size(), player.squealList.size()) << where;
            const ThrowPiLayer* river = views.rivers[static_cast<std::size_t>(p)];
            const auto& tiles = m.seat(seat).river;
            // The newest discard is marked as in the match: until the next discard or a call.
            if (m.waiting() != model::Waiting::NextHand && m.waiting() != model::Waiting::MatchOver) {
                EXPECT_EQ(river->getChildByName("newest_discard") != nullptr, m.newestDiscarder() == seat) << where << " seat " << p;
            }
            ASSERT_EQ(river->tiles.size(), tiles.size()) << where << " seat " << p;
            for (std::size_t k = 0; k < tiles.size(); ++k) {
                EXPECT_EQ(river->tiles[k].order, tiles[k].pi.order) << where;
                if (k < river->throwSpriteList.size()) {
                    EXPECT_EQ(river->throwSpriteList[k]->getOpacity(), tiles[k].isCalled ? ThrowPiLayer::kDimmedOpacity : 255);
                }
            }
        }
        // Each seat's plate: its wind, the dealer, its points, its riichi, and whose turn.
        for (int p = 0; p < 4; ++p) {
            const auto seat = static_cast<Enums::PlayerPosition>(p);
            const SeatPlate* plate = views.info->seatPlate(seat);
            ASSERT_TRUE(plate->isVisible()) << where;
            EXPECT_EQ(plate->facts().wind, Enums::seatsFrom(m.table().lead, seat)) << where;
            EXPECT_EQ(plate->facts().dealer, m.table().lead == seat) << where;
            EXPECT_EQ(plate->facts().points, m.table().allScore.at(seat).score) << where;
            EXPECT_EQ(plate->facts().riichi, m.seat(seat).player.isReach) << where;
            const bool over = m.waiting() == model::Waiting::NextHand || m.waiting() == model::Waiting::MatchOver;
            EXPECT_EQ(plate->facts().turn, !over && m.turn() == seat) << where;
        }
        const std::string rest = "残り" + std::to_string(m.table().stackPiList.size());
        bool found = false;
        for (engine::Node* n : views.info->background->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(n); label && label->getString() == rest) found = true;
        }
        EXPECT_TRUE(found) << where << " " << rest;
    }
};

// Action by action through a whole match: the table is the model's at every step, each
// hand ends on its result, stepping back shows the table as it was, and closing puts the
// table state back.
TEST_F(ReplayScreen, StepsThroughAMatchOnTheModelsTable) {
    const std::string json = playedLog(3);
    GameManager* table = GameManager::getInstance();
    table->setLead(Enums::Left);
    table->allScore.right.score = 12345;
    bool closed = false;
    ReplayLayer* replay = ReplayLayer::create(json, [&] { closed = true; });
    scene->panels().push(replay, 10, engine::Veil::Clear);
    frame();
    ASSERT_EQ(replay->error(), "");
    const std::size_t hands = replay->log()->hands.size();
    ASSERT_GT(hands, 1u);
    std::set<std::string> results;
    for (std::size_t h = 0; h < hands; ++h) {
        ASSERT_EQ(replay->hand(), static_cast<int>(h));
        ASSERT_EQ(replay->step(), 0);
        const std::size_t steps = replay->log()->hands[h].actions.size();
        int sticks = 0;
        while (replay->result() == nullptr) {
            const int before = replay->step();
            sticks = 1000 * replay->model()->table().thousandStick + 300 * replay->model()->table().hundredStick;
            replay->nextAction();
            ASSERT_GT(replay->step(), before);
            expectTableOfModel(*replay);
            if (testing::Test::HasFailure()) return;
        }
        ASSERT_EQ(static_cast<std::size_t>(replay->step()), steps);
        results.insert(dynamic_cast<ResultLayer*>(replay->result()) ? "win" : dynamic_cast<ScoreLayer*>(replay->result()) ? "draw" : "?");
        if (dynamic_cast<ResultLayer*>(replay->result()) != nullptr) {
            // As in the match, the win's screen shows the sticks it takes, paid or not yet.
            EXPECT_TRUE(holdsLabel(replay->result(), "+" + std::to_string(sticks) + "点")) << "hand " << h + 1;
            EXPECT_EQ(replay->model()->table().thousandStick, 0);
        }
        // One back from the end: the result goes, the table is the model's as it was.
        replay->previousAction();
        EXPECT_EQ(replay->result(), nullptr);
        EXPECT_LT(static_cast<std::size_t>(replay->step()), steps);
        expectTableOfModel(*replay);
        replay->nextHand();
    }
    EXPECT_TRUE(results.count("win"));
    EXPECT_EQ(results.count("?"), 0u);
    // A jump back lays the rivers out afresh, as a match taken up is: the same table.
    for (int k = static_cast<int>(replay->log()->hands[0].actions.size()) - 1; k >= 0; --k) {
        replay->goTo(0, k);
        expectTableOfModel(*replay);
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_NE(replay->caption()->getString().find("東"), std::string::npos);

    // Play: the steps follow by themselves at the match's pace, until paused.
    replay->goTo(0, 0);
    replay->play();
    for (int k = 0; k < 40; ++k) frame(0.1f);
    const int reached = replay->step();
    EXPECT_GT(reached, 3);
    replay->pause();
    for (int k = 0; k < 40; ++k) frame(0.1f);
    EXPECT_EQ(replay->step(), reached);

    replay->close();
    frame();
    EXPECT_TRUE(closed);
    EXPECT_EQ(table->lead, Enums::Left);
    EXPECT_EQ(table->allScore.right.score, 12345);
    EXPECT_EQ(scene->panels().size(), 0u);
}

// A hand's result screen goes on to the next hand; in a replay it records nothing.
TEST_F(ReplayScreen, TheResultsNextButtonGoesOnToTheNextHand) {
    const std::string json = playedLog(3);
    ReplayLayer* replay = ReplayLayer::create(json);
    scene->panels().push(replay, 10, engine::Veil::Clear);
    const auto& first = replay->log()->hands[0];
    replay->goTo(0, static_cast<int>(first.actions.size()));
    ASSERT_NE(replay->result(), nullptr);
    for (int k = 0; k < 20; ++k) frame(0.1f);  // the next button comes after half a second
    if (auto* win = dynamic_cast<ResultLayer*>(replay->result())) {
        EXPECT_EQ(win->getShareButton(), nullptr);
        ASSERT_NE(win->getNextButton(), nullptr);
        win->close();
    } else {
        auto* draw = dynamic_cast<ScoreLayer*>(replay->result());
        ASSERT_NE(draw, nullptr);
        draw->closeCallback();
    }
    frame();
    EXPECT_EQ(replay->hand(), 1);
    EXPECT_EQ(replay->step(), 0);
    EXPECT_EQ(replay->result(), nullptr);
}

// Another program's log: its players' names in the caption and on the win's screen.
TEST_F(ReplayScreen, AnotherWritersLogShowsItsNames) {
    ReplayLayer* replay = ReplayLayer::open(MAHJONG_FOREIGN_LOG);
    scene->panels().push(replay, 10, engine::Veil::Clear);
    ASSERT_EQ(replay->error(), "");
    replay->goTo(0, 3);
    EXPECT_NE(replay->caption()->getString().find("Chika ポン"), std::string::npos) << replay->caption()->getString();
    replay->goTo(0, static_cast<int>(replay->log()->hands[0].actions.size()));
    ASSERT_NE(dynamic_cast<ResultLayer*>(replay->result()), nullptr);
    EXPECT_TRUE(holdsLabel(replay->result(), "Dan"));
    EXPECT_TRUE(holdsLabel(replay->result(), "放銃 Ben"));
}

// A double ron in another table's log: each winner's result in turn, each with the honba,
// the first with the riichi stick it takes; after the last hand the final standings, with
// the log's names, writing nothing to the play records. Where the log's points differ from this table's,
// the result says so with the log's figures, and the table's points are the log's.
TEST_F(ReplayScreen, ADoubleRonShowsBothWinsThenTheFinalStandings) {
    const std::string json = services::readWholeFile(MAHJONG_DOUBLE_RON_LOG).value_or("");
    const int played = HistoryManager::loadPlayCount();
    ReplayLayer* replay = ReplayLayer::create(json);
    scene->panels().push(replay, 10, engine::Veil::Clear);
    ASSERT_EQ(replay->error(), "");
    ASSERT_TRUE(replay->goTo(1, static_cast<int>(replay->log()->hands[1].actions.size())));
    EXPECT_EQ(replay->pointsNote(), nullptr);
    for (const char* winner : {"Ben", "Dan"}) {
        auto* win = dynamic_cast<ResultLayer*>(replay->result());
        ASSERT_NE(win, nullptr) << winner;
        EXPECT_TRUE(holdsLabel(win, winner));
        EXPECT_TRUE(holdsLabel(win, "放銃 Aoi"));
        EXPECT_TRUE(holdsLabel(win, std::string(winner) == "Ben" ? "+1300点" : "+300点")) << winner;
        win->close();
        frame();
    }
    auto* standings = dynamic_cast<LastResultLayer*>(replay->result());
    ASSERT_NE(standings, nullptr);
    EXPECT_EQ(replay->step(), static_cast<int>(replay->log()->hands[1].actions.size()));
    const engine::Node* first = standings->getStandings()->getChildByName("seat-3");  // Dan
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(holdsLabel(first, "1位"));
    EXPECT_TRUE(holdsLabel(first, "Dan"));
    EXPECT_TRUE(holdsLabel(first, "26,600点"));
    EXPECT_TRUE(holdsLabel(standings->getStandings()->getChildByName("seat-0"), "23,800点"));
    EXPECT_EQ(HistoryManager::loadPlayCount(), played);
    ASSERT_NE(standings->getTitleButton(), nullptr);
    replay->goTo(1, 0);  // the standings go with the hand's end
    EXPECT_EQ(replay->result(), nullptr);
    frame();

    // The log's table paid the first win 2000: its figures stand.
    const std::string ours = "[-1600, 2600, 0, 0], [1, 0, 1, \"40符1飜1300点\", \"断幺九(1飜)\"]";
    std::string differs = json;
    ASSERT_NE(differs.find(ours), std::string::npos);
    differs.replace(differs.find(ours), ours.size(),
                    "[-2300, 3300, 0, 0], [1, 0, 1, \"30符2飜2000点\", \"断幺九(1飜)\", \"平和(1飜)\"]");
    ReplayLayer* again = ReplayLayer::create(differs);
    scene->panels().push(again, 11, engine::Veil::Clear);
    ASSERT_EQ(again->error(), "");
    again->goTo(1, static_cast<int>(again->log()->hands[1].actions.size()));
    ASSERT_NE(again->pointsNote(), nullptr);
    EXPECT_NE(again->pointsNote()->getString().find("異なります"), std::string::npos);
    EXPECT_NE(again->pointsNote()->getString().find("Ben 30符2飜2000点"), std::string::npos) << again->pointsNote()->getString();
    EXPECT_NE(again->pointsNote()->getString().find("Aoi -3,900"), std::string::npos) << again->pointsNote()->getString();
    EXPECT_EQ(again->model()->table().allScore.right.score, 26300);
    EXPECT_EQ(again->views().info->seatPlate(Enums::Right)->facts().points, 26300);
}

TEST_F(ReplayScreen, ALogThatDoesNotReplaySaysWhy) {
    const struct {
        std::string json;
        const char* reason;
    } cases[] = {
        {"{\"log\": [", "not JSON"},
        {R"({"title":["",""],"name":["a","b","c","d"],"rule":{"disp":"","aka":1},"log":[[[5,0,0]]]})", "hand 1"},
    };
    for (const auto& c : cases) {
        ReplayLayer* replay = ReplayLayer::create(c.json);
        scene->addChild(replay);
        EXPECT_EQ(replay->log(), std::nullopt);
        EXPECT_NE(replay->error().find(c.reason), std::string::npos) << replay->error();
        auto* why = dynamic_cast<engine::Label*>(replay->getChildByName("error"));
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(why->getString(), replay->error());
        EXPECT_NE(replay->button("close"), nullptr);
        EXPECT_EQ(replay->button("next"), nullptr);
        replay->nextAction();  // nothing to step through, and nothing fails
        replay->close();
        frame();
    }
    ReplayLayer* missing = ReplayLayer::open(dir.path() / "no-such-log.json");
    scene->addChild(missing);
    EXPECT_NE(missing->error().find("no-such-log.json"), std::string::npos) << missing->error();
    missing->close();
}

}  // namespace
