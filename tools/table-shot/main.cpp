// Builds a table mid-hand with the game's own views and saves a screenshot of it, so the
// table can be looked at without playing to that point:
//   table-shot [PAGE] FILE.png      PAGE: mid-hand (default), melds-1..3, revealed
//   table-shot replay LOG HAND STEP FILE.png
//                                   the replay screen of a saved match log at hand HAND
//                                   (1 the first) after STEP actions (0 as dealt)
// It draws offscreen at the design size (640 × 1136); MAHJONG_HEADLESS_SIZE picks another.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "TableScenes.h"
#include "engine/App.h"
#include "match/ReplayLayer.h"
#include "services/Files.h"

namespace {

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
        std::fprintf(stderr, "\n");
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
    if (page == "replay") {
        ReplayLayer* replay = ReplayLayer::create(replayLog);
        scene->addChild(replay);
        if (!replay->error().empty()) {
            std::fprintf(stderr, "table-shot: the log does not replay: %s\n", replay->error().c_str());
        } else if (!replay->goTo(*hand - 1, *step)) {
            const auto& hands = replay->log()->hands;
            if (static_cast<std::size_t>(*hand) > hands.size()) {
                std::fprintf(stderr, "table-shot: the log has %zu hands\n", hands.size());
            } else {
                std::fprintf(stderr, "table-shot: hand %d has steps 0 to %zu\n", *hand,
                             hands[static_cast<std::size_t>(*hand - 1)].actions.size());
            }
            app.shutdown();
            return 2;
        }
    } else if (!TableScenes::build(scene, page, table)) {
        std::fprintf(stderr, "table-shot: no page \"%s\"\n", page.c_str());
        app.shutdown();
        return 2;
    }
    app.stepFrames(2);
    const bool ok = app.saveScreenshot(file);
    std::printf("%s: %s\n", file.c_str(), ok ? "written" : "could not be written");
    app.shutdown();
    return ok ? 0 : 1;
}
