// Builds a table mid-hand with the game's own views and saves a screenshot of it, so the
// table can be looked at without playing to that point:
//   table-shot [PAGE] FILE.png      PAGE: mid-hand (default), melds-1..3, revealed, waits,
//                                   waiting, final-standings
//   table-shot replay LOG HAND STEP FILE.png
//                                   the replay screen of a saved match log at hand HAND
//                                   (1 the first) after STEP actions (0 as dealt); a
//                                   STEP past the hand's last shows the screens after
//                                   its result (a second winner's, the final standings)
// It draws offscreen at the design size (640 × 1136); MAHJONG_HEADLESS_SIZE picks another.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "TableScenes.h"
#include "engine/App.h"
#include "engine/Panels.h"
#include "match/ReplayLayer.h"
#include "screens/HistoryManager.h"
#include "screens/LastResultLayer.h"
#include "screens/ResultLayer.h"
#include "screens/ScoreLayer.h"
#include "services/Files.h"
#include "services/SettingsStore.h"
#include "table_state/GameManager.h"

namespace {

// The final standings over a table: two seats on equal points share their place. The
// screen writes the match to the play records, so it writes them to a store of its own
// in a fresh folder, never the player's.
bool buildFinalStandings(engine::Scene* scene, std::unique_ptr<services::SettingsStore>& records,
                         std::filesystem::path& folder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "table-shot-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    folder = pattern;
    records = std::make_unique<services::SettingsStore>(folder / "records.db");
    HistoryManager::setStore(records.get());
    TableScenes::Table table;
    if (!TableScenes::build(scene, "mid-hand", table)) return false;
    GameManager* state = GameManager::getInstance();
    const int points[] = {32100, 13500, 40900, 13500};  // by seat
    for (std::size_t i = 0; i < 4; ++i) state->allScore.at(static_cast<Enums::PlayerPosition>(i)).score = points[i];
    state->allScore.setRank();
    const std::filesystem::path log = folder / "2027-01-02T03-00-00-0001.json";  // for the 牌譜 button
    if (std::FILE* f = std::fopen(log.c_str(), "w")) {
        std::fputs("{}", f);
        std::fclose(f);
    }
    LastResultLayer* standings = LastResultLayer::create([] {}, log);
    // As the match shows it: a modal panel on the scene's stack, dimming itself.
    scene->panels().push(standings, 10, engine::Veil::Clear);
    return true;
}

/// The final standings' own records and their folder go once the picture is taken.
void removeRecords(std::unique_ptr<services::SettingsStore>& records, const std::filesystem::path& folder) {
    HistoryManager::setStore(nullptr);
    records.reset();
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

/// A whole number of the command line, or nullopt.
std::optional<int> numberOf(const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > 100000) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
    std::string page = "mid-hand";
    std::string file;
    std::string replayLog;
    std::optional<int> hand, step;
    if (argc == 6 && std::string(argv[1]) == "replay") {
        page = "replay";
        std::string error;
        const auto text = services::readWholeFile(argv[2], &error, {"match log", std::uintmax_t{8} << 20});
        if (!text) {
            std::fprintf(stderr, "table-shot: %s\n", error.c_str());
            return 1;
        }
        replayLog = *text;
        hand = numberOf(argv[3]);
        step = numberOf(argv[4]);
        if (!hand || *hand < 1 || !step) {
            std::fprintf(stderr, "table-shot: HAND is a hand of the log from 1, STEP an action count from 0\n");
            return 2;
        }
        file = argv[5];
    } else if (argc == 2) {
        file = argv[1];
    } else if (argc == 3) {
        page = argv[1];
        file = argv[2];
    } else {
        std::fprintf(stderr, "usage: table-shot [PAGE] FILE.png\n       table-shot replay LOG HAND STEP FILE.png\npages:");
        for (const std::string& name : TableScenes::pageNames()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, " final-standings\n");
        return 2;
    }
    setenv("MAHJONG_HEADLESS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::App& app = engine::App::shared();
    if (!app.init(engine::DisplayDef::fromEnvironment())) return 1;
    app.setDesignResolution({640, 1136}, engine::FitPolicy::ShowAll);
    if (TableScenes::loadResources() != 4) std::fprintf(stderr, "table-shot: a small-tile sheet is missing\n");
    engine::Scene* scene = engine::Scene::create();
    app.runFirstScene(scene);
    TableScenes::Table table;
    std::unique_ptr<services::SettingsStore> records;
    std::filesystem::path folder;
    ReplayLayer* replay = nullptr;
    if (page == "replay") {
        replay = ReplayLayer::create(replayLog);
        scene->addChild(replay);
        if (!replay->error().empty()) {
            std::fprintf(stderr, "table-shot: the log does not replay: %s\n", replay->error().c_str());
        } else if (const auto& hands = replay->log()->hands;
                   !replay->goTo(*hand - 1, static_cast<std::size_t>(*hand) <= hands.size()
                                                ? std::min<int>(*step, static_cast<int>(hands[static_cast<std::size_t>(*hand - 1)].actions.size()))
                                                : *step)) {
            if (static_cast<std::size_t>(*hand) > hands.size()) {
                std::fprintf(stderr, "table-shot: the log has %zu hands\n", hands.size());
            } else {
                std::fprintf(stderr, "table-shot: hand %d has steps 0 to %zu\n", *hand,
                             hands[static_cast<std::size_t>(*hand - 1)].actions.size());
            }
            app.shutdown();
            return 2;
        } else {
            // Past the hand's last step: each step more goes on from the result shown, as
            // its own button does.
            for (int k = static_cast<int>(hands[static_cast<std::size_t>(*hand - 1)].actions.size()); k < *step; ++k) {
                app.stepFrames(40);
                if (auto* win = dynamic_cast<ResultLayer*>(replay->result())) {
                    win->close();
                } else if (auto* draw = dynamic_cast<ScoreLayer*>(replay->result()); draw && draw->closeCallback) {
                    draw->closeCallback();
                } else {
                    break;  // nothing more follows (the final standings, or the next hand's start)
                }
                app.stepFrames(2);
            }
        }
    } else if (!(page == "final-standings" ? buildFinalStandings(scene, records, folder)
                                           : TableScenes::build(scene, page, table))) {
        std::fprintf(stderr, "table-shot: no page \"%s\"\n", page.c_str());
        app.shutdown();
        removeRecords(records, folder);
        return 2;
    }
    const bool standings = page == "final-standings" || (page == "replay" && replay != nullptr &&
                                                          dynamic_cast<LastResultLayer*>(replay->result()) != nullptr);
    app.stepFrames(standings ? 90 : 2);  // the standings fade in
    const bool ok = app.saveScreenshot(file);
    std::printf("%s: %s\n", file.c_str(), ok ? "written" : "could not be written");
    app.shutdown();
    removeRecords(records, folder);
    return ok ? 0 : 1;
}
