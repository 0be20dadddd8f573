// The layout of the seat views, meld groups and rivers, read off the node tree: where
// each tile sits, its drawing level and its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "TableFixture.h"
#include "TableScenes.h"
#include "engine/Sprite.h"
#include "table/PiLayer.h"
#include "table/SeatLayers.h"
#include "table/SquealPiLayer.h"
#include "table/ThrowPiLayer.h"

namespace {

using namespace Structs::SquealType;
using engine::Vec2;
using table_testing::TableTest;

// Builds seat views in the fixture's scene and offers helpers that read their node tree. The
// matchState callback looks at the state member on each call, so a test can switch between Wait
// and Draw and lay out the same view again.
class SeatLayout : public TableTest {
protected:
    PiLayer* seat(Enums::PlayerPosition p) {
        PiLayer* view = nullptr;
        switch (p) {
            case Enums::Self: view = SelfPiLayer::create(); break;
            case Enums::Right: view = RightPiLayer::create(); break;
            case Enums::Front: view = FrontPiLayer::create(); break;
            case Enums::Left: view = LeftPiLayer::create(); break;
        }
        // Sets matchState alone and leaves the flow's other callbacks empty, because these tests
        // look at layout and not at the course of a match.
        PiLayerFlow flow;
        flow.matchState = [this] { return state; };
        view->setFlow(flow);
        // The same place for each seat. A test that compares world transforms of two views depends
        // on their standing at the same point.
        view->setPosition(320, 568);
        scene->addChild(view);
        return view;
    }
    std::vector<SquealPiLayer*> meldGroups(PiLayer* view) {
        std::vector<SquealPiLayer*> groups;
        for (engine::Node* child : view->getChildren()) {
            // A seat view holds its hand tiles and its meld groups as children side by side; the
            // cast picks out the groups and keeps their child order.
            if (auto* g = dynamic_cast<SquealPiLayer*>(child)) groups.push_back(g);
        }
        return groups;
    }
    // The group's tiles in the order they were laid out (the copy of an added kan included).
    static std::vector<PiSprite*> tilesOf(engine::Node* group) {
        std::vector<PiSprite*> out;
        for (engine::Node* child : group->getChildren()) out.push_back(static_cast<PiSprite*>(child));
        // Sorted by height, lowest first. For the left seat, whose melds run downward, index 0 is
        // therefore the last tile of the meld.
        std::sort(out.begin(), out.end(), [](PiSprite* a, PiSprite* b) { return a->getPositionY() < b->getPositionY(); });
        return out;
    }
    int state = MatchState::Wait;
};

TEST_F(SeatLayout, HandsRunFromTheirSeatsEdgesAndTheDrawnTileStandsApart) {
    struct Case {
        Enums::PlayerPosition seat;
        engine::Size size;
        const char* picture;  // "" for the human's faces
        Vec2 first, second, last;  // tiles 0, 1 and 13 of 14
        int firstZ, lastZ;
        float lastShiftInDraw;  // extra offset of tile 13 while the match state is Draw
        bool sideways;          // the shift is vertical
    };
    // Neighbouring tiles are 44 apart for the human, 41 for the opposite seat and 43 for the side
    // seats, for example 22 + 13 * 44 = 594. The opposite and left seats run the other way, from
    // right to left and from top to bottom. On both sides the lower tile has the higher level and
    // is drawn over the one above it.
    const Case cases[] = {
        {Enums::Self, {620, 144}, "", {22, 108}, {66, 108}, {594, 108}, 0, 0, 4, false},
        {Enums::Front, {590, 62}, "up.png", {569.5f, 31}, {528.5f, 31}, {36.5f, 31}, 0, 0, -4, false},
        {Enums::Right, {22, 650}, "right.png", {11, 40}, {11, 83}, {11, 599 + 4}, 14, 1, 0, true},
        {Enums::Left, {22, 650}, "left.png", {11, 647}, {11, 604}, {11, 88 - 4}, 0, 13, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        PiLayer* view = seat(c.seat);
        EXPECT_EQ(view->getContentSize(), c.size);
        view->data.piList = tiles("123456789m12345p");
        view->data.piList.resize(14);
        state = MatchState::Wait;
        view->updatePiImages();
        ASSERT_EQ(view->piSpriteList.size(), 14u);
        PiSprite* first = view->piSpriteList[0];
        EXPECT_EQ(first->getPosition(), c.first);
        EXPECT_EQ(view->piSpriteList[1]->getPosition(), c.second);
        EXPECT_EQ(view->piSpriteList[13]->getPosition(), c.last);
        EXPECT_EQ(first->getLocalZOrder(), c.firstZ);
        EXPECT_EQ(view->piSpriteList[13]->getLocalZOrder(), c.lastZ);
        EXPECT_EQ(view->piSpriteList[5]->handIndex, 5);
        EXPECT_TRUE(shows(first, *c.picture ? c.picture : "wz1.png"));

        // The hand is the same and only the state differs. The human's and the opposite seat's
        // last tile now moves 4 further out, while a side seat already sets its 14th tile apart in
        // the Wait state, so nothing moves there.
        state = MatchState::Draw;
        view->updatePiImages();
        const Vec2 drawn = view->piSpriteList[13]->getPosition();
        EXPECT_EQ(drawn, c.last + (c.sideways ? Vec2(0, 0) : Vec2(c.lastShiftInDraw, 0)));
        // Tile 12 must stay in the regular row so that the gap belongs to the last tile alone. On
        // the right that is 83 + 43 * 11 = 556, the same as 40 + 43 * 12.
        EXPECT_EQ(view->piSpriteList[12]->getPosition().y, c.sideways ? c.second.y + (c.second.y - c.first.y) * 11 : c.first.y);
    }
}

// What a seat view shows, sprite by sprite in drawing order: the picture, where it is
// drawn, how, and what the hand's tiles remember.
std::string lookOf(engine::Node* view) {
    std::string out;
    char line[320];
    for (engine::Sprite* sprite : table_testing::spritesInDrawOrder(view)) {
        // Takes the transform to world space, so parents count too, and two views give equal text
        // only if they stand at the same place.
        const engine::Affine t = sprite->nodeToWorldTransform();
        const engine::SpriteFrame& f = sprite->getFrame();
        // The texture's address stands for the picture. It is the same for two sprites that share
        // a texture, so the text can be compared within one run but not with a stored copy.
        std::snprintf(line, sizeof line, "%p %g,%g,%g,%g [%g %g %g %g %g %g] o%d c%d,%d,%d v%d z%d a%zu",
                      static_cast<const void*>(f.texture.get()), f.rect.origin.x, f.rect.origin.y, f.rect.size.width,
                      f.rect.size.height, t.a, t.b, t.c, t.d, t.tx, t.ty, sprite->getOpacity(), sprite->getColor().r,
                      sprite->getColor().g, sprite->getColor().b, sprite->isVisible(), sprite->getLocalZOrder(),
                      sprite->runningActionCount());
        out += line;
        // Other sprites in the view have no tile data and end with the drawing part of the line.
        if (auto* tile = dynamic_cast<PiSprite*>(sprite)) {
            std::snprintf(line, sizeof line, " tile %d%s #%d sel%d can%d [%g %g %g %g]", tile->piData.order,
                          tile->piData.isRed ? "r" : "", tile->handIndex, tile->selected, tile->selectable,
                          tile->bounds.origin.x, tile->bounds.origin.y, tile->bounds.size.width, tile->bounds.size.height);
            out += line;
        }
        out += "\n";
    }
    return out;
}

TEST_F(SeatLayout, AHandLaidOutAgainOverItsOldSpritesLooksAsOneLaidOutAfresh) {
    for (Enums::PlayerPosition p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        SCOPED_TRACE(p);
        PiLayer* view = seat(p);
        view->data.piList = tiles("123m456p789s23s55p");
        view->updatePiImages();
        const std::vector<PiSprite*> before = view->piSpriteList;
        auto expectFreshLook = [&](const char* step) {
            SCOPED_TRACE(step);
            PiLayer* fresh = seat(p);
            fresh->data = view->data;
            fresh->isReachSelect = view->isReachSelect;
            fresh->updatePiImages();
            EXPECT_EQ(lookOf(view), lookOf(fresh));
            fresh->removeFromParent();
        };
        // A tile lifted, its lift still under way, then a tile drawn apart.
        if (p == Enums::Self) {
            view->piSpriteList[3]->setSelected(true);
            frame(0.05f);
        }
        state = MatchState::Draw;
        view->data.piList.push_back(tiles("7z").front());
        view->updatePiImages();
        expectFreshLook("drawn");
        std::size_t kept = 0;
        for (PiSprite* tile : view->piSpriteList) kept += std::count(before.begin(), before.end(), tile);
        EXPECT_EQ(kept, 13u) << "the old sprites are kept";

        state = MatchState::Wait;
        view->data.piList.erase(view->data.piList.begin() + 2);
        view->updatePiImages();
        expectFreshLook("discarded");
        // Greyed for the riichi choice, then not.
        Structs::TenpiData wait;
        wait.waitType = Enums::WaitType::Ryanmen;
        wait.throwPiList = {view->data.piList[4].order};
        view->data.piState.handState = 1;
        view->data.piState.tenpiList = {wait};
        view->isReachSelect = true;
        view->updatePiImages();
        expectFreshLook("greyed");
        view->isReachSelect = false;
        view->updatePiImages();
        expectFreshLook("no longer greyed");
        // A call: three tiles fewer and a meld group; then revealed and laid out again.
        view->data.piList.resize(10);
        view->data.squealList = {meld(Pon, "555p", Enums::nextPosition(p))};
        view->updatePiImages();
        expectFreshLook("called");
        view->openPi();
        view->updatePiImages();
        expectFreshLook("after the reveal");
    }
}

TEST_F(SeatLayout, SideSeatsWithMeldsHoldFewerThanFourteenTilesAndSetNoneApart) {
    for (Enums::PlayerPosition p : {Enums::Right, Enums::Left}) {
        PiLayer* view = seat(p);
        // Eleven concealed tiles and a pon of three make 14, yet the gap must not appear: it goes
        // by the 14 tiles in the hand itself.
        view->data.piList = tiles("12345678999m");
        ASSERT_EQ(view->data.piList.size(), 11u);
        view->data.squealList = {meld(Pon, "111z", Enums::nextPosition(p))};
        view->updatePiImages();
        const float step = view->piSpriteList[1]->getPositionY() - view->piSpriteList[0]->getPositionY();
        const float lastStep = view->piSpriteList[10]->getPositionY() - view->piSpriteList[9]->getPositionY();
        EXPECT_EQ(lastStep, step) << p;
        // The right seat counts upward and the left seat downward, so only the size of the step is
        // the same for both.
        EXPECT_EQ(std::abs(step), 43.0f);
    }
}

TEST_F(SeatLayout, MeldGroupsLineUpFromEachSeatsOuterCorner) {
    struct Case {
        Enums::PlayerPosition seat;
        Vec2 first, second;  // centres of the first two groups (a pon, then a chi)
    };
    // Pon and chi groups: 126 × 62 upright, 50 × 136 for the side seats.
    const Case cases[] = {
        {Enums::Self, {557, 31}, {426, 31}},
        {Enums::Front, {63, 31}, {194, 31}},
        {Enums::Right, {-3, 582}, {-3, 446}},
        {Enums::Left, {25, 68}, {25, 204}},
    };
    // The first group lies against the view's outer corner. For the human that is 620 - 63 = 557,
    // and the next is 126 + 5 further in, at 426. Side groups follow each other without a gap: 582
    // - 136 = 446. The right seat's x of -3 puts the 50-wide group's right edge on the view's, at
    // 22.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        PiLayer* view = seat(c.seat);
        view->data.piList = tiles("1234567m");
        // The pon comes from the next seat and the chi from the seat before, three steps on. In
        // the chi's text the called 3s stands first.
        view->data.squealList = {meld(Pon, "555p", Enums::nextPosition(c.seat)),
                                 meld(Ti, "312s", static_cast<Enums::PlayerPosition>((c.seat + 3) % 4))};
        view->updatePiImages();
        const auto groups = meldGroups(view);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0]->getPosition(), c.first);
        EXPECT_EQ(groups[1]->getPosition(), c.second);
    }
}

