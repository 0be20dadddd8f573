// Riichi in scripted scenes: the offer and its conditions, the button pair and the
// greying, the declaration of the human and of the computer, when the stick is taken,
// and what riichi locks for the rest of the hand.
#include <regex>

#include "SceneFixture.h"
#include "model/MatchRules.h"
#include "seat/AIManager.h"
#include "seat/StrongPolicy.h"
#include "seat/PlayerManager.h"
#include "table/ThrowPiLayer.h"

namespace {

using namespace scene_testing;
using Enums::PlayerPosition;

// Thirteen tiles waiting on 1s or 4s (all closed sets and a pair of 5p).
constexpr const char* kWaits14s = "123m456p789s23s55p";
// Thirteen tiles far from tenpai, holding no 1s, 4s, 7z or 9m.
constexpr const char* kFarHand = "1358m1369p2689s6z";

class Riichi : public SceneTest {
protected:
    /// The human deals and has drawn a 9m to a hand waiting on 1s or 4s.
    void humanDeals(const std::string& draws = "9m") {
        stackWall(kFarHand, kFarHand, kFarHand, kWaits14s, draws);
        start(0);
    }
    /// The human holds `hand` and `melds` and has drawn `tile`, `left` tiles left in the
    /// wall after it; its turn begins again.
    void humanDraws(const std::string& hand, const std::string& tile, int left,
                    const std::vector<Structs::SquealData>& melds = {}, bool inRiichi = false) {
        game->removeReach();
        GameManager::getInstance()->stackPiList.resize(static_cast<std::size_t>(left));
        editSeat(Enums::Self, [&](model::Seat& s) {
            s.player.piList = tiles(hand);
            s.player.piList.push_back(tiles(tile).front());
            s.player.squealList = melds;
            s.player.isReach = inRiichi;
            s.player.piState = PlayerManager::getPiState(s.player, true);
            s.drawn = tiles(tile).front();
        });
        game->beginTurn();
    }
    /// The river tile shows the next seat's picture: laid turned, as a riichi discard.
    static bool turned(PlayerPosition owner, const PiSprite* tile) {
        const engine::SpriteFrame turnedFrame =
            engine::frameForPicture(PiSprite::getTrashImage(ThrowPiLayer::getReachPosition(owner), tile->piData));
        return tile->getFrame().texture == turnedFrame.texture && tile->getFrame().rect == turnedFrame.rect;
    }
    int score(PlayerPosition p) const { return GameManager::getInstance()->allScore.at(p).score; }
    int sticks() const { return GameManager::getInstance()->thousandStick; }
};

TEST_F(Riichi, TheOfferNeedsAClosedTenpaiHandFourTilesInTheWallAndTheStick) {
    const Structs::SquealData pon{tiles("7z7z7z"), Structs::SquealType::Pon, Enums::Left};
    const Structs::SquealData ankan{tiles("7z7z7z7z"), Structs::SquealType::Ankan, Enums::Self};
    struct Case {
        const char* name;
        const char* hand;
        std::vector<Structs::SquealData> melds;
        int left;
        int points;
        bool inRiichi;
        bool offered;
    };
    const Case cases[] = {
        {"closed and tenpai", kWaits14s, {}, 40, 25000, false, true},
        {"four tiles left", kWaits14s, {}, 4, 25000, false, true},
        {"three tiles left", kWaits14s, {}, 3, 25000, false, false},
        {"a closed kan keeps the hand closed", "456p789s23s55p", {ankan}, 40, 25000, false, true},
        {"a pon opens it", "456p789s23s55p", {pon}, 40, 25000, false, false},
        {"1000 points pay the stick", kWaits14s, {}, 40, 1000, false, true},
        {"900 points do not", kWaits14s, {}, 40, 900, false, false},
        {"not tenpai", kFarHand, {}, 40, 25000, false, false},
        {"already in riichi", kWaits14s, {}, 40, 25000, true, false},
    };
    humanDeals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::getInstance()->allScore.self.score = c.points;
        humanDraws(c.hand, "9m", c.left, c.melds, c.inRiichi);
        EXPECT_EQ(game->reachButton != nullptr, c.offered);
    }
}

