// The end of a hand in scripted scenes: the exhaustive draw with its timing and tenpai
// payments, the move to the next hand, and the end of the match.
#include "SceneFixture.h"

#include <algorithm>
#include <string>

#include "engine/Label.h"
#include "match/ReplayLayer.h"
#include "screens/LastResultLayer.h"
#include "screens/ScreenParts.h"
#include "services/SettingsStore.h"
#include "seat/PlayerManager.h"

namespace {

using namespace scene_testing;
using Enums::PlayerPosition;

class EndOfHand : public SceneTest {
protected:
    /// The right seat deals and discards the last tile of the wall; the hands of the
    /// other seats are set as given (the right seat's is its own, 13 tiles after).
    void lastDiscard() {
        stackWall("", "", "", "", "");
        start(3);
        GameManager::getInstance()->stackPiList.clear();
    }
    void setHand(PlayerPosition p, const std::string& hand, int storedHandState) {
        editSeat(p, [&](model::Seat& s) {
            s.player.piList = HandNotation::tiles(hand);
            s.player.piState = {};
            s.player.piState.handState = storedHandState;
        });
    }
    static int playCount() { return services::SettingsStore::shared().getInteger("play_count_for_analytics", 0); }
};

// The checks bracket each moment from both sides. Counted from the end of lastDiscard, the wall
// has run out by 0.55 s, the state is still RyuKyoku at 1.45 s and Result at 1.6 s, nothing is
// paid at 9.4 s, and the payments have come at 9.7 s.
TEST_F(EndOfHand, TheDrawBannerComesASecondAfterTheWallEndsAndThePaymentsSixSecondsAfterIt) {
    lastDiscard();
    run(0.55f);
    ASSERT_EQ(game->state, MatchRules::RyuKyoku);
    run(0.9f);
    EXPECT_EQ(game->state, MatchRules::RyuKyoku);
    run(0.15f);
    EXPECT_EQ(game->state, MatchRules::Result) << "the banner is up";
    run(2.0f + 5.8f);  // the banner's fade, then the tenpai display
    EXPECT_TRUE(drawnOut.empty());
    run(0.3f);
    ASSERT_EQ(drawnOut.size(), 1u);
    EXPECT_EQ(game->state, MatchRules::Wait);
    EXPECT_NE(button("close"), nullptr);
}

// Some stored states contradict the tiles on purpose. In the stale case self and left store 1
// without a wait and front stores 0 with one, yet front alone is paid.
TEST_F(EndOfHand, TenpaiIsReadFromTheHandAsItStandsAndPaysThreeThousand) {
    struct Case {
        const char* name;
        // hand and stored hand state of self, front, left
        std::array<std::pair<const char*, int>, 3> seats;
        // The order differs from that of seats, which leaves out the right seat: seats[1] is
        // front, whose payment is change[2].
        std::array<int, 4> change;  // self, right, front, left
        const char* right = "1359m1359p1359s2z6z";  // fourteen: the right seat has its discard to make
    };
    // 3000 points change hands unless no seat or all four are tenpai: one seat collects 1000 from
    // each of the others, two seats gain 1500 each. In the last case the right seat replaces its
    // default hand; without the 5z, 123m456p789s11z33z waits on 1z or 3z.
    const Case cases[] = {
        {"one tenpai", {{{kWaitsOnRedDragon, 1}, {kNoWait, 0}, {kNoWait, 0}}}, {3000, -1000, -1000, -1000}},
        {"none", {{{kNoWait, 0}, {kNoWait, 0}, {kNoWait, 0}}}, {0, 0, 0, 0}},
        {"two", {{{kWaitsOnRedDragon, 0}, {kWaitsOnRedDragon, 0}, {kNoWait, 0}}}, {1500, -1500, 1500, -1500}},
        // A stored analysis of fourteen tiles says nothing about the hand after its discard.
        {"stale analyses", {{{kNoWait, 1}, {kWaitsOnRedDragon, 0}, {kNoWait, 1}}}, {-1000, -1000, 3000, -1000}},
        {"all four", {{{kWaitsOnRedDragon, 0}, {kWaitsOnRedDragon, 0}, {kWaitsOnRedDragon, 0}}}, {0, 0, 0, 0}, "123m456p789s11z33z5z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The event list belongs to the fixture and outlives each match, so the size check below
        // needs it empty for every case.
        drawnOut.clear();
        lastDiscard();
        setHand(Enums::Self, c.seats[0].first, c.seats[0].second);
        setHand(Enums::Front, c.seats[1].first, c.seats[1].second);
        setHand(Enums::Left, c.seats[2].first, c.seats[2].second);
        setHand(Enums::Right, c.right, 1);
        run(0.55f + 1.1f + 2.0f + 6.1f);
        ASSERT_EQ(drawnOut.size(), 1u);
        const auto& f = drawnOut[0];
        EXPECT_EQ((std::array<int, 4>{f.self, f.right, f.front, f.left}), c.change);
    }
}

TEST_F(EndOfHand, ANotenDealerPassesTheDealAndTheHonbaGoes) {
    GameManager* table = GameManager::getInstance();
    lastDiscard();
    // Stage and honba are changed on the running hand, where the right seat deals. Its hand is
    // left as dealt, so the result rests on the fixed shuffle giving it no wait. The deal then
    // goes to front.
    table->stageNumber = 2;
    table->hundredStick = 2;
    setHand(Enums::Self, kWaitsOnRedDragon, 0);
    run(0.55f + 1.1f + 2.0f + 6.1f);
    ASSERT_TRUE(press("close"));
    EXPECT_EQ(table->lead, Enums::Front);
    EXPECT_EQ(table->stageNumber, 3);
    EXPECT_EQ(table->hundredStick, 0);
    EXPECT_EQ(game->state, MatchRules::Wait) << "the new dealer has drawn";
    EXPECT_EQ(seat(Enums::Front).data.piList.size(), 14u);
}

TEST_F(EndOfHand, TheDrawSequenceRunsOncePerHandAndAgainInTheNextDrawnHand) {
    lastDiscard();
    run(0.55f + 1.1f + 2.0f + 6.1f);
    ASSERT_EQ(drawnOut.size(), 1u);
    run(5.0f);
    EXPECT_EQ(drawnOut.size(), 1u) << "the sequence does not start again while its screen is up";
    ASSERT_TRUE(press("close"));
    ASSERT_EQ(game->handNumber(), 2);
    GameManager::getInstance()->stackPiList.clear();
    run(0.55f);
    // The dealer's last discard may be one the human could call or win on: let it go.
    if (button("pass") != nullptr) {
        ASSERT_TRUE(press("pass"));
    }
    run(1.1f + 2.0f + 6.1f);
    EXPECT_EQ(drawnOut.size(), 2u);
}

TEST_F(EndOfHand, TheNextStageKeepsPassesOrEndsTheMatch) {
    struct Case {
        const char* name;
        int stage;
        PlayerPosition lead;
        std::array<int, 4> scores;  // self, right, front, left
        bool keepDeal;
        bool ends;
        int stageAfter;
        PlayerPosition leadAfter;
        int honbaAfter;  // from 1
    };
    const Case cases[] = {
        {"East 4 dealer first keeps", 4, Enums::Self, {40000, 20000, 20000, 20000}, true, true, 4, Enums::Self, 1},
        {"East 4 dealer second keeps", 4, Enums::Self, {30000, 40000, 15000, 15000}, true, false, 4, Enums::Self, 2},
        {"East 4 passes", 4, Enums::Right, {25000, 25000, 25000, 25000}, false, true, 4, Enums::Right, 1},
        {"a seat at exactly 0", 2, Enums::Self, {50000, 25000, 25000, 0}, true, true, 2, Enums::Self, 1},
        {"East 2 passes", 2, Enums::Left, {25000, 25000, 25000, 25000}, false, false, 3, Enums::Self, 0},
        {"East 1 keeps", 1, Enums::Self, {25000, 25000, 25000, 25000}, true, false, 1, Enums::Self, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stackWall("", "", "", "", "");
        start(0);
        GameManager* table = GameManager::getInstance();
        table->stageNumber = c.stage;
        table->setLead(c.lead);
        table->hundredStick = 1;
        table->allScore.self.score = c.scores[0];
        table->allScore.right.score = c.scores[1];
        table->allScore.front.score = c.scores[2];
        table->allScore.left.score = c.scores[3];
        const int counted = playCount();
        const int hands = table->playCount;
        game->arrangeHandEnd(c.keepDeal);
        game->nextStage();
        EXPECT_EQ(playCount(), counted + 1) << "the analytics counter moves at every next stage";
        EXPECT_EQ(table->playCount, hands + 1);
        EXPECT_EQ(game->isMatchOver(), c.ends);
        EXPECT_EQ(table->stageNumber, c.stageAfter);
        EXPECT_EQ(table->lead, c.leadAfter);
        if (c.ends) {
            EXPECT_EQ(matchesEnded, 1);
            frame(0.0f);
            EXPECT_NE(button("title"), nullptr) << "the final standings";
        } else {
            EXPECT_EQ(table->hundredStick, c.honbaAfter);
            EXPECT_EQ(game->state, MatchRules::Draw) << "the dealer draws on the next frame";
            frame(0.0f);
            EXPECT_EQ(seat(c.leadAfter).data.piList.size(), 14u) << "the dealer drew in the next hand";
        }
        matchesEnded = 0;
    }
}

TEST_F(EndOfHand, AFinishedMatchSavesItsLogAndLeavingTheStandingsResetsTheTable) {
    testing_support::TempDir data;
    logFolder = data.path() / "logs";
    stackWall("", "", "", "", "");
    start(0);
    GameManager* table = GameManager::getInstance();
    table->stageNumber = 4;
    table->thousandStick = 0;
    game->arrangeHandEnd(false);
    game->nextStage();
    frame(0.0f);
    EXPECT_TRUE(game->log()->isFinished());
    ASSERT_TRUE(std::filesystem::is_directory(*logFolder));
    int saved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(*logFolder)) {
        saved += entry.path().extension() == ".json";
    }
    EXPECT_EQ(saved, 1);
    // The standings offer that log: their 牌譜 button says where it lies.
    auto* standings = dynamic_cast<LastResultLayer*>(scene->panels().top());
    ASSERT_NE(standings, nullptr);
    ASSERT_NE(standings->getLogButton(), nullptr);
    app().tap(standings->getLogButton()->nodeToWorld({100, 32}));
    frame(0.0f);
    ASSERT_NE(standings->getLogNote(), nullptr);
    std::string note;
    for (engine::Node* n : standings->getLogNote()->getChildren()) {
        if (auto* l = dynamic_cast<engine::Label*>(n)) note += l->getString();
    }
    note.erase(std::remove(note.begin(), note.end(), '\n'), note.end());
    EXPECT_NE(note.find(logFolder->string()), std::string::npos) << note;
    // Its 再生 button replays the match over the standings, which its close goes back to.
    engine::Node* replayButton = standings->getLogNote()->getChildByName("replay");
    ASSERT_NE(replayButton, nullptr);
    app().tap(replayButton->nodeToWorld({48, 22}));
    frame(0.0f);
    auto* replay = dynamic_cast<ReplayLayer*>(scene->panels().top());
    ASSERT_NE(replay, nullptr);
    // This match was arranged to its end: its log holds no hand, and the replay says so.
    EXPECT_EQ(replay->error(), "the log holds no hand");
    replay->close();
    frame(0.0f);
    EXPECT_EQ(scene->panels().top(), standings);
    EXPECT_EQ(table->stageNumber, 4);  // the replay put the table back
    ASSERT_TRUE(press("title"));
    EXPECT_TRUE(hasLeft);
    EXPECT_EQ(table->stageNumber, 1);
    EXPECT_EQ(table->allScore.left.score, 25000);
    EXPECT_EQ(table->hundredStick, 0);
}

}  // namespace
