// Calls in scripted scenes: the human's call panel and chi chooser, who else may call,
// the computer's policy and order, kans and the call counter.
#include <algorithm>
#include <cstdlib>

#include "SceneFixture.h"
#include "model/MatchRules.h"
#include "match/SquealLayer.h"
#include "match/TiSelectLayer.h"
#include "seat/PlayerManager.h"
#include "services/SettingsStore.h"

namespace {

using namespace scene_testing;
using Enums::PlayerPosition;
using HandNotation::names;

// Fourteen tiles whose one loose tile is the computer's discard: the red dragon, the 5m.
constexpr const char* kThrowsRedDragon = "111p222p333p44s55s7z";
constexpr const char* kThrows5m = "111p222p333p44s55s5m";

class Calls : public SceneTest {
protected:
    /// The dealer is about to discard; every other seat holds `hands` (or calls nothing).
    void deal(PlayerPosition dealer, const std::string& dealerHand,
              std::initializer_list<std::pair<PlayerPosition, const char*>> hands, bool calls = true) {
        stackWall("", "", "", "", "");
        if (calls) enableCalls();
        start(dealerDrawFor(dealer));
        for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
            if (p != dealer) setHand(p, kNoWait);
        }
        setHand(dealer, dealerHand);
        for (const auto& [p, hand] : hands) setHand(p, hand);
    }
    static int callCount() { return services::SettingsStore::shared().getInteger("total_Naki", 0); }
    void setIppatsu(bool on) {
        for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
            editSeat(p, [on](model::Seat& s) { s.player.isIppatsu = on; });
        }
    }
    bool anyIppatsu() const {
        for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
            if (game->seat(p)->data.isIppatsu) return true;
        }
        return false;
    }
    engine::Sprite* lastRiverTile(PlayerPosition p) { return seat(p).throwPiLayer->throwSpriteList.back(); }
};

TEST_F(Calls, AHumanPonTakesTheDiscardAndTheHumanDiscardsNext) {
    deal(Enums::Left, kThrowsRedDragon, {{Enums::Self, "7z7z124m456p789s19s"}});
    setIppatsu(true);
    const int before = callCount();
    run(0.55f);
    ASSERT_EQ(game->state, MatchRules::Select);
    ASSERT_NE(game->squealPanel(), nullptr);
    EXPECT_FALSE(button("ti")->isEnabled());
    EXPECT_TRUE(button("pon")->isEnabled());
    EXPECT_FALSE(button("kan")->isEnabled());
    EXPECT_TRUE(button("pass")->isEnabled());
    EXPECT_GT(lastRiverTile(Enums::Left)->runningActionCount(), 0u) << "the offered tile blinks";
    // Between the hand and the human river's second row (its tiles' bottom 33 up the river).
    const engine::Rect panel = game->squealPanel()->getParent()->nodeToWorldTransform().applyToRect(
        game->squealPanel()->getBoundingBox());
    EXPECT_LE(panel.maxY(), seat(Enums::Self).throwPiLayer->nodeToWorld({0, 33}).y);
    EXPECT_GE(panel.minY(), game->selfPiLayer->getBoundingBox().maxY());
    ASSERT_TRUE(press("pon"));

    PiLayer& self = seat(Enums::Self);
    ASSERT_EQ(self.data.squealList.size(), 1u);
    EXPECT_EQ(names(self.data.squealList[0].piList), names(tiles("777z")));
    EXPECT_EQ(self.data.squealList[0].position, Enums::Left);
    EXPECT_EQ(self.data.piList.size(), 11u);
    EXPECT_EQ(game->state, MatchRules::Wait);
    EXPECT_EQ(game->activePiLayer, game->selfPiLayer);
    EXPECT_EQ(game->squealPanel(), nullptr);
    EXPECT_EQ(lastRiverTile(Enums::Left)->getOpacity(), 127) << "the called tile stays, dimmed";
    EXPECT_EQ(lastRiverTile(Enums::Left)->runningActionCount(), 0u);
    EXPECT_FALSE(anyIppatsu());
    EXPECT_EQ(callCount(), before + 1);
    EXPECT_EQ(game->reachButton, nullptr) << "no riichi after a call";

    discard(indexOf("9s"));
    EXPECT_EQ(self.data.piList.size(), 10u);
    EXPECT_EQ(game->activePiLayer, game->rightPiLayer) << "the turn goes on from the caller";
    EXPECT_EQ(game->state, MatchRules::Draw);
}