TEST_F(Riichi, TheButtonGreysTheTilesThatBreakTenpaiAndCancelLiftsIt) {
    humanDeals();
    ASSERT_NE(game->reachButton, nullptr);
    ASSERT_NE(game->reachCancelButton, nullptr);
    EXPECT_TRUE(game->reachButton->isVisible());
    EXPECT_FALSE(game->reachCancelButton->isVisible());
    PiLayer& self = seat(Enums::Self);
    tapCentre(game->reachButton);
    EXPECT_TRUE(self.isReachSelect);
    EXPECT_FALSE(game->reachButton->isVisible());
    EXPECT_TRUE(game->reachCancelButton->isVisible());
    EXPECT_EQ(game->state, MatchRules::Wait) << "the buttons leave the state alone";
    for (PiSprite* tile : self.piSpriteList) {
        // 123m456p789s23s55p with a 9m stays tenpai only if the 9m goes; giving up another tile
        // breaks a set, the pair or the 23s while the 9m is still of no use.
        const bool keepsTenpai = tile->piData.order == tiles("9m").front().order;
        EXPECT_EQ(tile->getOpacity(), keepsTenpai ? 255 : 125);
        EXPECT_EQ(tile->selectable, keepsTenpai);
    }
    tapCentre(game->reachCancelButton);
    EXPECT_FALSE(self.isReachSelect);
    EXPECT_TRUE(game->reachButton->isVisible());
    for (PiSprite* tile : self.piSpriteList) EXPECT_EQ(tile->getOpacity(), 255);
    // After a cancel any tile goes, and declares nothing.
    discard(indexOf("1m"));
    EXPECT_FALSE(self.data.isReach);
    EXPECT_EQ(game->reachButton, nullptr) << "every discard takes the buttons away";
    EXPECT_FALSE(turned(Enums::Self, self.throwPiLayer->throwSpriteList.back()));
}

TEST_F(Riichi, TheHumanDeclaresWithTheDiscardAndPaysTheStickOnceNobodyWinsIt) {
    for (bool ronned : {false, true}) {
        SCOPED_TRACE(ronned ? "won on by ron" : "it stands");
        wins.clear();
        GameManager::getInstance()->initializePointStick();
        GameManager::getInstance()->initializeScore();
        humanDeals();
        // The right seat waits on the 9m with a white dragon triplet.
        if (ronned) setHand(Enums::Right, "555z123p456p789s9m");
        PiLayer& self = seat(Enums::Self);
        tapCentre(game->reachButton);
        discard(indexOf("9m"));
        EXPECT_TRUE(turned(Enums::Self, self.throwPiLayer->throwSpriteList.back())) << "the declaring tile lies turned";
        EXPECT_EQ(game->reachButton, nullptr);
        if (ronned) {
            EXPECT_FALSE(self.data.isReach) << "a riichi won on does not count";
            EXPECT_EQ(sticks(), 0);
            run(2.1f);
            ASSERT_EQ(wins.size(), 1u);
            EXPECT_EQ(score(Enums::Self), 25000 + wins[0].payments.self) << "no stick was paid";
            EXPECT_EQ(wins[0].payments.at(Enums::Right), -wins[0].payments.self) << "no stick goes to the winner";
        } else {
            EXPECT_TRUE(self.data.isReach);
            EXPECT_TRUE(self.data.isIppatsu);
            EXPECT_TRUE(self.data.isDoubleReach) << "the dealer's first discard";
            EXPECT_EQ(score(Enums::Self), 24000);
            EXPECT_EQ(sticks(), 1);
            for (PiSprite* tile : self.piSpriteList) EXPECT_EQ(tile->getOpacity(), 255);
        }
    }
}

