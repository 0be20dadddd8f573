// Builds a table mid-hand with the game's own views and saves a screenshot of it, so the
// table can be looked at without playing to that point:
//   table-shot [PAGE] FILE.png      PAGE: mid-hand (default), melds-1..3, revealed
// It draws offscreen at the design size (640 × 1136); MAHJONG_HEADLESS_SIZE picks another.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TableScenes.h"
#include "engine/App.h"

int main(int argc, char** argv) {
    std::string page = "mid-hand";
    std::string file;
    if (argc == 2) {
        file = argv[1];
    } else if (argc == 3) {
        page = argv[1];
        file = argv[2];
    } else {
        std::fprintf(stderr, "usage: table-shot [PAGE] FILE.png\npages:");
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
    if (!TableScenes::build(scene, page, table)) {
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
