// Wins in scripted scenes: who takes a discard, furiten, dora-only hands, the human's
// panels, the hand-over to the results, and what is paid.
#include <algorithm>

#include "SceneFixture.h"
#include "engine/Texture.h"
#include "model/MatchRules.h"
#include "scoring/ScoreTable.h"
#include "seat/PlayerManager.h"
#include "table/GameInfoLayer.h"

namespace {

using namespace scene_testing;
using Enums::PlayerPosition;

// Fourteen tiles whose one isolated honour, the red dragon, is the computer's discard.
constexpr const char* kThrowsRedDragon = "111m222m333m44p55p7z";

class Wins : public SceneTest {
protected:
    /// The dealer, about to discard the red dragon; `waiting` seats can ron it.
    void offerRedDragon(PlayerPosition discarder, std::initializer_list<PlayerPosition> waiting) {
        states.clear();
        wins.clear();
        stackWall("", "", "", "", "");
        start(dealerDrawFor(discarder));
        for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
            if (p == discarder) {
                setHand(p, kThrowsRedDragon);
            } else {
                const bool waits = std::find(waiting.begin(), waiting.end(), p) != waiting.end();
                setHand(p, waits ? kWaitsOnRedDragon : kNoWait);
            }
        }
    }
    void throwRedDragon(PlayerPosition discarder) {
        if (discarder == Enums::Self) {
            discard(indexOf("7z"));
        } else {
            run(0.55f);
        }
    }
    /// The seat discarded this tile earlier in the hand: it lies in its river.
    void discardedBefore(PlayerPosition p, const std::string& tile) {
        editSeat(p, [&](model::Seat& s) { s.river.push_back({tiles(tile).front(), false, false, false}); });
    }
    void putOnWall(const std::string& draws) {
        auto& wallTiles = GameManager::getInstance()->stackPiList;
        const auto t = tiles(draws);
        wallTiles.insert(wallTiles.begin(), t.begin(), t.end());
    }
};

TEST_F(Wins, OneSeatTakesADiscardRightOppositeLeftWhateverTheTurn) {
    // The lists stay valid as long as the array below, because brace initialisation of a plain
    // aggregate extends the life of their backing arrays. Giving Case a constructor that takes the
    // lists would leave them dangling.
    struct Case {
        PlayerPosition discarder;
        std::initializer_list<PlayerPosition> waiting;
        PlayerPosition winner;
    };
    const Case cases[] = {
        {Enums::Left, {Enums::Right, Enums::Front}, Enums::Right},
        {Enums::Front, {Enums::Left, Enums::Right}, Enums::Right},  // right before left, though left plays first
        {Enums::Right, {Enums::Left, Enums::Front}, Enums::Front},
        {Enums::Self, {Enums::Left, Enums::Front}, Enums::Front},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "discarder " << c.discarder);
        offerRedDragon(c.discarder, c.waiting);
        throwRedDragon(c.discarder);
        // From the declaration on, nothing of the turn moves.
        EXPECT_EQ(game->state, MatchRules::Result);
        EXPECT_TRUE(game->isResultPending());
        // The win is declared with the discard but recorded about two seconds later, so 2.1 s is
        // the earliest round figure at which wins can be read.
        run(2.1f);
        ASSERT_EQ(wins.size(), 1u);
        EXPECT_EQ(wins[0].winner.position, c.winner);
        EXPECT_EQ(wins[0].from, c.discarder);
        EXPECT_FALSE(wins[0].tsumo);
        EXPECT_LT(wins[0].payments.at(c.discarder), 0);
        EXPECT_GT(wins[0].payments.at(c.winner), 0);
        run(0.5f);  // the result screen's buttons come half a second after it
        EXPECT_NE(button("next"), nullptr) << "the result screen is up";
    }
}

TEST_F(Wins, ARonIsPaidFromTheHandWithTheDiscardNotFromAStoredAnalysis) {
    offerRedDragon(Enums::Left, {Enums::Right});
    PiLayer& right = seat(Enums::Right);
    editSeat(Enums::Right, [](model::Seat& s) {
        s.player.piState.handState = 2;
        s.player.piState.score = 64000;  // what an earlier analysis might have left behind
    });
    const Structs::PlayerData fresh = MatchRules::withWinningTile(right.data, tiles("7z").front(), false);
    throwRedDragon(Enums::Left);
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].winner.piState.score, fresh.piState.score);
    const auto expected = ScoreTable::getInstance()->getFructurationRon(fresh, Enums::Left);
    EXPECT_EQ(wins[0].payments.at(Enums::Right), expected.at(Enums::Right));
    EXPECT_EQ(wins[0].payments.at(Enums::Left), expected.at(Enums::Left));
    EXPECT_NE(std::find(wins[0].winner.piState.roleList.begin(), wins[0].winner.piState.roleList.end(),
                        Enums::Role::YakuHaiTyun),
              wins[0].winner.piState.roleList.end());
}