TEST_F(Riichi, TheComputerDeclaresWhenItMayAndOnlyThen) {
    const Structs::SquealData pon{tiles("1z1z1z"), Structs::SquealType::Pon, Enums::Left};
    struct Case {
        const char* name;
        const char* hand;  // fourteen tiles; the red dragon is the discard
        std::vector<Structs::SquealData> melds;
        int left;
        int points;
        bool declares;
    };
    const Case cases[] = {
        {"four tiles left", "123m456p789s23s55p7z", {}, 4, 25000, true},
        {"three tiles left", "123m456p789s23s55p7z", {}, 3, 25000, false},
        {"900 points", "123m456p789s23s55p7z", {}, 40, 900, false},
        {"an open hand", "456p789s23s55p7z", {pon}, 40, 25000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::getInstance()->initializePointStick();
        stackWall("", "", "", kFarHand, "");
        start(3);  // the right seat deals
        PiLayer& right = seat(Enums::Right);
        editSeat(Enums::Right, [&](model::Seat& s) { s.player.squealList = c.melds; });
        setHand(Enums::Right, c.hand);
        GameManager::getInstance()->stackPiList.resize(static_cast<std::size_t>(c.left));
        GameManager::getInstance()->allScore.right.score = c.points;
        run(0.55f);
        ASSERT_EQ(right.throwPiLayer->throwSpriteList.size(), 1u);
        EXPECT_EQ(right.throwPiLayer->throwSpriteList[0]->piData.order, tiles("7z").front().order)
            << "the riichi discard, declared or not";
        EXPECT_EQ(turned(Enums::Right, right.throwPiLayer->throwSpriteList[0]), c.declares);
        EXPECT_EQ(right.data.isReach, c.declares);
        EXPECT_EQ(right.data.isDoubleReach, c.declares);
        EXPECT_EQ(sticks(), c.declares ? 1 : 0);
        EXPECT_EQ(score(Enums::Right), c.points - (c.declares ? 1000 : 0));
    }
}

TEST_F(Riichi, ATenpaiComputerDiscardsForItsWaitToTheLastTile) {
    // 123m 456p 789s 234s, 5m and East: the tenpai choice lets the 5m go and waits on the
    // East; the ordinary choice would throw the honour first.
    for (const int left : {3, 0}) {
        SCOPED_TRACE(left);
        stackWall("", "", "", kFarHand, "");
        start(3);  // the right seat deals
        PiLayer& right = seat(Enums::Right);
        setHand(Enums::Right, "123m456p789s234s5m1z");
        const int chosen = AIManager::getReachThrowPiIndex(right.data);
        ASSERT_EQ(right.data.piList[static_cast<std::size_t>(chosen)].order, tiles("5m").front().order);
        GameManager::getInstance()->stackPiList.resize(static_cast<std::size_t>(left));
        run(0.55f);
        ASSERT_EQ(right.throwPiLayer->throwSpriteList.size(), 1u);
        EXPECT_EQ(right.throwPiLayer->throwSpriteList[0]->piData.order, tiles("5m").front().order);
        EXPECT_FALSE(right.data.isReach) << "too few tiles for riichi";
    }
}

TEST_F(Riichi, AtTheStrongLevelAComputerSeatDiscardsAsThatLevelChooses) {
    def.cpuLevel = SeatLevel::Level::Strong;
    stackWall("", "", "", kFarHand, "");
    start(3);  // the right seat deals
    PiLayer& right = seat(Enums::Right);
    // The easy level breaks the 234m run; the strong one lets the lone 1m go.
    setHand(Enums::Right, "234m567p13s57s88s19m");
    StrongPolicy strong;
    const Structs::SeatView view = game->seatView(Enums::Right);
    EXPECT_EQ(view.hand.size(), 14u);
    EXPECT_EQ(view.wallRemaining, static_cast<int>(GameManager::getInstance()->stackPiList.size()));
    const Structs::TurnDecision decision = strong.onTurn(view, game->model().turnOptions());
    const Structs::PiData chosen = right.data.piList[static_cast<std::size_t>(decision.handIndex)];
    const Structs::PiData easy = right.data.piList[static_cast<std::size_t>(AIManager::getThrowPiIndex(right.data))];
    ASSERT_NE(chosen.order, easy.order) << "the hand must tell the levels apart";
    run(0.55f);
    ASSERT_EQ(right.throwPiLayer->throwSpriteList.size(), 1u);
    EXPECT_EQ(right.throwPiLayer->throwSpriteList[0]->piData.order, chosen.order);
    EXPECT_NE(game->log()->toJson().find("\"CPU(つよい)\""), std::string::npos);
}

TEST_F(Riichi, AComputersDeclaringTileTheHumanRonsCostsNoStickAPassedOneStands) {
    for (bool ron : {true, false}) {
        SCOPED_TRACE(ron ? "ron" : "pass");
        wins.clear();
        GameManager::getInstance()->initializePointStick();
        GameManager::getInstance()->initializeScore();
        stackWall("", "", "", "7z7z123m456p789s11s", "");
        start(1);  // the left seat deals
        setHand(Enums::Left, "123m456p789s23s55p7z");
        run(0.55f);
        PiLayer& left = seat(Enums::Left);
        ASSERT_NE(button("ron"), nullptr);
        EXPECT_FALSE(left.data.isReach) << "not before the human has answered";
        EXPECT_EQ(sticks(), 0);
        ASSERT_TRUE(press(ron ? "ron" : "pass"));
        EXPECT_EQ(left.data.isReach, !ron);
        EXPECT_EQ(sticks(), ron ? 0 : 1);
        if (!ron) {
            EXPECT_EQ(score(Enums::Left), 24000);
        }
        if (ron) {
            run(2.1f);
            ASSERT_EQ(wins.size(), 1u);
            // The win is paid as it is declared: the declarer pays the hand and no stick.
            EXPECT_EQ(score(Enums::Left), 25000 + wins[0].payments.left);
            EXPECT_EQ(wins[0].payments.self, -wins[0].payments.left) << "no stick on the table to take";
            // The log still shows the declaration, for a viewer to lay the tile turned.
            const std::string json = game->log()->toJson();
            EXPECT_TRUE(std::regex_search(json, std::regex(R"x("r(47|60)")x"))) << json;
        }
    }
}

// With 124m and 19s the human is not tenpai, so the 7z can be called but not won on. An open pon,
// unlike an open ron, does not hold the riichi back: it stands before the button is pressed, and
// the call ends only the ippatsu.
TEST_F(Riichi, ACallRightAfterTheDeclarationEndsItsIppatsu) {
    stackWall("", "", "", "7z7z124m456p789s19s", "");
    enableCalls();
    start(1);
    setHand(Enums::Left, "123m456p789s23s55p7z");
    run(0.55f);
    PiLayer& left = seat(Enums::Left);
    ASSERT_TRUE(left.data.isReach);
    EXPECT_TRUE(left.data.isIppatsu);
    EXPECT_TRUE(left.data.isDoubleReach) << "its first discard";
    ASSERT_TRUE(press("pon"));
    EXPECT_FALSE(left.data.isIppatsu);
    EXPECT_TRUE(left.data.isReach);
}

TEST_F(Riichi, InRiichiTheHandIsLockedAndAPassedTsumoBindsForTheRestOfTheHand) {
    // The fifth draw comes back to the human, and the 1s completes 23s, so tsumo is offered. Calls
    // are off, so nothing shifts the order of the draws.
    humanDeals("9m2z3z4z1s");  // the three computer seats throw honours; the human draws 1s
    PiLayer& self = seat(Enums::Self);
    tapCentre(game->reachButton);
    discard(indexOf("9m"));
    ASSERT_TRUE(self.data.isReach);
    ASSERT_TRUE(runUntil([&] { return button("tsumo") != nullptr; }, 5.0f));
    ASSERT_TRUE(press("pass"));
    EXPECT_EQ(game->state, MatchRules::Wait);
    // No tile lifts, so none is chosen.
    tapTile(0);
    for (PiSprite* tile : self.piSpriteList) EXPECT_FALSE(tile->selected);
    const auto river = self.throwPiLayer->throwSpriteList.size();
    // The locked hand throws its drawn tile without a tap, within the same 0.55 s that the other
    // scenes allow a computer seat.
    run(0.55f);
    ASSERT_EQ(self.throwPiLayer->throwSpriteList.size(), river + 1) << "the drawn tile goes by itself";
    EXPECT_EQ(self.throwPiLayer->throwSpriteList.back()->piData.order, tiles("1s").front().order);
    EXPECT_TRUE(self.data.isFuriten) << "a win let pass in riichi binds";
    run(3.0f);
    EXPECT_TRUE(self.data.isFuriten) << "and the automatic discards never clear it";
}

TEST_F(Riichi, AKanTakesTheOfferAwayAndTheReplacementTileMayBringItBack) {
    struct Case {
        const char* name;
        const char* hand;  // with the drawn 1z, four of them
        const char* replacement;
        int left;  // tiles left after the draw; the kan sets one more aside
        bool offeredBefore, offeredAfter;
    };
    // In the first row the 3m completes 123m, and throwing 5p or 9p then leaves a wait on the
    // other. In the second row the hand would still be tenpai after the 9m, but the kan takes the
    // wall from 4 tiles to 3, one too few for riichi.
    const Case cases[] = {
        {"back on the replacement tile", "1z1z1z12m456p789s5p9p", "3m", 40, false, true},
        {"gone with the last four tiles", "1z1z1z123m456p789s5p", "9m", 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stackWall(kFarHand, kFarHand, kFarHand, c.hand, "1z");
        enableCalls();
        // This has to follow stackWall, which refills the list from the shuffle. The kan takes its
        // first tile.
        GameManager::getInstance()->rinshanList.front() = tiles(c.replacement).front();
        auto& wallTiles = GameManager::getInstance()->stackPiList;
        // Four hands of 13 are dealt and the dealer draws one, so for 4 left the wall is cut to 57
        // tiles. It is cut before start here because the first draw already decides an offer.
        wallTiles.resize(static_cast<std::size_t>(52 + 1 + c.left));
        start(0);
        EXPECT_EQ(game->reachButton != nullptr, c.offeredBefore);
        ASSERT_TRUE(press("kan"));
        EXPECT_EQ(seat(Enums::Self).data.squealList.size(), 1u);
        EXPECT_EQ(game->reachButton != nullptr, c.offeredAfter);
    }
}

}  // namespace
