// A match the game was killed in, taken up again from the title's kept match: it ends as
// the uninterrupted match ends, and the play records count every hand, call, yaku and
// the match itself once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/layer/EngineFixture.h"
#include "match/Game.h"
#include "model/MatchSave.h"
#include "screens/HistoryManager.h"
#include "services/Random.h"
#include "services/SettingsStore.h"
#include "shell/GameScreens.h"
#include "shell/StartUp.h"
#include "simulation/Simulation.h"
#include "support/RecordingHost.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

namespace fs = std::filesystem;

class ContinuedMatch : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(StartUp::applyResourceSettings(), 4);
        host::setBackend(std::make_unique<testing_support::RecordingHost>(&hostCalls));
        app().setDrawingEnabled(false);
        // Made before the matches' source goes in: making it deals a wall of its own.
        GameManager::getInstance();
    }
    void TearDown() override {
        app().setDrawingEnabled(true);
        HistoryManager::keepRecordsOf(nullptr);
        HistoryManager::setStore(nullptr);
        services::setRandomSource(nullptr);
        host::setBackend(nullptr);
        EngineTest::TearDown();
    }

    Game* game() {
        engine::Scene* s = app().currentScene();
        return s == nullptr || s->getChildren().empty() ? nullptr : dynamic_cast<Game*>(s->getChildren().front());
    }
    /// Plays the running match as the autoplayer does, for at most `steps` steps of
    /// 0.5 s (all of it when negative); true when the match has been left.
    bool play(int steps) {
        for (int i = 0; steps < 0 || i < steps; ++i) {
            Game* match = game();
            if (match == nullptr) return true;
            app().step(0.5f);
            if (Game* still = game()) simulation::autoplay(*still);
            if (i > 20000) return false;
        }
        return game() == nullptr;
    }
    /// Every play record, in one list.
    static std::vector<int> records(services::SettingsStore& store) {
        std::vector<int> values;
        for (const std::string& key : HistoryManager::recordKeys()) values.push_back(store.getInteger(key, -1));
        return values;
    }

    std::vector<std::string> hostCalls;
    static constexpr std::uint32_t kSeed = 24;
};

TEST_F(ContinuedMatch, KilledAtAnyMomentAndContinuedItCountsEveryRecordOnce) {
    testing_support::TempDir folders(testing_support::TempDir::Where::Memory);
    std::vector<int> whole;
    std::vector<int> killedAfter;  // the steps a kill comes after
    int steps = 0;
    {
        services::SettingsStore store(folders.path() / "whole" / "settings.db");
        HistoryManager::setStore(&store);
        services::setRandomSource(std::make_unique<services::SeededRandom>(kSeed));
        app().switchScene(Shell::makeMatchScene());
        while (game() != nullptr && steps < 20000) {
            play(1);
            ++steps;
            // A win's result screen or the call panel up: it comes up again when the match
            // is taken up, and must not write its records again.
            if (Game* match = game(); match != nullptr && (match->resultLayer != nullptr || match->squealPanel() != nullptr)) {
                killedAfter.push_back(steps);
            }
        }
        ASSERT_EQ(game(), nullptr) << "the match did not end";
        whole = records(store);
        ASSERT_EQ(store.getInteger(HistoryManager::kPlayCountKey, 0), 1);
        // The seed has the human win and call.
        int yaku = 0;
        for (int r = 0; r < Enums::kRoleCount; ++r) {
            yaku += std::max(0, store.getInteger(HistoryManager::getRoleKeyName(static_cast<Enums::Role>(r)), 0));
        }
        ASSERT_GT(yaku, 0);
        ASSERT_GT(store.getInteger(HistoryManager::kTotalNakiKey, 0), 0);
        EXPECT_FALSE(fs::exists(folders.path() / "whole" / model::kMatchSaveName)) << "a finished match is not kept";
    }

    std::mt19937 moments(kSeed);
    for (int more = 0; more < 6; ++more) killedAfter.push_back(std::uniform_int_distribution<int>(1, steps - 2)(moments));
    for (std::size_t kill = 0; kill < killedAfter.size(); ++kill) {
        const int at = killedAfter[kill];
        SCOPED_TRACE("killed after step " + std::to_string(at));
        const fs::path played = folders.path() / ("played-" + std::to_string(kill));
        const fs::path left = folders.path() / ("left-" + std::to_string(kill));
        {
            services::SettingsStore store(played / "settings.db");
            HistoryManager::setStore(&store);
            services::setRandomSource(std::make_unique<services::SeededRandom>(kSeed));
            app().switchScene(Shell::makeMatchScene());
            ASSERT_FALSE(play(at));
            // The phone sends the game to the background, where it is killed: what is on
            // disk then is all that is left.
            app().enterBackground();
            store.flush();
            fs::copy(played, left, fs::copy_options::recursive);
            app().enterForeground();
            app().switchScene(engine::Scene::create());
            app().step(0.5f);
        }
        services::SettingsStore store(left / "settings.db");
        HistoryManager::setStore(&store);
        std::optional<model::SavedMatch> kept = Shell::keptMatch();
        ASSERT_TRUE(kept);
        app().switchScene(Shell::makeMatchScene(std::move(kept)));
        ASSERT_TRUE(play(-1));
        EXPECT_EQ(records(store), whole);
        EXPECT_FALSE(fs::exists(left / model::kMatchSaveName));
    }
}

}  // namespace
