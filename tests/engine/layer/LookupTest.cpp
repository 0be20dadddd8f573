// Resources found by name are remembered, and forgotten when the search paths change;
// a step with drawing turned off runs the game but draws nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "services/Files.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;

// Files is a shared object, so a changed root or search path would carry over into later tests;
// what was set at the start is kept here and put back at the end.
class Lookup : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        files_ = &services::Files::shared();
        root_ = files_->root();
        paths_ = files_->searchPaths();
    }
    // Runs after a failed ASSERT as well, so a test may return early without restoring anything
    // itself.
    void TearDown() override {
        files_->setRoot(root_);
        files_->setSearchPaths(paths_);
        EngineTest::TearDown();
    }
    services::Files* files_ = nullptr;
    std::filesystem::path root_;
    std::vector<std::string> paths_;
};

TEST_F(Lookup, ANameIsLookedUpAgainOnceTheSearchPathsChange) {
    const std::filesystem::path made = makePicture("lookup_tile.png", 10, 10, {0, 200, 0, 255});
    std::filesystem::create_directories(dir.path() / "a");
    std::filesystem::create_directories(dir.path() / "b");
    // Now the picture lies in b alone: with a as the sole search path the name must miss.
    std::filesystem::rename(made, dir.path() / "b" / "lookup_tile.png");
    files_->setRoot(dir.path());
    files_->setSearchPaths({"a"});
    // This miss must be forgotten too: remembered past the next setSearchPaths, it would hide the
    // picture in b.
    EXPECT_FALSE(cachedPathFor("lookup_tile.png").has_value());
    EXPECT_EQ(Sprite::create("lookup_tile.png"), nullptr);
    files_->setSearchPaths({"a", "b"});
    ASSERT_TRUE(cachedPathFor("lookup_tile.png").has_value());
    EXPECT_EQ(*cachedPathFor("lookup_tile.png"), dir.path() / "b" / "lookup_tile.png");
    EXPECT_NE(Sprite::create("lookup_tile.png"), nullptr);
    files_->setRoot(dir.path() / "elsewhere");
    EXPECT_FALSE(cachedPathFor("lookup_tile.png").has_value()) << "a new root forgets what was found";
}

TEST_F(Lookup, WithDrawingOffAStepRunsActionsAndLeavesTheLastFrameAsItWas) {
    Sprite* red = Sprite::create(makePicture("lookup_red.png", 60, 60, {255, 0, 0, 255}));
    ASSERT_NE(red, nullptr);
    red->setPosition(100, 100);
    scene->addChild(red);
    frame();
    ASSERT_EQ(app().pixelAt({100, 100}).value().r, 255);
    app().setDrawingEnabled(false);
    red->run(MoveTo::create(0.1f, {300, 300}));
    // 0.2 s outlasts the 0.1 s move, so the sprite ends exactly on its target.
    frame(0.2f);
    EXPECT_EQ(red->getPosition(), Vec2(300, 300)) << "the action ran";
    EXPECT_EQ(app().pixelAt({100, 100}).value().r, 255) << "the old frame stays";
    app().setDrawingEnabled(true);
    frame();
    // The 60-wide sprite, now at (300, 300), cannot reach (100, 100), so a fresh drawing loses the
    // red there.
    EXPECT_NE(app().pixelAt({100, 100}).value().r, 255);
}

}  // namespace