TEST_F(SeatLayout, TheTileFromAnotherSeatIsTurnedTowardIt) {
    // (owner, kind, where from relative to the owner) -> which laid-out tile is turned.
    struct Case {
        Enums::PlayerPosition owner;
        int type;
        int direction;  // 1 right, 2 across, 3 left
        int turned;     // index in the meld's stored order
        engine::Size size;
    };
    // A call from the left turns the first tile, from across the second, and from the right the
    // last, which is index 2 in a pon and 3 in an open kan. The sizes follow from the turned tile:
    // 38 + 38 + 50 = 126 upright and 62 + 37 + 37 = 136 at the sides, with 38 or 37 more for a
    // fourth tile.
    const Case cases[] = {
        {Enums::Self, Ti, 3, 0, {126, 62}},     {Enums::Self, Pon, 2, 1, {126, 62}},
        {Enums::Self, Minkan, 1, 3, {164, 62}}, {Enums::Right, Pon, 3, 0, {50, 136}},
        {Enums::Right, Minkan, 2, 1, {50, 173}}, {Enums::Front, Pon, 1, 2, {126, 62}},
        {Enums::Front, Ti, 3, 0, {126, 62}},    {Enums::Left, Minkan, 1, 3, {50, 173}},
        {Enums::Left, Pon, 2, 1, {50, 136}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << c.owner << " type " << c.type << " from " << c.direction);
        const auto from = static_cast<Enums::PlayerPosition>((c.owner + c.direction) % 4);
        EXPECT_EQ(SquealPiLayer::getConvertPosition(c.owner, from), c.direction);
        // Four different tiles instead of a real kan, and 123s instead of a real pon, so that the
        // order of a tile identifies its index in the meld.
        Structs::SquealData m = meld(c.type, c.type == Ti ? "312s" : c.type == Pon ? "123s" : "1234s", from);
        SquealPiLayer* group = SquealPiLayer::createWithData(m, c.owner);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getContentSize(), c.size);
        // A turned tile uses the small picture of another seat. This asks which one, so that the
        // test can recognise the turned tile by its picture.
        const auto turnedFrom = SquealPiLayer::getSquaelPiImagePosition(c.owner);
        for (engine::Node* child : group->getChildren()) {
            auto* tile = static_cast<PiSprite*>(child);
            const bool isTurned = shows(tile, PiSprite::getTrashImage(turnedFrom, tile->piData));
            // Child order need not be meld order, so the index is looked up in the stored list by
            // the tile's order.
            const auto index = std::find_if(m.piList.begin(), m.piList.end(), [&](const Structs::PiData& t) {
                                   return t.order == tile->piData.order;
                               }) - m.piList.begin();
            // Holds for every tile, so it fails when the wrong tile is turned, when none is and
            // when more than one is.
            EXPECT_EQ(isTurned, index == c.turned) << "tile " << index;
            EXPECT_TRUE(isTurned || shows(tile, PiSprite::getTrashImage(c.owner, tile->piData)));
        }
    }
}