TEST_F(Wins, TheHumanHasTheFirstClaimAndAPassLetsNobodyElseWinTheTile) {
    offerRedDragon(Enums::Left, {Enums::Self, Enums::Right});
    throwRedDragon(Enums::Left);
    // The right seat could win too, but the match stops in Select and waits for the human's answer
    // first.
    EXPECT_EQ(game->state, MatchRules::Select);
    ASSERT_NE(button("ron"), nullptr);
    ASSERT_TRUE(press("pass"));
    EXPECT_TRUE(seat(Enums::Self).data.isFuriten);
    EXPECT_EQ(game->activePiLayer, game->selfPiLayer) << "the seat after the discarder draws";
    // A win by the right seat would be on record after about two seconds, so three seconds of
    // silence rule it out.
    run(3.0f);
    EXPECT_TRUE(wins.empty()) << "the right seat does not win the passed tile";
    EXPECT_EQ(seat(Enums::Self).data.piList.size(), 14u);
}

TEST_F(Wins, PassingARonOnTheLastDiscardOfTheWallLeadsStraightToTheExhaustiveDraw) {
    offerRedDragon(Enums::Left, {Enums::Self});
    // The left seat has drawn already, so emptying the wall here turns its coming discard into the
    // last one.
    GameManager::getInstance()->stackPiList.clear();
    throwRedDragon(Enums::Left);
    ASSERT_TRUE(press("pass"));
    // Passing normally hands the turn to the next seat for a draw. With no tile left to draw, the
    // same press has to end the hand instead.
    EXPECT_EQ(game->state, MatchRules::RyuKyoku);
    run(1.1f + 2.0f + 6.1f);
    EXPECT_EQ(drawnOut.size(), 1u);
    EXPECT_TRUE(wins.empty());
}

TEST_F(Wins, AHumanWhoPassedARonCannotRonAgainUntilTheirNextDiscardByTouch) {
    offerRedDragon(Enums::Front, {Enums::Self});
    // Has to follow offerRedDragon, which gave this seat another hand. With the drawn 7z these 13
    // tiles become the same fourteen that the first discarder held, so the dragon is thrown again.
    setHand(Enums::Left, "111m222m333m44p55p");
    putOnWall("7z");  // the left seat draws a second red dragon and throws it
    throwRedDragon(Enums::Front);
    ASSERT_TRUE(press("pass"));
    run(0.7f);
    EXPECT_EQ(seat(Enums::Left).throwPiLayer->throwSpriteList.size(), 1u);
    EXPECT_EQ(game->declarationPanel(), nullptr) << "furiten: no second ron panel";
    // The human's own draw does not lift furiten; the flag is checked once more after it and falls
    // only with the discard.
    ASSERT_TRUE(runUntil([&] { return game->activePiLayer == game->selfPiLayer && game->state == MatchRules::Wait; }));
    EXPECT_TRUE(seat(Enums::Self).data.isFuriten);
    // Any tile would do to end furiten. indexOf is negative when the hand has no 1z, and then the
    // first tile is thrown.
    discard(indexOf("1z") >= 0 ? indexOf("1z") : 0);
    EXPECT_FALSE(seat(Enums::Self).data.isFuriten) << "the discard by touch ends it";
}

/// Screens that can never be made.
class NoScreens : public MatchScreens {
public:
    engine::Node* createResult(const Structs::PlayerData&, std::function<void()>) override { return nullptr; }
    engine::Node* createScoreChange(const Structs::ScoreFluctuation&, std::function<void()>) override { return nullptr; }
    engine::Node* createDrawBanner(std::function<void()>) override { return nullptr; }
    engine::Node* createFinalStandings(std::function<void()>) override { return nullptr; }
    engine::Node* createHeader() override { return nullptr; }
    engine::Node* createRoleList(std::function<void()>) override { return nullptr; }
};

