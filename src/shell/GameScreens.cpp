#include "shell/GameScreens.h"

#include <filesystem>

#include "engine/App.h"
#include "engine/Panels.h"
#include "match/Game.h"
#include "match/GameScreens.h"
#include "match/ReplayLayer.h"
#include "records/Structs.h"
#include "screens/HeaderLayer.h"
#include "screens/HistoryLayer.h"
#include "screens/RoleListLayer.h"
#include "screens/ScoreLayer.h"
#include "screens/SettingLayer.h"
#include "shell/Shell.h"
#include "table/GameInfoLayer.h"

namespace Shell {
namespace {

/// The replay stands over the records screen, which the title shows at this level.
constexpr int kReplayLevel = 10;

engine::Scene* sceneOf(engine::Node* node) {
    for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (auto* scene = dynamic_cast<engine::Scene*>(n)) return scene;
    }
    return nullptr;
}

// The match's own result screens, with the header bar and the yaku list around them.
class ShellScreens final : public MatchScreens {
public:
    ShellScreens() : results_(makeGameScreens([this] { return logPath_ ? logPath_() : std::filesystem::path(); })) {}

    /// Where the final standings say the match's log was saved.
    void setLogPath(std::function<std::filesystem::path()> logPath) { logPath_ = std::move(logPath); }

    engine::Node* createResult(const Structs::PlayerData& winner, std::function<void()> closed) override {
        return results_->createResult(winner, std::move(closed));
    }
    engine::Node* createWinResult(const Structs::PlayerData& winner, bool tsumo, Enums::PlayerPosition from,
                                  int reachSticks, std::function<void()> closed) override {
        return results_->createWinResult(winner, tsumo, from, reachSticks, std::move(closed));
    }
    engine::Node* createScoreChange(const Structs::ScoreFluctuation& change, std::function<void()> closed) override {
        return results_->createScoreChange(change, std::move(closed));
    }
    engine::Node* createDrawBanner(std::function<void()> faded) override {
        return results_->createDrawBanner(std::move(faded));
    }
    engine::Node* createFinalStandings(std::function<void()> closed) override {
        return results_->createFinalStandings(std::move(closed));
    }
    void savePlayCountForAnalytics() override { results_->savePlayCountForAnalytics(); }
    int loadPlayCountForAnalytics() override { return results_->loadPlayCountForAnalytics(); }

    engine::Node* createHeader() override {
        HeaderLayer* header = HeaderLayer::create();
        const engine::NodeRef ref = header->ref();
        header->scoreCallback = [this, ref] { showStandings(ref.get()); };
        header->settingCallback = [ref] {
            engine::Scene* scene = sceneOf(ref.get());
            if (scene == nullptr) return;
            // Retry leaves the match from the panel's button: the scene is replaced once
            // that touch has been handled.
            SettingLayer* settings = SettingLayer::create([] { engine::App::shared().afterDispatch(goToTitle); });
            // The call switch of the settings is the centre panel's: it shows the change.
            settings->aidsChanged = [ref] {
                engine::Scene* in = sceneOf(ref.get());
                if (in == nullptr) return;
                for (engine::Node* child : in->getChildren()) {
                    auto* game = dynamic_cast<Game*>(child);
                    if (game != nullptr && game->gameInfoLayer != nullptr) game->gameInfoLayer->showSquealPictures();
                }
            };
            settings->open(*scene, Game::kOverlayLevel);
        };
        return header;
    }

    engine::Node* createRoleList(std::function<void()> closed) override { return RoleListLayer::create(std::move(closed)); }

private:
    // The header's standings: the score screen as the standings are, closed by its button.
    void showStandings(engine::Node* header) {
        engine::Scene* scene = sceneOf(header);
        if (scene == nullptr || standings_.get() != nullptr) return;
        auto holder = std::make_shared<engine::NodeRef>();
        ScoreLayer* standings = ScoreLayer::create([holder] {
            if (engine::Node* node = holder->get()) node->removeFromParent();
        });
        *holder = standings->ref();
        standings_ = standings->ref();
        standings->setName(kHeaderStandingsName);
        const engine::Size visible = engine::App::shared().visibleSize();
        standings->setPosition(visible.width / 2, visible.height / 2);
        scene->panels().push(standings, Game::kOverlayLevel, engine::Veil::Clear);
    }

    std::function<std::filesystem::path()> logPath_;
    std::unique_ptr<MatchScreens> results_;
    engine::NodeRef standings_;
};

}  // namespace

engine::Scene* makeMatchScene() {
    Game::resetTable();
    auto screens = std::make_shared<ShellScreens>();
    GameDef def;
    def.screens = screens;
    def.cpuLevel = SeatLevel::stored();
    def.leave = [] { engine::App::shared().afterDispatch(goToTitle); };
    engine::Scene* scene = Game::createScene(std::move(def));
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<Game*>(child)) {
            screens->setLogPath([ref = game->ref()] {
                const auto* match = static_cast<const Game*>(ref.get());
                return match != nullptr ? match->savedLogPath() : std::filesystem::path();
            });
        }
    }
    return scene;
}

void installGameScreens() {
    Screens screens;
    screens.match = makeMatchScene;
    screens.records = [] {
        HistoryLayer* records = HistoryLayer::create();
        // A saved match's replay opens over the records, which it goes back to.
        records->openReplay = [ref = records->ref()](const std::filesystem::path& log) {
            engine::Scene* scene = sceneOf(ref.get());
            if (scene == nullptr) return;
            scene->panels().push(ReplayLayer::open(log), kReplayLevel, engine::Veil::Clear);
        };
        return records;
    };
    setScreens(std::move(screens));
}

}  // namespace Shell
