// The match as the shell starts it: the header's settings panel and its retry back to
// the title, and the yaku list from the centre panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Widgets.h"
#include "engine/layer/EngineFixture.h"
#include "match/Game.h"
#include "screens/ConfirmPanel.h"
#include "screens/HeaderLayer.h"
#include "screens/RoleListLayer.h"
#include "screens/ScoreLayer.h"
#include "screens/SettingLayer.h"
#include "services/Random.h"
#include "services/SettingsStore.h"
#include "shell/Desktop.h"
#include "shell/GameScreens.h"
#include "shell/Shell.h"
#include "shell/StartUp.h"
#include "shell/Title.h"
#include "support/RecordingHost.h"
#include "table/GameInfoLayer.h"
#include "table/PiLayer.h"
#include "table/PiSprite.h"
#include "table_state/GameManager.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

class MatchPanels : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(StartUp::applyResourceSettings(), 4);
        host::setBackend(std::make_unique<testing_support::RecordingHost>(&hostCalls));
        // A known wall: no win or call panel is up when the test opens its own.
        services::setRandomSource(std::make_unique<services::SeededRandom>(20261224));
        Shell::installGameScreens();
        Shell::goToTitle();
        frame();
        Title* title = dynamic_cast<Title*>(app().currentScene()->getChildren().front());
        ASSERT_NE(title, nullptr);
        app().tap(centreOf(title->startButton()));
        game = dynamic_cast<Game*>(app().currentScene()->getChildren().front());
        ASSERT_NE(game, nullptr);
        for (int i = 0; i < 150; ++i) frame();  // the first dealer is drawn, the deal made
        ASSERT_EQ(app().currentScene()->panels().size(), 0u);
    }
    void TearDown() override {
        Shell::setScreens({});
        services::setRandomSource(nullptr);
        host::setBackend(nullptr);
        EngineTest::TearDown();
    }
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }
    static Vec2 centreOf(const Node* node) { return node->getParent()->nodeToWorld(node->getPosition()); }

    Game* game = nullptr;
    Log hostCalls;
};

TEST_F(MatchPanels, RetryFromTheHeadersSettingsLeavesTheMatchForTheTitleRecordingNothing) {
    auto* header = dynamic_cast<HeaderLayer*>(game->headerLayer);
    ASSERT_NE(header, nullptr);
    EXPECT_FLOAT_EQ(header->getBoundingBox().maxY(), 1136);
    const int handBefore = game->handNumber();
    auto& store = services::SettingsStore::shared();
    const int totalPoint = store.getInteger("total_point", -7);
    const int playCount = store.getInteger("play_count_for_analytics", -7);

    app().tap(centreOf(header->settingButton()));
    frame();
    Scene* matchScene = app().currentScene();
    auto* settings = dynamic_cast<SettingLayer*>(matchScene->panels().top());
    ASSERT_NE(settings, nullptr);
    // Touching the human's tiles does nothing while the panel is up.
    PiLayer* self = game->selfPiLayer;
    ASSERT_NE(self, nullptr);
    const std::size_t held = self->data.piList.size();
    ASSERT_FALSE(self->piSpriteList.empty());
    for (int twice = 0; twice < 2; ++twice) {  // a first touch picks a tile, a second discards it
        for (PiSprite* tile : self->piSpriteList) {
            // The panel's close button lies over the right of the hand; those tiles are its.
            if (!settings->closeButton()->hitTest(centreOf(tile))) app().tap(centreOf(tile));
        }
    }
    frame();
    EXPECT_EQ(self->data.piList.size(), held);
    EXPECT_EQ(matchScene->panels().top(), settings);

    hostCalls.clear();
    app().tap(centreOf(settings->retryButton()));
    frame();
    // The match asks before it is given up.
    EXPECT_EQ(app().currentScene(), matchScene);
    ASSERT_NE(settings->confirmPanel(), nullptr);
    EXPECT_EQ(matchScene->panels().top(), settings->confirmPanel());
    app().tap(centreOf(settings->confirmPanel()->yesButton()));
    frame();
    EXPECT_NE(app().currentScene(), matchScene);
    EXPECT_NE(dynamic_cast<Title*>(app().currentScene()->getChildren().front()), nullptr);
    EXPECT_EQ(hostCalls, Log{"sendEvent Button,TapButton,Retry"});
    EXPECT_EQ(store.getInteger("total_point", -7), totalPoint) << "the abandoned match is not recorded";
    EXPECT_EQ(store.getInteger("play_count_for_analytics", -7), playCount);
    GameManager* table = GameManager::getInstance();
    EXPECT_EQ(table->stageNumber, 1);
    EXPECT_EQ(table->allScore.self.score, 25000);
    EXPECT_EQ(handBefore, 1);
    for (int i = 0; i < 300; ++i) frame();  // nothing of the abandoned match runs on
    EXPECT_NE(dynamic_cast<Title*>(app().currentScene()->getChildren().front()), nullptr);
}

TEST_F(MatchPanels, TheCentrePanelsListButtonOpensTheYakuListAndItsCloseReturnsToTheTable) {
    app().tap(centreOf(game->gameInfoLayer->listButton()));
    frame();
    Scene* matchScene = app().currentScene();
    auto* list = dynamic_cast<RoleListLayer*>(matchScene->panels().top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getName(), "role_list_layer");
    ASSERT_TRUE(list->webView() != nullptr);
    app().tap(centreOf(list->closeButton()));
    frame();
    EXPECT_EQ(matchScene->panels().size(), 0u);
    app().tap(centreOf(game->gameInfoLayer->listButton()));  // and again: the match forgot the old one
    frame();
    EXPECT_NE(dynamic_cast<RoleListLayer*>(matchScene->panels().top()), nullptr);

    // Escape closes it as its button does, so the match can open it once more.
    Desktop::installKeys(app());
    app().keyPressed(Key::Escape);
    frame();
    EXPECT_EQ(matchScene->panels().size(), 0u);
    app().tap(centreOf(game->gameInfoLayer->listButton()));
    frame();
    EXPECT_NE(dynamic_cast<RoleListLayer*>(matchScene->panels().top()), nullptr);
    app().keyPressed(Key::Escape);
    frame();

    // The header's standings close with Escape too, and open again from the header.
    for (int i = 0; i < 2; ++i) {
        app().tap(centreOf(dynamic_cast<HeaderLayer*>(game->headerLayer)->scoreButton()));
        frame();
        ASSERT_NE(dynamic_cast<ScoreLayer*>(matchScene->panels().top()), nullptr) << i;
        app().keyPressed(Key::Escape);
        frame();
        EXPECT_EQ(matchScene->panels().size(), 0u) << i;
    }
    // A score screen the match waits on stays for its own button.
    auto* change = ScoreLayer::create(Structs::ScoreFluctuation{}, [] {});
    matchScene->panels().push(change, Game::kOverlayLevel, engine::Veil::Clear);
    frame();
    app().keyPressed(Key::Escape);
    frame();
    EXPECT_EQ(matchScene->panels().top(), change);
    matchScene->panels().pop(change);
    frame();
    EXPECT_EQ(matchScene->panels().size(), 0u);
    app().setKeyHandler({});
}

}  // namespace
