// The turn cycle in scripted scenes: the deal, the draws, the computer's discard timing,
// the human's discard by touch, the end of the wall, and leaving the match.
#include "SceneFixture.h"
#include "services/SettingsStore.h"

namespace {

using namespace scene_testing;

// Delays are tested from both sides: one run stops just short of the expected moment and a small
// second one passes it, so 0.45 s and then 0.1 s enclose a delay of half a second.
class TurnCycle : public SceneTest {};

// The four 13-tile hands go into stackWall in dealing order, and the last argument is the first
// draw. Names come back sorted by tile order, in which the s suit precedes p, so the right seat's
// 5678p ends up behind its nine s tiles.
TEST_F(TurnCycle, HandsAreDealtFrontRightLeftSelfAndTheDealerDrawsRightAfterTheSelection) {
    stackWall("123456789m1234p", "5678p123456789s", "1234567z123m456p", "1112223334449s", "1z");
    // Read before the scene exists, because earlier matches may have left any count in the store;
    // the test fixes the step of one, not the total.
    const int counted = services::SettingsStore::shared().getInteger("play_count_for_analytics", 0);
    // The single scripted number, 0, makes the human the dealer, which is why the self seat ends
    // with fourteen tiles below.
    services::setRandomSource(std::make_unique<ScriptedRandom>(std::deque<std::uint32_t>{0}));
    def.logFolder = std::nullopt;
    engine::Scene* s = Game::createScene(def);
    app().switchScene(s);
    scene = s;
    game = dynamic_cast<Game*>(s->getChildren().front());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(services::SettingsStore::shared().getInteger("play_count_for_analytics", 0), counted + 1)
        << "the analytics counter moves once when a match starts";
    // The selection ends between 0.95 s and 1.05 s. Until then selfPiLayer is null, so code that
    // runs during LeadSelect must not touch the seat.
    run(0.95f);
    EXPECT_EQ(game->state, MatchRules::LeadSelect);
    EXPECT_EQ(game->selfPiLayer, nullptr) << "no seat before the dealer is chosen";
    run(0.1f);
    ASSERT_NE(game->selfPiLayer, nullptr);
    EXPECT_EQ(HandNotation::names(seat(Enums::Front).data.piList), "1m2m3m4m5m6m7m8m9m1p2p3p4p");
    EXPECT_EQ(HandNotation::names(seat(Enums::Right).data.piList), "1s2s3s4s5s6s7s8s9s5p6p7p8p");
    EXPECT_EQ(HandNotation::names(seat(Enums::Left).data.piList), "1m2m3m4p5p6p1z2z3z4z5z6z7z");
    // The dealer (the human) has drawn its fourteenth tile; the others hold 13.
    EXPECT_EQ(HandNotation::names(seat(Enums::Self).data.piList), "1s1s1s2s2s2s3s3s3s4s4s4s9s1z");
    EXPECT_EQ(game->activePiLayer, game->selfPiLayer);
    EXPECT_EQ(game->state, MatchRules::Wait);
}

TEST_F(TurnCycle, AComputerSeatDiscardsHalfASecondAfterItsDrawThenTheNextSeatDraws) {
    stackWall("", "", "", "", "");
    start(3);  // the right seat deals
    PiLayer& right = seat(Enums::Right);
    ASSERT_EQ(right.data.piList.size(), 14u);
    run(0.45f);
    EXPECT_EQ(right.data.piList.size(), 14u);
    EXPECT_TRUE(right.throwPiLayer->throwSpriteList.empty());
    run(0.1f);
    EXPECT_EQ(right.data.piList.size(), 13u);
    EXPECT_EQ(right.throwPiLayer->throwSpriteList.size(), 1u);
    EXPECT_FALSE(right.data.isFirstTurn);
    // Play passes from right to front, then left, then self. By 0.55 s both the discard and the
    // next seat's draw are done.
    EXPECT_EQ(game->activePiLayer, game->frontPiLayer);
    EXPECT_EQ(seat(Enums::Front).data.piList.size(), 14u) << "the next seat draws on the next frame";
}

TEST_F(TurnCycle, TheHumanDiscardsWithTwoTapsOnOneTileAndOnlyOnItsOwnTurn) {
    stackWall("", "", "", "", "");
    start(3);  // the right seat deals; the human is not active
    PiLayer& self = seat(Enums::Self);
    // The same seat under its own type, since confirmedIndex is read through SelfPiLayer. A cast
    // to a reference throws if the seat is of another type, so it can't yield null.
    auto& touchSeat = dynamic_cast<SelfPiLayer&>(self);
    discard(2);
    EXPECT_EQ(self.data.piList.size(), 13u) << "taps while another seat is active discard nothing";
    ASSERT_TRUE(runUntil([&] { return game->activePiLayer == game->selfPiLayer && game->state == MatchRules::Wait; }));
    ASSERT_EQ(self.data.piList.size(), 14u);
    // A copy, not a reference: the discard takes the tile out of piList, and index 5 would then
    // name another tile.
    const Structs::PiData chosen = self.data.piList[5];
    tapTile(5);
    EXPECT_EQ(self.data.piList.size(), 14u) << "the first release only lifts the tile";
    EXPECT_EQ(touchSeat.confirmedIndex, 5);
    tapTile(5);
    EXPECT_EQ(self.data.piList.size(), 13u);
    ASSERT_EQ(self.throwPiLayer->throwSpriteList.size(), 1u);
    EXPECT_EQ(self.throwPiLayer->throwSpriteList.back()->piData.order, chosen.order);
    EXPECT_FALSE(touchSeat.confirmedIndex.has_value()) << "a discard forgets the tapped tile";
    EXPECT_FALSE(self.data.isFirstTurn) << "the first turn ends with the first discard";
    EXPECT_EQ(game->activePiLayer, game->rightPiLayer);
}

TEST_F(TurnCycle, AComputerSeatInRiichiDiscardsTheTileItDrew) {
    stackWall("", "", "", "", "");
    start(3);
    PiLayer& right = seat(Enums::Right);
    editSeat(Enums::Right, [](model::Seat& s) {
        s.player.isReach = true;
        s.player.isIppatsu = true;
    });
    const Structs::PiData drawn = right.data.piList.back();
    run(0.55f);
    ASSERT_EQ(right.throwPiLayer->throwSpriteList.size(), 1u);
    EXPECT_EQ(right.throwPiLayer->throwSpriteList.back()->piData.order, drawn.order);
    EXPECT_EQ(right.throwPiLayer->throwSpriteList.back()->piData.isRed, drawn.isRed);
    EXPECT_FALSE(right.data.isIppatsu) << "its next discard ends the ippatsu";
}

TEST_F(TurnCycle, TheHumanInRiichiDiscardsTheDrawnTileBySelfHalfASecondLater) {
    stackWall("", "", "", "", "");
    start(3);
    PiLayer& self = seat(Enums::Self);
    editSeat(Enums::Self, [](model::Seat& s) {
        s.player.isReach = true;
        s.player.isFuriten = true;  // a passed ron binds a riichi hand for good
    });
    ASSERT_TRUE(runUntil([&] { return self.data.piList.size() == 14u; }));
    const Structs::PiData drawn = self.data.piList.back();
    discard(0);
    EXPECT_EQ(self.data.piList.size(), 14u) << "no discard by touch in riichi";
    run(0.45f);
    EXPECT_TRUE(self.throwPiLayer->throwSpriteList.empty());
    run(0.1f);
    ASSERT_EQ(self.throwPiLayer->throwSpriteList.size(), 1u);
    EXPECT_EQ(self.throwPiLayer->throwSpriteList.back()->piData.order, drawn.order);
    EXPECT_TRUE(self.data.isFuriten) << "the automatic discard does not end it";
}

TEST_F(TurnCycle, TheLastDiscardOfTheWallLeadsToTheExhaustiveDrawNotToAnotherDraw) {
    stackWall("", "", "", "", "");
    start(3);
    // Cleared after the deal, when the right seat already holds its fourteenth tile, so the
    // discard it still owes becomes the last of the hand.
    GameManager::getInstance()->stackPiList.clear();
    run(0.6f);
    EXPECT_EQ(seat(Enums::Right).data.piList.size(), 13u);
    EXPECT_EQ(seat(Enums::Front).data.piList.size(), 13u) << "nobody draws from an empty wall";
    // Either state is accepted because the draw may already have moved on to its result; the
    // recorded transition below is the exact check.
    EXPECT_TRUE(game->state == MatchRules::RyuKyoku || game->state == MatchRules::Result);
    // states holds pairs of old and new state. This pair shows that the match went straight from
    // waiting for the discard to the exhaustive draw.
    const std::pair<int, int> toDraw{MatchRules::Wait, MatchRules::RyuKyoku};
    EXPECT_NE(std::find(states.begin(), states.end(), toDraw), states.end());
}

TEST_F(TurnCycle, ACallEndsEveryFirstTurnAndIppatsuAndForgetsTheTappedTile) {
    stackWall("", "", "", "", "");
    enableCalls();
    start(dealerDrawFor(Enums::Left));
    for (auto p : {Enums::Right, Enums::Front}) setHand(p, kNoWait);
    setHand(Enums::Left, "111p222p333p44s55s7z");  // it throws the red dragon
    setHand(Enums::Self, "7z7z124m456p789s19s");
    for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        editSeat(p, [](model::Seat& s) { s.player.isIppatsu = true; });
    }
    auto& self = dynamic_cast<SelfPiLayer&>(seat(Enums::Self));
    tapTile(3);
    ASSERT_TRUE(self.confirmedIndex.has_value());
    run(0.55f);
    ASSERT_TRUE(press("pon"));
    EXPECT_FALSE(self.confirmedIndex.has_value()) << "a tap after a call never discards a tile chosen before it";
    for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        EXPECT_FALSE(seat(p).data.isFirstTurn) << p;
        EXPECT_FALSE(seat(p).data.isIppatsu) << p;
    }
}

TEST_F(TurnCycle, LeavingTheMatchCancelsItsPendingSteps) {
    stackWall("", "", "", "", "");
    start(3);
    const int before = wall();
    // This pointer belongs to the old scene and is used before the switch only; afterwards the
    // test reads nothing but the wall count.
    PiLayer* right = game->rightPiLayer;
    ASSERT_EQ(right->data.piList.size(), 14u);
    app().switchScene(engine::Scene::create());
    scene = app().currentScene();
    // Three seconds is far beyond the half-second discard delay. Had the discard still run, the
    // next seat would have drawn on the following frame and the wall would be shorter.
    run(3.0f);
    EXPECT_EQ(wall(), before) << "the pending discard and the next draw never ran";
}

}  // namespace