TEST_F(Calls, PassingADiscardGoesToTheSeatAfterTheDiscarderOrOnTheLastTileToTheDraw) {
    for (bool lastTile : {false, true}) {
        SCOPED_TRACE(lastTile ? "the last tile" : "tiles left");
        states.clear();
        deal(Enums::Front, kThrowsRedDragon, {{Enums::Self, "7z7z124m456p789s19s"}});
        // Emptied only after the deal, so every seat has its tiles and just the next draw is
        // impossible.
        if (lastTile) GameManager::getInstance()->stackPiList.clear();
        run(0.55f);
        ASSERT_TRUE(press("pass"));
        EXPECT_EQ(lastRiverTile(Enums::Front)->getOpacity(), 255);
        EXPECT_EQ(lastRiverTile(Enums::Front)->runningActionCount(), 0u) << "no longer blinking";
        EXPECT_TRUE(seat(Enums::Self).data.squealList.empty());
        if (lastTile) {
            EXPECT_EQ(game->state, MatchRules::RyuKyoku);
        } else {
            // The opposite seat discarded, so the left seat is next; its 13 tiles and one draw
            // make 14.
            EXPECT_EQ(game->activePiLayer, game->leftPiLayer);
            EXPECT_EQ(seat(Enums::Left).data.piList.size(), 14u) << "the seat after the discarder has drawn";
        }
    }
}

TEST_F(Calls, ChiWithSeveralShapesOpensTheChooserAndOnlyAChiMadeEndsIppatsu) {
    // With 3, 4, 6 and 7m in hand, the 5m completes 345, 456 and 567, hence three candidates. The
    // human sits after the left seat and so may chi its discard.
    deal(Enums::Left, kThrows5m, {{Enums::Self, "34m67m111s222s99p1z"}, {Enums::Right, "5m5m1359p1359s1z2z3z"}});
    setIppatsu(true);
    const int before = callCount();
    run(0.55f);
    ASSERT_TRUE(button("ti")->isEnabled());
    EXPECT_TRUE(button("pon")->isEnabled() == false) << "the right seat's pair is not the human's";
    ASSERT_TRUE(press("ti"));
    auto* chooser = dynamic_cast<TiSelectLayer*>(scene->panels().top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->tiList.size(), 3u);
    // Touching outside the chooser closes it: the panel stays, nothing is called.
    app().tap({20, 20});
    frame(0.0f);
    EXPECT_EQ(scene->panels().top(), game->squealPanel());
    EXPECT_TRUE(anyIppatsu()) << "pressing chi alone ends nobody's ippatsu";
    EXPECT_EQ(callCount(), before + 1) << "the press counts";

    // The first chooser was closed by the outside touch, so chi is pressed again and the new
    // chooser fetched; the old pointer must not be used any more.
    ASSERT_TRUE(press("ti"));
    chooser = dynamic_cast<TiSelectLayer*>(scene->panels().top());
    ASSERT_NE(chooser, nullptr);
    tapCentre(chooser->getChildByTag(1));  // the 5m between 4m and 6m
    PiLayer& self = seat(Enums::Self);
    ASSERT_EQ(self.data.squealList.size(), 1u);
    EXPECT_EQ(names(self.data.squealList[0].piList), names(tiles("5m4m6m")));
    // 4m and 6m have left the hand, while 3m and 7m, which served the other two shapes, remain.
    EXPECT_EQ(names(self.data.piList), names(tiles("37m111s222s99p1z")));
    EXPECT_FALSE(anyIppatsu());
    // One for each press of chi; picking the shape in the chooser adds nothing.
    EXPECT_EQ(callCount(), before + 2);
    EXPECT_EQ(scene->panels().top(), nullptr) << "chooser and panel are gone";
    EXPECT_EQ(game->state, MatchRules::Wait);
}