TEST_F(Wins, AWinIsPaidWhenNoResultOrScoreScreenCanBeMade) {
    def.screens = std::make_shared<NoScreens>();
    offerRedDragon(Enums::Left, {Enums::Right});
    throwRedDragon(Enums::Left);
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    const Structs::AllScore& scores = GameManager::getInstance()->allScore;
    EXPECT_EQ(scores.right.score, 25000 + wins[0].payments.right);
    EXPECT_EQ(scores.left.score, 25000 + wins[0].payments.left);
    EXPECT_LT(wins[0].payments.left, 0);
}

TEST_F(Wins, AWaitInARiverWhosePictureIsMissingIsFuritenAllTheSame) {
    offerRedDragon(Enums::Left, {Enums::Right, Enums::Front});
    engine::SpriteSheets::shared().clear();  // no river tile can be drawn from here on
    discardedBefore(Enums::Right, "6s");  // shown as a blank tile
    throwRedDragon(Enums::Left);
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].winner.position, Enums::Front) << "the right seat is furiten";
}

TEST_F(Wins, AWaitInTheSeatsOwnRiverStopsEveryRonButNotATsumo) {
    offerRedDragon(Enums::Left, {Enums::Right, Enums::Front});
    discardedBefore(Enums::Right, "6s");  // its other wait
    throwRedDragon(Enums::Left);
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].winner.position, Enums::Front) << "the right seat is furiten";

    offerRedDragon(Enums::Left, {Enums::Right});
    discardedBefore(Enums::Right, "6s");
    putOnWall("9m7z");  // the human draws 9m; then the right seat draws the red dragon
    throwRedDragon(Enums::Left);
    EXPECT_TRUE(wins.empty());
    ASSERT_TRUE(runUntil([&] { return game->activePiLayer == game->selfPiLayer && game->state == MatchRules::Wait; }));
    discard(indexOf("9m"));
    run(0.6f);
    EXPECT_EQ(game->state, MatchRules::Result) << "a computer's tsumo holds the table too";
    EXPECT_EQ(seat(Enums::Right).data.piList.size(), 14u);
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].winner.position, Enums::Right);
    EXPECT_TRUE(wins[0].tsumo);
}

TEST_F(Wins, ACompleteHandWithOnlyDoraIsNoWin) {
    offerRedDragon(Enums::Left, {});
    setHand(Enums::Self, "123m456p789s234s7z");  // a single wait on the dragon, no yaku
    // The list holds indicators, and the dora is the tile after the one shown: 6z points to 7z.
    // The pair of dragons then counts as dora but still gives no yaku.
    GameManager::getInstance()->doraList[0] = tiles("6z").front();  // the red dragon is dora
    const auto state = MatchRules::analyseWith(seat(Enums::Self).data, tiles("7z").front(), false);
    // Both checks guard the point of the test: the hand is complete and its role list is not
    // empty, so neither fact may be enough to offer a ron.
    ASSERT_EQ(state.handState, 2);
    ASSERT_FALSE(state.roleList.empty());
    throwRedDragon(Enums::Left);
    EXPECT_EQ(game->declarationPanel(), nullptr);
    EXPECT_EQ(game->activePiLayer, game->selfPiLayer);
    EXPECT_EQ(seat(Enums::Self).data.piList.size(), 14u) << "the turn went on to the human's draw";
}

TEST_F(Wins, NothingMovesWhileAComputersRonIsShown) {
    offerRedDragon(Enums::Self, {Enums::Right});
    throwRedDragon(Enums::Self);
    ASSERT_EQ(game->state, MatchRules::Result);
    EXPECT_FALSE(game->gameInfoLayer->squealButton()->isEnabled());
    EXPECT_FALSE(game->gameInfoLayer->listButton()->isEnabled());
    // Three rounds of 0.5 s plus the 0.6 s below make the 2.1 s after which the win is recorded,
    // with taps tried all along the way.
    for (int i = 0; i < 3; ++i) {
        discard(0);
        run(0.5f);
    }
    EXPECT_EQ(seat(Enums::Self).data.piList.size(), 13u) << "no tap discards again";
    EXPECT_EQ(seat(Enums::Self).throwPiLayer->throwSpriteList.size(), 1u);
    run(0.6f);
    EXPECT_EQ(wins.size(), 1u);
    run(0.5f);  // the result screen's buttons come half a second after it
    // The two presses must come in this order: "next" leaves the result screen, and "close" then
    // lets the second hand begin and unlocks the buttons.
    ASSERT_TRUE(press("next"));
    ASSERT_TRUE(press("close"));
    EXPECT_EQ(game->handNumber(), 2);
    EXPECT_FALSE(game->isResultPending());
    EXPECT_TRUE(game->gameInfoLayer->squealButton()->isEnabled());
}

