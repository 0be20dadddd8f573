#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "TableScenes.h"
#include "engine/layer/EngineFixture.h"
#include "records/HandNotation.h"
#include "services/Random.h"
#include "support/TestSupport.h"
#include "table/PiLayer.h"
#include "table/PiSprite.h"
#include "table_state/GameManager.h"

namespace table_testing {

/// The offscreen app at the design size (one design unit a pixel), the game's resources
/// and tile sheets, and a table state in a known start: a seeded random source, a new
/// wall, East 1 with the human dealing, no sticks.
class TableTest : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(TableScenes::loadResources(), 4) << "the four small-tile sheets load";
        testing_support::startTable(20261223);
    }
    void TearDown() override {
        services::setRandomSource(nullptr);
        EngineTest::TearDown();
    }
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }

    static std::vector<Structs::PiData> tiles(const std::string& text) { return HandNotation::tiles(text); }
    static Structs::SquealData meld(int type, const std::string& text, Enums::PlayerPosition from) {
        Structs::SquealData m;
        m.squealType = type;
        m.piList = tiles(text);
        m.position = from;
        return m;
    }
    /// The human's riichi choice on the hand 123m456p789s23s55p9m: only discarding the 9m
    /// (order 8) keeps it tenpai, waiting on 1s/4s; the view is laid out again, greyed.
    static void startRiichiChoice(PiLayer& view);
    /// True when the sprite shows that picture (an image file or a sheet frame).
    static bool shows(const engine::Sprite* sprite, const std::string& picture);
};

/// The sprites under a node, in drawing order (the node's own subtree).
std::vector<engine::Sprite*> spritesInDrawOrder(engine::Node* root);

}  // namespace table_testing
