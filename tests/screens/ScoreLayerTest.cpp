#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "model/MatchRules.h"
#include "screens/ScoreLayer.h"

namespace {

using screens_testing::ScreensTest;

class ScoreScreen : public ScreensTest {
protected:
    static std::string pointsOf(ScorePlayerLayer* panel) { return panel->getPointsLabel()->getString(); }
    static Structs::AllScore& standings() { return GameManager::getInstance()->allScore; }
};

// The human takes 8000 from the left seat: the match has paid it, the screen changes no
// points; the arrows slide out, and at 1.5 s the points change, growing for the gain and
// shrinking for the loss, with one Score effect per panel.
TEST_F(ScoreScreen, ShowsThePaidChangeSeatBySeat) {
    Structs::ScoreFluctuation change;
    change.self = 8000;
    change.left = -8000;
    MatchRules::applyPayments(*GameManager::getInstance(), change);
    ScoreLayer* screen = ScoreLayer::create(change, [] {});
    EXPECT_EQ(standings().self.score, 33000);
    EXPECT_EQ(standings().left.score, 17000);
    EXPECT_EQ(standings().self.rank, 1);
    EXPECT_EQ(standings().right.rank, 2);
    EXPECT_EQ(standings().front.rank, 2);
    EXPECT_EQ(standings().left.rank, 4);
    show(screen);

    const auto self = screen->getPanel(Enums::Self);
    const auto right = screen->getPanel(Enums::Right);
    const auto front = screen->getPanel(Enums::Front);
    const auto left = screen->getPanel(Enums::Left);
    EXPECT_EQ(centreOf(self), engine::Vec2(320, 384));
    EXPECT_EQ(centreOf(front), engine::Vec2(320, 952));
    EXPECT_EQ(centreOf(right), engine::Vec2(480, 668));
    EXPECT_EQ(centreOf(left), engine::Vec2(160, 668));
    EXPECT_EQ(centreOf(screen->getCloseButton()), engine::Vec2(640 - 100 - 20, 35 + 160));

    // The arrows: up for the gain, down for the loss, none for no change.
    ASSERT_NE(self->getArrow(), nullptr);
    ASSERT_NE(left->getArrow(), nullptr);
    EXPECT_EQ(right->getArrow(), nullptr);
    EXPECT_EQ(front->getArrow(), nullptr);
    EXPECT_TRUE(shows(self->getArrow(), "score_anime_up.png"));
    EXPECT_TRUE(shows(left->getArrow(), "score_anime_down.png"));
    EXPECT_EQ(texts(self->getArrow()), std::vector<std::string>{"+8,000"});
    EXPECT_EQ(texts(left->getArrow()), std::vector<std::string>{"-8,000"});
    const engine::Size p = self->getContentSize();
    EXPECT_LT(self->getArrow()->getLocalZOrder(), 0);  // behind the frame
    EXPECT_FLOAT_EQ(self->getArrow()->getPositionY(), p.height - 35);
    wait(1.05f);
    EXPECT_FLOAT_EQ(self->getArrow()->getPositionY(), p.height + 35);  // slid out of the top
    EXPECT_FLOAT_EQ(left->getArrow()->getPositionY(), -35);            // and of the bottom

    // Until 1.5 s the panels show the old standings.
    EXPECT_EQ(pointsOf(self), "25,000");
    EXPECT_EQ(played("score.mp3"), 0);
    wait(0.55f);
    EXPECT_EQ(played("score.mp3"), 4);
    EXPECT_GT(self->getPointsLabel()->getScale(), 1.0f);
    EXPECT_LT(left->getPointsLabel()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(front->getPointsLabel()->getScale(), 1.0f);
    wait(0.5f);
    EXPECT_EQ(pointsOf(self), "33,000");
    EXPECT_EQ(pointsOf(left), "17,000");
    EXPECT_EQ(pointsOf(front), "25,000");
    EXPECT_FLOAT_EQ(self->getPointsLabel()->getScale(), 1.0f);
    EXPECT_TRUE(shows(self->getRankIcon(), "icon_rank1.png"));
    EXPECT_TRUE(shows(left->getRankIcon(), "icon_rank4.png"));
    // Tied seats share a rank.
    EXPECT_TRUE(shows(front->getRankIcon(), "icon_rank2.png"));
    EXPECT_TRUE(shows(right->getRankIcon(), "icon_rank2.png"));
    EXPECT_EQ(played("score.mp3"), 4);
}

// The header's standings: no change, no arrow, no animation, no sound.
TEST_F(ScoreScreen, TheStandingsViewChangesNothing) {
    standings().right.score = 31000;
    standings().setRank();
    ScoreLayer* screen = show(ScoreLayer::create([] {}));
    wait(3.0f);
    EXPECT_EQ(standings().right.score, 31000);
    for (int s = 0; s < 4; ++s) {
        ScorePlayerLayer* panel = screen->getPanel(static_cast<Enums::PlayerPosition>(s));
        EXPECT_EQ(panel->getArrow(), nullptr);
        EXPECT_FLOAT_EQ(panel->getPointsLabel()->getScale(), 1.0f);
    }
    EXPECT_EQ(pointsOf(screen->getPanel(Enums::Right)), "31,000");
    EXPECT_TRUE(shows(screen->getPanel(Enums::Self)->getRankIcon(), "icon_rank2.png"));
    EXPECT_TRUE(effects.empty());
}

// No seat changes (an exhaustive draw with all or none tenpai): no arrows, and the
// labels refresh after 0.25 s without scaling.
TEST_F(ScoreScreen, AChangeOfNothingRefreshesWithoutScaling) {
    ScoreLayer* screen = show(ScoreLayer::create(Structs::ScoreFluctuation{}, [] {}));
    wait(1.6f);
    for (int s = 0; s < 4; ++s) {
        ScorePlayerLayer* panel = screen->getPanel(static_cast<Enums::PlayerPosition>(s));
        EXPECT_EQ(panel->getArrow(), nullptr);
        EXPECT_FLOAT_EQ(panel->getPointsLabel()->getScale(), 1.0f);
    }
    EXPECT_EQ(played("score.mp3"), 4);
}

// The match moves on from the close button's callback: pressing twice must not move it
// twice (the next hand's payments would be applied again).
TEST_F(ScoreScreen, CloseRunsTheCallbackOnceAndLeavesRemovalToIt) {
    int closed = 0;
    Structs::ScoreFluctuation change;
    change.front = 1000;
    change.self = -1000;
    ScoreLayer* screen = show(ScoreLayer::create(change, [&] { ++closed; }));
    const engine::Vec2 close = centreOf(screen->getCloseButton());
    app().tap(close);
    app().tap(close);
    frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(played("cancel.mp3"), 1);
    EXPECT_TRUE(scene->panels().contains(screen));  // the caller removes it
    EXPECT_EQ(standings().front.score, 25000);      // and pays: the screen only shows
}

// After an exhaustive draw the match places the screen 50 above the middle: the screen
// still dims everything, the bottom strip included.
TEST_F(ScoreScreen, DimsTheWholeScreenWhereverItIsPlaced) {
    auto* table = engine::ColorLayer::create({255, 255, 255, 255});
    scene->addChild(table);
    ScoreLayer* screen = ScoreLayer::create(Structs::ScoreFluctuation{}, [] {});
    screen->setPosition(320, 568 + 50);
    show(screen);
    for (const engine::Vec2 at : {engine::Vec2{5, 5}, engine::Vec2{320, 25}, engine::Vec2{635, 1130}}) {
        EXPECT_NEAR(app().pixelAt(at)->r, 77, 1) << at.x << "," << at.y << ": white dimmed by black at 178";
    }
}

}  // namespace