TEST_F(SeatLayout, SideTilesOfAMeldOverlapByTheirEdgeWithTheNearerOneDrawnOver) {
    // Called from across: the middle tile is turned (38 × 62, against the right edge).
    SquealPiLayer* right = SquealPiLayer::createWithData(meld(Pon, "123p", Enums::Left), Enums::Right);
    scene->addChild(right);
    auto rightTiles = tilesOf(right);  // bottom to top
    ASSERT_EQ(rightTiles.size(), 3u);
    // The first tile covers y 0 to 50 and the turned one, 62 high and centred on 68, covers 37 to
    // 99. The third begins at 86, so each pair overlaps by 13, and the lower tile covers the lower
    // edge of the one above.
    EXPECT_EQ(rightTiles[0]->getPosition(), Vec2(25, 25));
    // The turned tile is 38 wide in a group of 50, so standing against the right edge puts its
    // centre at 50 - 19 = 31.
    EXPECT_EQ(rightTiles[1]->getPosition(), Vec2(31, 68));
    EXPECT_EQ(rightTiles[2]->getPosition(), Vec2(25, 111));
    EXPECT_GT(rightTiles[0]->getLocalZOrder(), rightTiles[1]->getLocalZOrder());
    EXPECT_GT(rightTiles[1]->getLocalZOrder(), rightTiles[2]->getLocalZOrder());

    SquealPiLayer* left = SquealPiLayer::createWithData(meld(Pon, "123p", Enums::Right), Enums::Left);
    auto leftTiles = tilesOf(left);
    EXPECT_EQ(leftTiles[2]->getPosition(), Vec2(25, 111)) << "the first tile at the top";
    EXPECT_GT(leftTiles[0]->getLocalZOrder(), leftTiles[1]->getLocalZOrder()) << "lower tiles over higher ones";
    EXPECT_GT(leftTiles[1]->getLocalZOrder(), leftTiles[2]->getLocalZOrder());
}