TEST_F(Calls, PressingChiThenPassingLeavesEveryIppatsu) {
    deal(Enums::Left, kThrows5m, {{Enums::Self, "34m67m111s222s99p1z"}});
    setIppatsu(true);
    run(0.55f);
    ASSERT_TRUE(press("ti"));
    // Closes the chooser first, because while it is open it takes the touches meant for the panel
    // beneath.
    app().tap({20, 20});
    frame(0.0f);
    ASSERT_TRUE(press("pass"));
    EXPECT_TRUE(anyIppatsu());
    EXPECT_EQ(game->activePiLayer, game->selfPiLayer);
    EXPECT_TRUE(seat(Enums::Self).data.squealList.empty());
    // Thirteen and the normal draw: the human is also the seat after the discarder, so passing
    // leads straight into the human's own turn.
    EXPECT_EQ(seat(Enums::Self).data.piList.size(), 14u) << "the human has drawn";
}

TEST_F(Calls, AHumanInRiichiOrWithCallsOffLetsNobodyCallTheTile) {
    for (bool riichi : {true, false}) {
        SCOPED_TRACE(riichi ? "in riichi" : "calls switched off");
        // The right seat could pon the tile too, and its gate is open.
        deal(Enums::Left, kThrowsRedDragon, {{Enums::Self, "7z7z124m456p789s19s"}, {Enums::Right, "7z7z1359p1359s1z2z3z"}});
        if (riichi) editSeat(Enums::Self, [](model::Seat& s) { s.player.isReach = true; });
        GameManager::getInstance()->squealEnable = riichi;
        run(0.55f);
        EXPECT_EQ(game->squealPanel(), nullptr);
        EXPECT_TRUE(seat(Enums::Right).data.squealList.empty()) << "nobody calls that discard";
        EXPECT_EQ(game->activePiLayer, game->selfPiLayer);
    }
}

TEST_F(Calls, ComputerSeatsCallRightOppositeLeftAndChiBeforePon) {
    struct Case {
        const char* name;
        PlayerPosition discarder;
        const char* discarderHand;
        std::initializer_list<std::pair<PlayerPosition, const char*>> hands;
        PlayerPosition caller;
        // The expected squealType as a number: 2 for the chi and 1 for the pons below.
        int kind;
    };
    const Case cases[] = {
        // The right seat may chi the human's discard and pon it: it chis.
        {"chi before pon", Enums::Self, kThrows5m, {{Enums::Right, "5m5m46m1359p1359s1z2z"}}, Enums::Right, 2},
        // From the left seat, the opposite seat is asked before the left... of it: right first.
        {"right before opposite", Enums::Left, kThrowsRedDragon,
         {{Enums::Right, "7z7z1359p1359s1z2z3z"}, {Enums::Front, "7z7z1359p1359s1z2z3z"}}, Enums::Right, 1},
        {"opposite before left", Enums::Right, kThrowsRedDragon,
         {{Enums::Front, "7z7z1359p1359s1z2z3z"}, {Enums::Left, "7z7z1359p1359s1z2z3z"}}, Enums::Front, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deal(c.discarder, c.discarderHand, c.hands);
        setIppatsu(true);
        if (c.discarder == Enums::Self) {
            // This compares addresses, which works because the table stores the constant itself.
            // An equal string written out in a case might not match.
            discard(indexOf(c.discarderHand == kThrows5m ? "5m" : "7z"));
        } else {
            // A computer discarder needs no touch, only time. The call follows in the same
            // stretch, so the caller's own wait may already have begun when it ends.
            run(0.55f);
        }
        PiLayer& caller = seat(c.caller);
        ASSERT_EQ(caller.data.squealList.size(), 1u);
        EXPECT_EQ(caller.data.squealList[0].squealType, c.kind);
        EXPECT_EQ(caller.data.squealList[0].position, c.discarder);
        EXPECT_EQ(game->activePiLayer, &caller);
        EXPECT_EQ(game->state, MatchRules::Wait);
        EXPECT_FALSE(anyIppatsu()) << "a call on a discard ends every ippatsu";
        EXPECT_EQ(lastRiverTile(c.discarder)->getOpacity(), 127);
        // Read after the call and before the caller's discard, so the checks below measure that
        // one discard.
        const auto river = caller.throwPiLayer->throwSpriteList.size();
        // The two runs enclose the half second. Even if the caller has already waited 0.05 s, 0.45
        // s is still too early, while after the second run at least 0.55 s have passed.
        run(0.4f);
        EXPECT_EQ(caller.throwPiLayer->throwSpriteList.size(), river);
        run(0.15f);
        EXPECT_EQ(caller.throwPiLayer->throwSpriteList.size(), river + 1) << "the caller discards 0.5 s later";
        for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
            if (p != c.caller) {
                EXPECT_TRUE(seat(p).data.squealList.empty()) << p;
            }
        }
    }
}

