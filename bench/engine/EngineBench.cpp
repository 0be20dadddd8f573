// One frame of a late-hand table: a full-screen background, about 250 tiles (hands,
// rivers, melds, a few turned sideways) and 40 labels, drawn by the software renderer
// into an offscreen 640 × 1136 surface. The table must stay well inside 16.7 ms.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Action.h"
#include "engine/App.h"
#include "services/Files.h"
#include "engine/Label.h"
#include "services/Log.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;

constexpr Size kDesign{640, 1136};
constexpr float kFrame = 1.0f / 60.0f;
// The labels' font: not in the resources, so the system's Japanese font stands in, as
// it does for the game's.
constexpr const char* kFont = "bench-font.otf";

// A framed picture; inner alpha below 255 makes it see-through like a tile's corners.
std::string picture(const std::filesystem::path& dir, const std::string& name, int w, int h, Uint8 shade,
                    Uint8 innerAlpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, shade, static_cast<Uint8>(255 - shade), 255));
    const SDL_Rect inner{2, 2, w - 4, h - 4};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 250, 250, 240, innerAlpha));
    const std::string path = (dir / name).string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

Scene* busyTable(const std::filesystem::path& dir) {
    const std::string bg = picture(dir, "bg.png", 640, 1136, 40, 255);
    const std::string face = picture(dir, "face.png", 44, 62, 90, 230);
    const std::string small = picture(dir, "small.png", 30, 40, 120, 230);
    const std::string back = picture(dir, "back.png", 26, 38, 200, 230);
    Scene* scene = Scene::create();
    Sprite* table = Sprite::create(bg);
    table->setPosition(320, 568);
    scene->addChild(table);
    int tiles = 0;
    // Four hands of 14.
    for (int i = 0; i < 14; ++i, ++tiles) {
        Sprite* s = Sprite::create(face);
        s->setPosition(30.0f + 44.0f * static_cast<float>(i), 60);
        scene->addChild(s);
    }
    for (int seat = 0; seat < 3; ++seat) {
        for (int i = 0; i < 14; ++i, ++tiles) {
            Sprite* s = Sprite::create(back);
            if (seat == 1) s->setPosition(150.0f + 26.0f * static_cast<float>(i), 1050);
            else s->setPosition(seat == 0 ? 610.0f : 30.0f, 300.0f + 32.0f * static_cast<float>(i));
            scene->addChild(s);
        }
    }
    // Four rivers of 24 and the melds, a few tiles turned for riichi.
    while (tiles < 250) {
        const int k = tiles - 56;
        Sprite* s = Sprite::create(small);
        const int river = k % 4, slot = k / 4;
        s->setPosition(150.0f + 30.0f * static_cast<float>(slot % 6) + 60.0f * static_cast<float>(river % 2),
                       350.0f + 40.0f * static_cast<float>(slot / 6) + 300.0f * static_cast<float>(river / 2));
        if (slot % 11 == 5) s->setRotation(90);
        if (slot == 23) s->setOpacity(127);
        scene->addChild(s);
        ++tiles;
    }
    // Labels: the centre panel, the scores, the header, balloons.
    for (int i = 0; i < 40; ++i) {
        Label* l = Label::createWithFont(services::format("残り%d  %d点", 70 - i, 25000 + 100 * i), kFont, 24);
        l->setPosition(120.0f + 100.0f * static_cast<float>(i % 5), 500.0f + 30.0f * static_cast<float>(i / 5));
        scene->addChild(l);
    }
    // The latest discard blinks.
    scene->getChildren().back()->run(
        RepeatForever::create(Sequence::create(FadeTo::create(0.25f, 127), FadeTo::create(0.25f, 255))));
    return scene;
}

void BusyTableFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A folder of this process's own: two runs at once must not remove each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("mahjong-engine-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    App& app = App::shared();
    DisplayDef def;
    def.headless = true;
    def.width = static_cast<int>(state.range(0));
    def.height = static_cast<int>(state.range(1));
    app.setDesignResolution(kDesign, FitPolicy::ShowAll);
    if (!app.init(def)) {
        state.SkipWithError("no renderer");
        return;
    }
    services::Files::shared().setFallbacks(kFont, systemFontCandidates());
    app.runFirstScene(busyTable(dir));
    app.step(kFrame);  // first frame makes the textures
    for (auto _ : state) app.step(kFrame);
    state.counters["nodes"] = static_cast<double>(app.currentScene()->getChildrenCount());
    app.shutdown();
    std::filesystem::remove_all(dir);
}

}  // namespace

// The design size, a common phone's 720 × 1280, and a dense phone's 1280 × 2272 (pictures
// and text at 2x).
BENCHMARK(BusyTableFrame)->Args({640, 1136})->Args({720, 1280})->Args({1280, 2272})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