TEST_F(SeatLayout, AConcealedKanShowsItsOuterTilesFaceDownLeftToRightOrBottomToTop) {
    // The source seat is Front on purpose. For the human an open meld from there would turn the
    // second tile, but here that tile must show the owner's normal picture.
    const Structs::SquealData kan = meld(Ankan, "5555z", Enums::Front);
    for (Enums::PlayerPosition owner : {Enums::Self, Enums::Front, Enums::Right, Enums::Left}) {
        SCOPED_TRACE(owner);
        SquealPiLayer* group = SquealPiLayer::createWithData(kan, owner);
        ASSERT_NE(group, nullptr);
        const bool upright = owner == Enums::Self || owner == Enums::Front;
        // Four upright tiles of 38 make 152. At the side each further tile adds 37 to the first
        // one's 50, so 50 + 3 * 37 = 161.
        EXPECT_EQ(group->getContentSize(), upright ? engine::Size(152, 62) : engine::Size(50, 161));
        std::vector<PiSprite*> laid;
        for (engine::Node* child : group->getChildren()) laid.push_back(static_cast<PiSprite*>(child));
        // Sorts along the direction in which the owner's melds run, so that 0 and 3 are the outer
        // tiles for all four seats.
        std::sort(laid.begin(), laid.end(), [&](PiSprite* a, PiSprite* b) {
            return upright ? a->getPositionX() < b->getPositionX() : a->getPositionY() < b->getPositionY();
        });
        const char* back = upright ? "dora_back.png" : "ura.png";
        EXPECT_TRUE(shows(laid[0], back));
        EXPECT_TRUE(shows(laid[3], back));
        EXPECT_TRUE(shows(laid[1], PiSprite::getTrashImage(owner, kan.piList[1])));
        if (upright) {
            EXPECT_EQ(laid[0]->getPosition(), Vec2(19, 31)) << "the opposite seat's too, from the left";
            EXPECT_EQ(laid[3]->getPosition(), Vec2(133, 31));
        } else {
            EXPECT_EQ(laid[1]->getPosition(), Vec2(25, 62));
            // The lowest of the four has the highest level, so that it covers only the lower edge
            // of the tile above it.
            EXPECT_EQ(laid[0]->getLocalZOrder(), 4);
        }
    }
}

