#include "shell/GameScreens.h"

#include "engine/App.h"
#include "engine/Panels.h"
#include "match/Game.h"
#include "records/Structs.h"
#include "screens/HeaderLayer.h"
#include "screens/HistoryLayer.h"
#include "screens/LastResultLayer.h"
#include "screens/ResultLayer.h"
#include "screens/RoleListLayer.h"
#include "screens/RyuKyokuLayer.h"
#include "screens/ScoreLayer.h"
#include "screens/SettingLayer.h"
#include "shell/Shell.h"

namespace Shell {
namespace {

engine::Scene* sceneOf(engine::Node* node) {
    for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (auto* scene = dynamic_cast<engine::Scene*>(n)) return scene;
    }
    return nullptr;
}

class GameScreens final : public MatchScreens {
public:
    engine::Node* createResult(const Structs::PlayerData& winner, std::function<void()> closed) override {
        return ResultLayer::create(winner, std::move(closed));
    }
    engine::Node* createScoreChange(const Structs::ScoreFluctuation& change, std::function<void()> closed) override {
        return ScoreLayer::create(change, std::move(closed));
    }
    engine::Node* createDrawBanner(std::function<void()> faded) override {
        RyuKyokuLayer* banner = RyuKyokuLayer::create(false);
        banner->startFade(std::move(faded));
        return banner;
    }
    engine::Node* createFinalStandings(std::function<void()> closed) override {
        return LastResultLayer::create(std::move(closed));
    }

    engine::Node* createHeader() override {
        HeaderLayer* header = HeaderLayer::create();
        const engine::NodeRef ref = header->ref();
        header->scoreCallback = [this, ref] { showStandings(ref.get()); };
        header->settingCallback = [ref] {
            engine::Scene* scene = sceneOf(ref.get());
            if (scene == nullptr) return;
            // Retry leaves the match from the panel's button: the scene is replaced once
            // that touch has been handled.
            SettingLayer::create([] { engine::App::shared().afterDispatch(goToTitle); })
                ->open(*scene, Game::kOverlayLevel);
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
        const engine::Size visible = engine::App::shared().visibleSize();
        standings->setPosition(visible.width / 2, visible.height / 2);
        scene->panels().push(standings, Game::kOverlayLevel, engine::Veil::Clear);
    }

    engine::NodeRef standings_;
};

}  // namespace

std::shared_ptr<MatchScreens> makeGameScreens() { return std::make_shared<GameScreens>(); }

engine::Scene* makeMatchScene() {
    Game::resetTable();
    GameDef def;
    def.screens = makeGameScreens();
    def.leave = [] { engine::App::shared().afterDispatch(goToTitle); };
    return Game::createScene(std::move(def));
}

void installGameScreens() {
    Screens screens;
    screens.match = makeMatchScene;
    screens.records = [] { return HistoryLayer::create(); };
    setScreens(std::move(screens));
}

}  // namespace Shell
