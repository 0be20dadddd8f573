#include "shell/GameScreens.h"

#include <filesystem>

#include "engine/App.h"
#include "engine/Panels.h"
#include "match/Game.h"
#include "match/GameScreens.h"
#include "match/ReplayLayer.h"
#include "model/MatchModel.h"
#include "records/Structs.h"
#include "screens/HeaderLayer.h"
#include "screens/HistoryLayer.h"
#include "screens/HistoryManager.h"
#include "screens/RoleListLayer.h"
#include "screens/ScoreLayer.h"
#include "screens/SettingLayer.h"
#include "services/Random.h"
#include "shell/Shell.h"
#include "table/GameInfoLayer.h"
#include "table_state/GameManager.h"

namespace Shell {
namespace {

constexpr const char* kGameNote = "game cpu ";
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

std::filesystem::path matchSaveFolder() { return HistoryManager::store().path().parent_path(); }

std::string gameSaveNote(SeatLevel::Level level) { return std::string(kGameNote) + SeatLevel::name(level); }

std::optional<SeatLevel::Level> levelOfGameSave(const std::string& note) {
    if (note.rfind(kGameNote, 0) != 0) return std::nullopt;
    return SeatLevel::parse(std::string_view(note).substr(std::string_view(kGameNote).size()));
}

std::optional<model::SavedMatch> keptMatch() {
    model::MatchSaveFile file(matchSaveFolder());
    model::DecodedSave decoded = file.load();
    if (!decoded.match) return std::nullopt;
    if (!levelOfGameSave(decoded.match->note)) {
        file.setAside("it is not a match of the game (\"" + decoded.match->note.substr(0, 60) + "\")");
        return std::nullopt;
    }
    if (!services::sourceFromState(decoded.match->randomState)) {
        file.setAside("its random state is not one this game writes");
        return std::nullopt;
    }
    // Its hands replayed on the table state the match scene starts from anyway.
    Game::resetTable();
    model::MatchModel replayed(*GameManager::getInstance());
    const std::string fault = model::replay(*decoded.match, replayed);
    const bool over = replayed.waiting() == model::Waiting::MatchOver;
    Game::resetTable();
    if (!fault.empty() || over) {
        file.setAside(!fault.empty() ? fault : "its match is already over");
        return std::nullopt;
    }
    return std::move(decoded.match);
}

engine::Scene* makeMatchScene(std::optional<model::SavedMatch> resume) {
    Game::resetTable();
    auto screens = std::make_shared<ShellScreens>();
    GameDef def;
    def.screens = screens;
    def.cpuLevel = SeatLevel::stored();
    if (resume) def.cpuLevel = levelOfGameSave(resume->note).value_or(def.cpuLevel);
    def.save = std::make_shared<model::MatchSaveFile>(matchSaveFolder());
    def.saveNote = gameSaveNote(def.cpuLevel);
    // The kept match stays until the new one has made its first move.
    def.save->keepPreviousUntilFirstAction(!resume);
    def.resume = std::move(resume);
    // A continued match writes only the records its save is ahead of the store by.
    HistoryManager::keepRecordsOf(def.save);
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
    screens.match = [] { return makeMatchScene(); };
    screens.keptMatch = keptMatch;
    screens.resumedMatch = [](model::SavedMatch saved) { return makeMatchScene(std::move(saved)); };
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