TEST_F(Calls, AComputerSeatDeclaresItsClosedKanAtOnceAndDiscardsHalfASecondLater) {
    stackWall("", "1z1z1z1z2z2z2z345m678p9s", "", "", "");
    enableCalls();
    GameManager::getInstance()->rinshanList.front() = tiles("9s").front();
    start(dealerDrawFor(Enums::Right));
    PiLayer& right = seat(Enums::Right);
    ASSERT_EQ(right.data.squealList.size(), 1u);
    EXPECT_EQ(right.data.squealList[0].squealType, Structs::SquealType::Ankan);
    EXPECT_EQ(right.data.piList.size(), 11u) << "fourteen, less four, and the replacement tile";
    EXPECT_EQ(GameManager::getInstance()->rinshanCount, 1);
    EXPECT_EQ(game->state, MatchRules::Wait);
    run(0.55f);
    EXPECT_EQ(right.data.piList.size(), 10u);
    EXPECT_EQ(right.throwPiLayer->throwSpriteList.size(), 1u);
}

TEST_F(Calls, AComputerSeatsOwnKanEndsEveryIppatsuAndFirstTurn) {
    // The human deals and lets its draw go; Right draws its fourth East and declares the kan.
    stackWall("", "1z1z1z2z2z2z345m678p9s", "", "123m456p789s2s3s4s5s", "9m1z");
    enableCalls();
    start(dealerDrawFor(Enums::Self));
    ASSERT_EQ(game->state, MatchRules::Wait);
    for (auto p : {Enums::Front, Enums::Left}) editSeat(p, [](model::Seat& s) { s.player.isIppatsu = true; });
    discard(indexOf("9m"));
    run(0.2f);
    PiLayer& right = seat(Enums::Right);
    ASSERT_EQ(right.data.squealList.size(), 1u);
    EXPECT_EQ(right.data.squealList[0].squealType, Structs::SquealType::Ankan);
    for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        EXPECT_FALSE(seat(p).data.isIppatsu) << p;
        EXPECT_FALSE(seat(p).data.isFirstTurn) << p;
    }
}