TEST_F(Wins, ThePassedTsumoLeavesTheTileAndTheHumanDiscardsByTouch) {
    stackWall("", "", "", kWaitsOnRedDragon, "7z");
    start(0);
    EXPECT_EQ(game->state, MatchRules::Select);
    ASSERT_NE(button("tsumo"), nullptr);
    ASSERT_TRUE(press("pass"));
    // The turn stays with the human, who holds 14 tiles and still owes a discard, unlike a passed
    // ron, which moves play on.
    EXPECT_EQ(game->state, MatchRules::Wait);
    EXPECT_FALSE(seat(Enums::Self).data.isFuriten) << "a passed tsumo is no furiten";
    EXPECT_FALSE(press("tsumo")) << "the panel is gone";
    discard(indexOf("7z"));
    EXPECT_EQ(seat(Enums::Self).data.piList.size(), 13u);
}

TEST_F(Wins, ThePressedTsumoGlowsGoesAndTheResultFollowsTwoSecondsLater) {
    stackWall("", "", "", kWaitsOnRedDragon, "7z");
    start(0);
    engine::Button* tsumo = button("tsumo");
    ASSERT_NE(tsumo, nullptr);
    ASSERT_TRUE(press("tsumo"));
    EXPECT_EQ(button("pass"), nullptr) << "the pass button goes at once";
    press("tsumo");  // only the first press counts
    // Counted from the press: at 1.4 s the button is still there, at 1.6 s it is gone, and at 2.05
    // s the win is recorded. The state remains Select while the button glows.
    run(1.4f);
    EXPECT_NE(button("tsumo"), nullptr);
    EXPECT_EQ(game->state, MatchRules::Select);
    run(0.2f);
    EXPECT_EQ(button("tsumo"), nullptr) << "gone after its 1.5 s glow";
    EXPECT_TRUE(wins.empty());
    run(0.45f);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_TRUE(wins[0].tsumo);
    EXPECT_EQ(game->state, MatchRules::Result);
    run(2.5f);
    // By now about 4.5 s have passed, long enough for a second win to show if the repeated press
    // had started one.
    EXPECT_EQ(wins.size(), 1u);
}

TEST_F(Wins, TheReplacementTileOfAKanMayWinWithRinshanKaihou) {
    stackWall("", "", "", "1z1z1z234m567p345s6s", "1z");
    enableCalls();
    GameManager::getInstance()->rinshanList.front() = tiles("6s").front();
    start(0);
    ASSERT_TRUE(press("kan"));
    ASSERT_NE(button("tsumo"), nullptr);
    ASSERT_TRUE(press("tsumo"));
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    const auto& roles = wins[0].winner.piState.roleList;
    EXPECT_NE(std::find(roles.begin(), roles.end(), Enums::Role::RinshanKaihou), roles.end());
}

TEST_F(Wins, RiichiSticksOnTheTableGoToTheWinnerAndLeaveTheTableWithTheResult) {
    offerRedDragon(Enums::Left, {Enums::Right});
    GameManager* table = GameManager::getInstance();
    table->thousandStick = 1;  // a riichi of an earlier, drawn hand
    // The stick is taken from a seat so that points are conserved: the seats hold 99,000 and the
    // table 1,000, which add up to the 100,000 checked at the end.
    table->allScore.front.score -= 1000;
    throwRedDragon(Enums::Left);
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    const int hand = wins[0].winner.piState.score;
    // The hand's own score leaves the stick out; it is added in the payment, so the right seat
    // gains 1,000 more than its score.
    EXPECT_EQ(wins[0].payments.at(Enums::Right), hand + 1000);
    run(0.5f);  // the result screen's buttons come half a second after it
    ASSERT_TRUE(press("next"));
    EXPECT_EQ(table->thousandStick, 0);
    const auto& s = table->allScore;
    EXPECT_EQ(s.self.score + s.right.score + s.front.score + s.left.score, 100000);
}

}  // namespace