TEST_F(SeatLayout, AnAddedKanStacksItsFourthTileBesideTheTurnedOneTowardTheCentre) {
    struct Case {
        Enums::PlayerPosition owner;
        int direction;
        Vec2 turned, copy;
    };
    // The copy lies one tile further toward the centre: 37 up or down for upright groups, 38 left
    // or right for the sides. It reaches past the group's own box, for example to x = 31 - 38 = -7
    // on the right. The row itself is that of a pon, so the turned tile is chosen as for three
    // tiles.
    const Case cases[] = {
        {Enums::Self, 1, {101, 25}, {101, 62}},   // the third tile, copy above
        {Enums::Self, 3, {25, 25}, {25, 62}},
        {Enums::Front, 2, {63, 37}, {63, 0}},     // copy below
        {Enums::Right, 3, {31, 31}, {-7, 31}},    // copy to the left
        {Enums::Left, 2, {19, 68}, {57, 68}},     // copy to the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << c.owner << " from " << c.direction);
        const auto from = static_cast<Enums::PlayerPosition>((c.owner + c.direction) % 4);
        SquealPiLayer* group = SquealPiLayer::createWithData(meld(Chakan, "7777p", from), c.owner);
        ASSERT_NE(group, nullptr);
        std::vector<PiSprite*> turned;
        for (engine::Node* child : group->getChildren()) {
            auto* tile = static_cast<PiSprite*>(child);
            // The turned tile and its copy show the same picture, so both are collected and the
            // two remaining tiles of the row are left out.
            if (shows(tile, PiSprite::getTrashImage(SquealPiLayer::getSquaelPiImagePosition(c.owner), tile->piData))) {
                turned.push_back(tile);
            }
        }
        EXPECT_EQ(group->getChildrenCount(), 4u) << "three in a row and the copy";
        ASSERT_EQ(turned.size(), 2u);
        std::vector<Vec2> at = {turned[0]->getPosition(), turned[1]->getPosition()};
        // The order of the children is not fixed by this test, so found and expected places are
        // sorted in the same way, by x and then by y, before they are compared.
        std::sort(at.begin(), at.end(), [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        std::vector<Vec2> expected = {c.turned, c.copy};
        std::sort(expected.begin(), expected.end(), [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        EXPECT_EQ(at, expected);
    }
}

TEST_F(SeatLayout, RiversTakeTwelveTilesARowAndTurnTheRiichiDiscard) {
    ThrowPiLayer* self = ThrowPiLayer::create(Enums::Self);
    EXPECT_EQ(self->getContentSize(), engine::Size(456, 144));
    EXPECT_EQ(self->getAnchorPoint(), Vec2(0.5f, 1.0f));
    // Thirteen tiles: twelve fill the first row at 38 each, 12 * 38 = 456, and the 13th opens the
    // second.
    for (const auto& t : tiles("123456789m123p4p")) self->addThrowPi(t, false);
    EXPECT_EQ(self->throwSpriteList[0]->getPosition(), Vec2(19, 113));
    EXPECT_EQ(self->throwSpriteList[11]->getPosition(), Vec2(437, 113));
    EXPECT_EQ(self->throwSpriteList[12]->getPosition(), Vec2(19, 64)) << "the 13th starts again, 49 lower";
    // Second in the lower row. That row's top is 64 + 31 = 95, and the turned tile hangs from it
    // and not from the centre line, so the tops stay level.
    self->addThrowPi(tiles("5s")[0], true);
    PiSprite* reach = self->throwSpriteList.back();
    EXPECT_TRUE(shows(reach, "trash_right_sz5.png"));
    EXPECT_EQ(reach->getPosition(), Vec2(38 + 25, 95 - 25)) << "50 × 50, its top on the row's top";
    self->addThrowPi(tiles("6s")[0], false);
    EXPECT_EQ(self->throwSpriteList.back()->getPositionX(), 38 + 50 + 19) << "the wider tile pushes the row on";

    ThrowPiLayer* left = ThrowPiLayer::create(Enums::Left);
    left->addThrowPi(tiles("1z")[0], true);
    // The turned picture depends on the seat: the left river borrows the human's, the human's
    // river the right seat's.
    EXPECT_TRUE(shows(left->throwSpriteList[0], "trash_front_kz1.png"));

    // Side columns: 37 apart, twelve high, the next column 50 further out.
    ThrowPiLayer* right = ThrowPiLayer::create(Enums::Right);
    for (const auto& t : tiles("123456789m123p4p")) right->addThrowPi(t, false);
    EXPECT_EQ(right->throwSpriteList[1]->getPosition(), Vec2(25, 62));
    EXPECT_EQ(right->throwSpriteList[12]->getPosition(), Vec2(75, 25));
    // The first tile is at the bottom and has the highest level, so each tile covers the lower
    // edge of the one above it.
    EXPECT_EQ(right->throwSpriteList[0]->getLocalZOrder(), 12);
    EXPECT_EQ(right->throwSpriteList[11]->getLocalZOrder(), 1);

    ThrowPiLayer* front = ThrowPiLayer::create(Enums::Front);
    // Twenty-five tiles, so that a third row is begun. The opposite seat starts at the right, so
    // the 13th stands at x 437 again, 49 above the first row's 31.
    for (const auto& t : tiles("123456789m123p456p789p123s456s9s")) front->addThrowPi(t, false);
    EXPECT_EQ(front->throwSpriteList[12]->getPosition(), Vec2(437, 80)) << "rows grow upward";
    for (int k = 1; k <= 25; ++k) {
        // Tiles 1 to 12 have level 2, 13 to 24 level 1 and tile 25 level 0. Rows grow upward here,
        // so the lower row is drawn over the one above it.
        EXPECT_EQ(front->throwSpriteList[static_cast<std::size_t>(k - 1)]->getLocalZOrder(), 2 - (k - 1) / 12)
            << "tile " << k << ": every tile of a row at its row's level";
    }
}

TEST_F(SeatLayout, TheLatestDiscardBlinksUntilItIsPassedOrCalled) {
    ThrowPiLayer* river = ThrowPiLayer::create(Enums::Front);
    scene->addChild(river);
    river->squealThrowPi(true);  // an empty river: nothing to do
    river->addThrowPi(tiles("3m")[0], false);
    PiSprite* tile = river->throwSpriteList.back();
    river->flashLastPi();
    // One blink lasts 0.5 s: half opacity at 0.25 s and full opacity again at 0.5 s.
    frame(0.25f);
    EXPECT_EQ(tile->getOpacity(), 127);
    frame(0.25f);
    EXPECT_EQ(tile->getOpacity(), 255);
    // Stops in the middle of a blink, so that squealThrowPi has to restore the opacity itself and
    // cannot leave it where the blink stood.
    frame(0.1f);
    river->squealThrowPi(false);
    EXPECT_EQ(tile->getOpacity(), 255);
    EXPECT_EQ(tile->runningActionCount(), 0u);
    frame(0.3f);
    EXPECT_EQ(tile->getOpacity(), 255) << "still";
    river->flashLastPi();
    frame(0.1f);
    // A called tile stays in the river at half opacity. The frame that follows shows that the
    // blink has ended and does not brighten it again.
    river->squealThrowPi(true);
    frame(0.3f);
    EXPECT_EQ(tile->getOpacity(), 127);
}

// One mark on the table, by the newest discard on its seat's side; the drawn tile
// discarded is a little darker.
TEST_F(SeatLayout, TheNewestDiscardIsMarkedAndATsumogiriDiscardIsDarker) {
    ThrowPiLayer* self = ThrowPiLayer::create(Enums::Self);
    ThrowPiLayer* right = ThrowPiLayer::create(Enums::Right);
    scene->addChild(self);
    scene->addChild(right);
    self->addThrowPi(Structs::RiverTile{tiles("3m")[0], true, false, false});
    self->addThrowPi(tiles("4m")[0], false);
    EXPECT_EQ(self->throwSpriteList[0]->getColor(), ThrowPiLayer::kTsumogiriColor);
    EXPECT_NE(self->throwSpriteList[1]->getColor(), ThrowPiLayer::kTsumogiriColor);
    ASSERT_NE(self->newestMark(), nullptr);
    const engine::Rect newest = self->throwSpriteList[1]->getBoundingBox();
    EXPECT_NEAR(self->newestMark()->getPositionX(), newest.midX(), 0.5f);
    EXPECT_LT(self->newestMark()->getPositionY(), newest.minY()) << "toward the human, where the next row will be";

    right->addThrowPi(tiles("5p")[0], false);
    EXPECT_EQ(self->newestMark(), nullptr);
    ASSERT_NE(right->newestMark(), nullptr);
    EXPECT_GT(right->newestMark()->getPositionX(), right->throwSpriteList[0]->getBoundingBox().maxX());
    right->squealThrowPi(true);
    EXPECT_EQ(right->newestMark(), nullptr) << "a called tile has left the river";

    // A river laid again as it stood (a match taken up) is marked only where asked.
    self->addThrowPi(Structs::RiverTile{tiles("6m")[0], true, false, false}, false);
    EXPECT_EQ(self->newestMark(), nullptr);
    EXPECT_EQ(self->throwSpriteList[2]->getColor(), ThrowPiLayer::kTsumogiriColor);
    self->markNewest();
    ASSERT_NE(self->newestMark(), nullptr);
    EXPECT_NEAR(self->newestMark()->getPositionX(), self->throwSpriteList[2]->getBoundingBox().midX(), 0.5f);
}

TEST_F(SeatLayout, GreyedTilesDuringTheRiichiChoiceCannotBeLifted) {
    PiLayer* view = seat(Enums::Self);
    startRiichiChoice(*view);  // only the 9m keeps the hand tenpai
    for (PiSprite* tile : view->piSpriteList) {
        const bool keepsTenpai = tile->piData.order == 8;
        EXPECT_EQ(tile->getOpacity(), keepsTenpai ? 255 : 125);
        EXPECT_EQ(tile->selectable, keepsTenpai);
    }
    // The choice made, the flow lifts it: the hand is laid out again without greying.
    view->isReachSelect = false;
    view->updatePiImages();
    for (PiSprite* tile : view->piSpriteList) EXPECT_EQ(tile->getOpacity(), 255);
}

TEST_F(SeatLayout, RevealedHandsAreSmallTilesTheHumansAtTheSizeOfItsFaces) {
    PiLayer* self = seat(Enums::Self);
    self->data.piList = tiles("123m456p789s23s55p");
    // Small pictures are 38 by 62 and the human's faces 44 by 72. The two directions need slightly
    // different factors, about 1.158 and 1.161, so the results are compared with a tolerance.
    self->openPi();
    PiSprite* first = self->piSpriteList[0];
    EXPECT_TRUE(shows(first, "trash_front_wz1.png"));
    EXPECT_NEAR(first->getBoundingBox().size.width, 44, 0.01f);
    EXPECT_NEAR(first->getBoundingBox().size.height, 72, 0.01f);
    EXPECT_NEAR(first->getPositionX(), 22, 0.01f);
    EXPECT_NEAR(first->getPositionY(), 108, 0.01f);
    EXPECT_NEAR(self->piSpriteList[1]->getPositionX(), 66, 0.01f);

    PiLayer* right = seat(Enums::Right);
    right->data.piList = tiles("123m456p789s23s55p");
    right->openPi();
    EXPECT_TRUE(shows(right->piSpriteList[0], "trash_right_wz1.png"));
    // The revealed tile is 50 wide where the view is 22, and its right edge stays on the view's:
    // 22 - 25 = -3. Tiles follow 37 apart instead of the 43 of the hidden hand.
    EXPECT_EQ(right->piSpriteList[0]->getPosition(), Vec2(-3, 25));
    EXPECT_EQ(right->piSpriteList[1]->getPosition(), Vec2(-3, 62));
    // Thirteen tiles, counted down from the lowest, so that lower tiles cover the edges of higher
    // ones.
    EXPECT_EQ(right->piSpriteList[0]->getLocalZOrder(), 13);
}

TEST_F(SeatLayout, BalloonsGrowBesideTheHandPauseAndGo) {
    struct Case {
        Enums::PlayerPosition seat;
        Enums::BalloonType type;
        const char* picture;
        Vec2 anchor;
        float shown;  // seconds on screen: 0.5 s growing, then the pause
    };
    // The anchor lies on the side of the seat, so a balloon grows from there toward the middle of
    // the table. A ron stays for 1.5 s after growing, the other calls here for 0.5 s.
    const Case cases[] = {
        {Enums::Front, Enums::BalloonType::Ron, "balloon_back_ron.png", {0.5f, 1}, 2.0f},
        {Enums::Front, Enums::BalloonType::Pon, "balloon_back_pon.png", {0.5f, 1}, 1.0f},
        {Enums::Left, Enums::BalloonType::Tumo, "balloon_left_tumo.png", {0, 0.5f}, 1.0f},
        {Enums::Right, Enums::BalloonType::Reach, "balloon_right_reach.png", {1, 0.5f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        PiLayer* view = seat(c.seat);
        const std::size_t before = scene->getChildrenCount();
        view->showBalloon(c.type);
        ASSERT_EQ(scene->getChildrenCount(), before + 1);
        // The balloon is added to the scene and not to the view, so it is the scene's newest
        // child.
        auto* balloon = static_cast<engine::Sprite*>(scene->getChildren().back());
        EXPECT_TRUE(shows(balloon, c.picture));
        EXPECT_EQ(balloon->getAnchorPoint(), c.anchor);
        EXPECT_EQ(balloon->getPosition(), view->getPosition());
        EXPECT_EQ(balloon->getScale(), 0.0f);
        frame(0.5f);
        EXPECT_EQ(balloon->getScale(), 1.0f);
        // Stops 0.01 s before the end, and the next frame passes it by 0.01 s, so the duration is
        // held to within that margin.
        frame(c.shown - 0.5f - 0.01f);
        EXPECT_EQ(scene->getChildrenCount(), before + 1);
        frame(0.02f);
        EXPECT_EQ(scene->getChildrenCount(), before) << "gone after its pause";
    }
    EXPECT_EQ(PiLayer::getBalloonImageName(Enums::Self, Enums::BalloonType::Kan), "balloon_kan.png");
    PiLayer* self = seat(Enums::Self);
    const std::size_t before = scene->getChildrenCount();
    self->showBalloon(Enums::BalloonType::Ron);
    EXPECT_EQ(scene->getChildrenCount(), before) << "the human's seat shows none";
}

TEST_F(SeatLayout, AtTheDrawATenpaiSeatShowsItsMarkAndItsHandANotenSeatOnlyItsMark) {
    struct Case {
        Enums::PlayerPosition seat;
        int handState;
        const char* picture;
        float rotation;
        Vec2 offset;  // from the view's centre
    };
    const Case cases[] = {
        {Enums::Self, 1, "tenpai.png", 0, {0, 72 + 32}},
        {Enums::Front, 0, "noten.png", 180, {0, -31 - 32}},
        // Beyond the face-up tiles, which lie 50 wide from the hidden hand's left edge.
        {Enums::Left, 1, "tenpai.png", 90, {-11 + 50 + 32, 0}},
        {Enums::Right, 0, "noten.png", -90, {-11 - 32, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        PiLayer* view = seat(c.seat);
        view->data.piList = tiles("123m456p789s23s55p");
        view->data.piState.handState = c.handState;
        view->updatePiImages();
        const std::size_t before = scene->getChildrenCount();
        view->showState();
        auto* mark = static_cast<engine::Sprite*>(scene->getChildren().back());
        EXPECT_TRUE(shows(mark, c.picture));
        EXPECT_EQ(mark->getRotation(), c.rotation);
        EXPECT_EQ(mark->getPosition(), view->getPosition() + c.offset);
        const bool revealed = shows(view->piSpriteList[0], PiSprite::getTrashImage(c.seat, view->data.piList[0]));
        EXPECT_EQ(revealed, c.handState == 1);
        frame(1.0f);
        EXPECT_EQ(mark->getScale(), 1.0f);
        frame(1.01f);
        EXPECT_EQ(scene->getChildrenCount(), before);
    }
}

TEST_F(TableTest, TheMatchScenePutsTheViewsAgainstTheScreensEdgesAroundTheCentrePanel) {
    TableScenes::Table table;
    ASSERT_TRUE(TableScenes::build(scene, "mid-hand", table));
    const engine::Rect panel = table.info->getBoundingBox();
    EXPECT_EQ(panel, engine::Rect(320 - 141.5f, 668 - 222.5f, 283, 445));
    // The bounding boxes are in the coordinates of each view's parent, so these comparisons need
    // the views and the panel to share the same parent space.
    auto box = [&](Enums::PlayerPosition p) { return table.seats[static_cast<std::size_t>(p)]->getBoundingBox(); };
    EXPECT_EQ(box(Enums::Front).maxX(), 640 - 16);
    EXPECT_EQ(box(Enums::Front).maxY(), 1136 - 66);
    EXPECT_EQ(box(Enums::Right).maxX(), 640);
    EXPECT_EQ(box(Enums::Right).midY(), panel.midY());
    EXPECT_EQ(box(Enums::Left).minX(), 0);
    EXPECT_EQ(box(Enums::Left).midY(), panel.midY());
    EXPECT_EQ(box(Enums::Self).minY(), 116);
    EXPECT_EQ(box(Enums::Self).midX(), 320);
    auto river = [&](Enums::PlayerPosition p) {
        return table.seats[static_cast<std::size_t>(p)]->throwPiLayer->getBoundingBox();
    };
    // The panel spans y 445.5 to 890.5. The human's river ends 5 below it and the opposite one
    // begins 5 above it, while the side rivers touch its edges and are shifted by 6 in opposite
    // directions.
    EXPECT_EQ(river(Enums::Self).maxY(), panel.minY() - 5);
    EXPECT_EQ(river(Enums::Front).minY(), panel.maxY() + 5);
    EXPECT_EQ(river(Enums::Right).minX(), panel.maxX());
    EXPECT_EQ(river(Enums::Right).midY(), panel.midY() - 6);
    EXPECT_EQ(river(Enums::Left).maxX(), panel.minX());
    EXPECT_EQ(river(Enums::Left).midY(), panel.midY() + 6);
}

// No tile's face may lie under a tile drawn after it: where two small tiles overlap, the
// later one may only cover the earlier one's side edge (the bottom 13 units of its
// picture). Face-down tiles and backs show no face and may be covered.
TEST_F(TableTest, OnEveryTableNoTileFaceIsCoveredByATileDrawnAfterIt) {
    constexpr float kEdge = 13;
    constexpr float kTolerance = 1;  // touching neighbours and half-unit roundings
    for (const std::string& page : TableScenes::pageNames()) {
        SCOPED_TRACE(page);
        TableScenes::Table table;
        ASSERT_TRUE(TableScenes::build(scene, page, table));
        std::vector<std::pair<PiSprite*, engine::Rect>> shown;
        // The list is in drawing order, so of two tiles the one with the higher index lies on top.
        // The search below depends on that.
        for (engine::Sprite* s : table_testing::spritesInDrawOrder(table.match)) {
            if (auto* tile = dynamic_cast<PiSprite*>(s)) {
                // A bounding box is in the coordinates of the tile's parent. The parent's
                // transform brings tiles of hands, melds and rivers into one space, where they can
                // be compared.
                shown.emplace_back(tile, tile->getParent()->nodeToWorldTransform().applyToRect(tile->getBoundingBox()));
            }
        }
        int faults = 0;
        for (std::size_t a = 0; a < shown.size(); ++a) {
            PiSprite* below = shown[a].first;
            if (below->piData.number == 0) continue;  // a back
            engine::Rect face = shown[a].second;
            // The edge grows with the tile: the human's revealed tiles are about 1.16 times as
            // high, so their edge is about 15.
            const float edge = kEdge * below->getScaleY();
            // Moves the bottom up and shortens the height by the same amount, so the top stays in
            // place and only the side edge is left out.
            face.origin.y += edge;
            face.size.height -= edge;
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                const engine::Rect& over = shown[b].second;
                // Width and height of the common area. Either becomes negative when the tiles are
                // apart, and then the test below does not count them.
                const float w = std::min(face.maxX(), over.maxX()) - std::max(face.minX(), over.minX());
                const float h = std::min(face.maxY(), over.maxY()) - std::max(face.minY(), over.minY());
                // The counter goes up for each covered face, but only the first ten are described,
                // so that one wrong offset does not flood the log. The total is checked
                // afterwards.
                if (w > kTolerance && h > kTolerance && faults++ < 10) {
                    ADD_FAILURE() << "tile " << below->piData.order << " at (" << shown[a].second.midX() << ", "
                                  << shown[a].second.midY() << ") is covered " << w << " × " << h
                                  << " by tile " << shown[b].first->piData.order << " at (" << over.midX() << ", "
                                  << over.midY() << ")";
                }
            }
        }
        EXPECT_EQ(faults, 0);
        // Each page builds its own match node in the same scene, so the old one has to go before
        // the next page is built.
        table.match->removeFromParent();
        frame();
    }
}

}  // namespace

namespace {

// At the exhaustive draw every seat tenpai on the match's table: each mark stands clear of
// its seat's revealed hand (the side seats' face-up tiles are wider than their hidden hand).
TEST_F(TableTest, AtTheDrawTheTenpaiMarksLeaveTheRevealedHandsClear) {
    TableScenes::Table table;
    ASSERT_TRUE(TableScenes::build(scene, "mid-hand", table));
    engine::Node* parent = table.seats[0]->getParent();
    for (PiLayer* view : table.seats) {
        SCOPED_TRACE(view->data.position);
        const std::size_t before = parent->getChildrenCount();
        view->showState(true);
        ASSERT_EQ(parent->getChildrenCount(), before + 1);
        engine::Node* mark = parent->getChildren().back();
        mark->setScale(1);  // as it stands once grown in
        const engine::Rect markBox = mark->getBoundingBox();
        const auto tiles = table_testing::spritesInDrawOrder(view);  // the face-up hand and the melds
        ASSERT_GE(tiles.size(), 13u);
        for (engine::Sprite* tile : tiles) {
            const engine::Rect box = (parent->worldToNodeTransform() * tile->getParent()->nodeToWorldTransform())
                                         .applyToRect(tile->getBoundingBox());
            // Touching edges are clear.
            EXPECT_TRUE(markBox.maxX() <= box.minX() + 0.01f || box.maxX() <= markBox.minX() + 0.01f ||
                        markBox.maxY() <= box.minY() + 0.01f || box.maxY() <= markBox.minY() + 0.01f)
                << "a tile at " << box.midX() << "," << box.midY();
        }
    }
    // To be looked at, where MAHJONG_SHOTS points.
    if (const char* folder = std::getenv("MAHJONG_SHOTS")) {
        app().stepFrames(60);  // grown in
        EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(folder) / "draw-tenpai-marks.png"));
    }
}

}  // namespace
