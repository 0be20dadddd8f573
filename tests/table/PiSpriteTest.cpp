/*
 * Checks the single tile sprite: which picture each way of creating it selects, and how it lifts,
 * lowers and answers to touches. Picture names follow from the tile and the seat that looks at it,
 * while dora indicators also depend on how many replacement tiles the table has given out. A lift
 * is an animation over frame time, so the tests advance frames before reading positions. The hit
 * area is taken from the resting place by setBounds and does not follow the lift.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "records/Common.h"
#include "table/PiSprite.h"

namespace {

using table_testing::TableTest;
using HandNotation::tiles;

Structs::PiData pi(const char* text) { return tiles(text).front(); }

TEST(PiImageNames, FacesSmallTilesAndBacksAreNamedBySeatKindNumberAndRedFive) {
    struct Case {
        const char* tile;
        const char* face;
        Enums::PlayerPosition direction;
        const char* small;
    };
    // A 0 in the notation is the red five of its suit. The small pictures are named by viewing
    // side, so the human's are "front" and the opposite seat's "back". Honours split into two
    // sets: 1z is kz1, while 7z is counted in the second set as sg3.
    const Case cases[] = {
        {"3p", "pz3.png", Enums::Self, "trash_front_pz3.png"},
        {"0m", "wz5_red.png", Enums::Left, "trash_left_wz5_red.png"},
        {"5m", "wz5.png", Enums::Left, "trash_left_wz5.png"},
        {"7s", "sz7.png", Enums::Right, "trash_right_sz7.png"},
        {"0s", "sz5_red.png", Enums::Front, "trash_back_sz5_red.png"},
        {"1z", "kz1.png", Enums::Self, "trash_front_kz1.png"},
        {"7z", "sg3.png", Enums::Front, "trash_back_sg3.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(Common::getPiImageName(pi(c.tile)), c.face);
        EXPECT_EQ(PiSprite::getTrashImage(c.direction, pi(c.tile)), c.small);
    }
    EXPECT_EQ(PiSprite::getPositionImage(Enums::Self), "");
    EXPECT_EQ(PiSprite::getPositionImage(Enums::Right), "right.png");
    EXPECT_EQ(PiSprite::getPositionImage(Enums::Front), "up.png");
    EXPECT_EQ(PiSprite::getPositionImage(Enums::Left), "left.png");
    // Four seats have the values 0 to 3; a value beyond them must give an empty entry.
    EXPECT_EQ(PiSprite::getPositionDirection(static_cast<Enums::PlayerPosition>(4)).trashName, "");
}

TEST_F(TableTest, EachCreationFormShowsItsPictureAndOnlyHandFacesAreSelectable) {
    PiSprite* face = PiSprite::create(pi("0p"));
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(shows(face, "pz5_red.png"));
    EXPECT_TRUE(face->selectable);
    EXPECT_FALSE(face->selected);
    // The red 5p keeps the order of a plain one, 18 + 4 = 22; only isRed and the picture tell them
    // apart.
    EXPECT_EQ(face->piData.order, 22);

    EXPECT_EQ(PiSprite::create(Enums::Self), nullptr) << "the human has no back picture";
    PiSprite* back = PiSprite::create(Enums::Front);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(shows(back, "up.png"));
    EXPECT_FALSE(back->selectable);

    PiSprite* small = PiSprite::createSmallPi(Enums::Right, pi("9s"));
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(shows(small, "trash_right_sz9.png"));
    EXPECT_FALSE(small->selectable);
    EXPECT_EQ(small->piData.order, 17);
}

TEST_F(TableTest, DoraIndicatorsTurnUpOneMoreWithEachReplacementDraw) {
    GameManager* table = GameManager::getInstance();
    table->doraList = tiles("3m7z1p9s4z");
    EXPECT_TRUE(shows(PiSprite::createDora(0, false), "trash_front_wz3.png"));
    EXPECT_TRUE(shows(PiSprite::createDora(1, false), "dora_back.png")) << "no replacement tile drawn yet";
    // With true the tile belongs to the lower row and stays face down, even for an indicator that
    // is already open.
    EXPECT_TRUE(shows(PiSprite::createDora(0, true), "dora_back.png"));
    table->getRinshanHai();
    EXPECT_TRUE(shows(PiSprite::createDora(1, false), "trash_front_sg3.png"));
    EXPECT_TRUE(shows(PiSprite::createDora(2, false), "dora_back.png"));
    // Index 7 lies past the five indicators, so the list must not be read there.
    EXPECT_TRUE(shows(PiSprite::createDora(7, false), "dora_back.png")) << "past the indicators: face down";
    EXPECT_FALSE(PiSprite::createDora(0, false)->selectable);
}

TEST_F(TableTest, ALiftScalesAndRaisesTheTileOnceAndLoweringReturnsItToItsPlace) {
    PiSprite* tile = PiSprite::create(pi("5s"));
    tile->setPosition(100, 200);
    scene->addChild(tile);
    // Records the hit area while the tile is at rest, before any lift moves the sprite.
    tile->setBounds();
    tile->setSelected(true);
    // The second call meets a tile that is already selected and must do nothing; a repeated rise
    // of 90 would end at 380.
    tile->setSelected(true);
    frame(0.05f);
    frame(0.05f);
    EXPECT_TRUE(tile->selected);
    EXPECT_EQ(tile->getScale(), 1.5f);
    EXPECT_EQ(tile->getPosition(), engine::Vec2(100, 290)) << "lifted once, not twice";
    tile->setSelected(false);
    frame(0.1f);
    EXPECT_EQ(tile->getScale(), 1.0f);
    EXPECT_EQ(tile->getPosition(), engine::Vec2(100, 200));

    // A finger sliding along the hand lowers a tile while it is still rising.
    tile->setSelected(true);
    // Stops the lift at about a third of its 0.1 s. Lowering must aim for the resting place,
    // because moving down by the full 90 from here would end below it.
    frame(0.03f);
    tile->setSelected(false);
    frame(0.1f);
    EXPECT_EQ(tile->getPosition(), engine::Vec2(100, 200));
    EXPECT_EQ(tile->getScale(), 1.0f);

    PiSprite* greyed = PiSprite::create(pi("5s"));
    // setSelected refuses a tile that is not selectable, so neither the flag nor the position
    // changes.
    greyed->selectable = false;
    greyed->setPosition(300, 200);
    scene->addChild(greyed);
    greyed->setSelected(true);
    frame(0.2f);
    EXPECT_FALSE(greyed->selected);
    EXPECT_EQ(greyed->getPosition(), engine::Vec2(300, 200));
}

TEST_F(TableTest, TheHitAreaReachesOneTileHeightBelowTheRestingTileAndNotAboveIt) {
    PiSprite* tile = PiSprite::create(pi("5s"));  // 44 × 72
    tile->setPosition(100, 200);
    scene->addChild(tile);
    tile->setBounds();
    // The left edge is 100 - 22 = 78. The bottom is the tile's own, 200 - 36 = 164, less another
    // 72, which gives 92; the height is twice 72, so the top stays at 236.
    EXPECT_EQ(tile->bounds, engine::Rect(78, 92, 44, 144));
    EXPECT_TRUE(tile->isContact({100, 236})) << "the top edge";
    EXPECT_TRUE(tile->isContact({100, 93})) << "one tile height below";
    EXPECT_FALSE(tile->isContact({100, 237}));
    EXPECT_FALSE(tile->isContact({123, 200}));
    tile->setSelected(true);
    frame(0.2f);
    EXPECT_EQ(tile->bounds, engine::Rect(78, 92, 44, 144)) << "a lift leaves the resting hit area";
}

}  // namespace