TEST_F(Calls, TheHumansKanDrawsTheReplacementAndAPassedKanStillLeadsToTheDiscard) {
    for (bool kan : {true, false}) {
        SCOPED_TRACE(kan ? "kan" : "pass on the last tile");
        states.clear();
        stackWall("", "", "", "1z1z1z123m456p789s5p", "1z");
        enableCalls();
        GameManager::getInstance()->rinshanList.front() = tiles("9m").front();
        if (!kan) {
            // The human draws the last tile of the wall.
            auto& wallTiles = GameManager::getInstance()->stackPiList;
            // Keeps 53 tiles: 4 x 13 for the hands and one for the dealer's first draw. The wall
            // is then empty while the human decides.
            wallTiles.erase(wallTiles.begin() + 53, wallTiles.end());
        }
        start(dealerDrawFor(Enums::Self));
        ASSERT_EQ(game->state, MatchRules::Select);
        ASSERT_TRUE(button("kan")->isEnabled());
        // Chi and pon need another seat's discard, and here the human is on the own turn.
        EXPECT_FALSE(button("ti")->isEnabled());
        EXPECT_FALSE(button("pon")->isEnabled());
        PiLayer& self = seat(Enums::Self);
        // Read once the offer is up, so that only the press itself can change the count.
        const int before = callCount();
        ASSERT_TRUE(press(kan ? "kan" : "pass"));
        EXPECT_EQ(game->state, MatchRules::Wait) << "the human discards by touch";
        EXPECT_EQ(game->activePiLayer, game->selfPiLayer);
        if (kan) {
            ASSERT_EQ(self.data.squealList.size(), 1u);
            EXPECT_EQ(self.data.squealList[0].squealType, Structs::SquealType::Ankan);
            EXPECT_EQ(names(self.data.piList), names(tiles("123m789s4556p9m"))) << "sorted, the replacement last";
            EXPECT_EQ(callCount(), before + 1);
        } else {
            EXPECT_EQ(wall(), 0);
            EXPECT_TRUE(self.data.squealList.empty());
        }
        // Both ways end in the same step: the human still owes a discard, whether a replacement
        // tile was drawn or the kan was passed.
        discard(indexOf("1m"));
        EXPECT_EQ(self.throwPiLayer->throwSpriteList.size(), 1u);
        if (!kan) {
            EXPECT_EQ(game->state, MatchRules::RyuKyoku) << "the last discard, then the draw";
        }
    }
}

TEST_F(Calls, NoKanIsOfferedOnceFourReplacementTilesAreDrawn) {
    stackWall("", "", "", "1z1z1z123m456p789s5p", "1z");
    enableCalls();
    GameManager* table = GameManager::getInstance();
    // Four kans earlier in the hand have drawn every replacement tile.
    table->rinshanCount = 4;
    table->rinshanList.clear();
    // The offer is decided while the hand starts, so the used-up replacement tiles have to be set
    // before this.
    start(dealerDrawFor(Enums::Self));
    // Makes sure the human really holds all four tiles; without them the missing panel would prove
    // nothing.
    ASSERT_EQ(seat(Enums::Self).data.getPilstWithOrder(tiles("1z").front().order).size(), 4u);
    EXPECT_EQ(game->squealPanel(), nullptr);
    EXPECT_EQ(game->state, MatchRules::Wait) << "the human goes on to the discard";
    EXPECT_EQ(table->rinshanCount, 4);
}

}  // namespace

namespace {

TEST_F(Calls, TheCallPanelLooksAsItShouldAboveTheHand) {
    // Written where MAHJONG_SHOTS points, for a person to look at; nothing is compared.
    const char* folder = std::getenv("MAHJONG_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "MAHJONG_SHOTS names no folder";
    deal(Enums::Left, kThrows5m, {{Enums::Self, "34m67m111s222s99p1z"}});
    run(0.55f);
    // Drawing is switched on just for the pictures, and off again at the end.
    app().setDrawingEnabled(true);
    ASSERT_TRUE(press("ti"));
    run(0.3f);
    EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(folder) / "call-panel-on-table.png"));
    // A kan on the own turn with riichi offered: the bar and the riichi button together.
    stackWall("", "", "", "1z1z1z123m456p789s5p", "1z");
    start(dealerDrawFor(Enums::Self));
    // Throwing the fourth 1z leaves 111z 123m 456p 789s and a single 5p, one tile from complete
    // and with nothing called, so riichi is offered beside the kan.
    ASSERT_NE(game->reachButton, nullptr);
    run(0.3f);
    EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(folder) / "kan-and-riichi.png"));
    app().setDrawingEnabled(false);
}

}  // namespace
