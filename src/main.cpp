// The mahjong executable: the game in a window, or seeded matches played by themselves.
//   mahjong                                   play: the splash, the title, matches
//   mahjong --simulate N --seed S [--log DIR]  N matches, offscreen, as fast as possible
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "engine/App.h"
#include "shell/AppDelegate.h"
#include "shell/Desktop.h"
#include "shell/GameScreens.h"
#include "shell/StartUp.h"
#include "simulation/Simulation.h"
#ifdef __EMSCRIPTEN__
#include "shell/Web.h"
#endif

namespace {

int usage() {
    std::fprintf(stderr, "usage: mahjong [--simulate N --seed S [--log DIR]]\n");
    return 2;
}

bool parseNumber(const char* text, long long low, long long high, long long* out) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

int play() {
    engine::DisplayDef window = engine::DisplayDef::fromEnvironment();
    window.title = kGameName;
#ifdef __EMSCRIPTEN__
    Web::installHost();
#else
    Desktop::installHost();
#endif
    Shell::installGameScreens();
    AppDelegate app(window);
    Desktop::installKeys(engine::App::shared());
    return app.run();
}

int simulate(const simulation::Options& options) {
    // Its own data folder: a simulation never touches the player's records.
    std::error_code ec;
    // In memory where the system offers it: the store commits every value to disk.
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path(ec);
    const std::filesystem::path data = base / ("mahjong-simulation-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(data, ec);
    if (ec) {
        std::fprintf(stderr, "mahjong: cannot make a data folder for the simulation: %s\n", ec.message().c_str());
        return 1;
    }
    setenv("MAHJONG_DATA_DIR", data.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::DisplayDef display;
    display.headless = true;
    engine::App& app = engine::App::shared();
    int code = 1;
    if (app.init(display)) {
        StartUp::applyStartUpSettings(app);
        app.setDrawingEnabled(false);
        const simulation::Summary summary = simulation::run(options);
        std::fputs(simulation::format(summary).c_str(), stdout);
        code = summary.failure.empty() ? 0 : 1;
        app.shutdown();
    }
    std::filesystem::remove_all(data, ec);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return play();
    simulation::Options options;
    bool simulateGiven = false, seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: mahjong [--simulate N --seed S [--log DIR]]\n"
                        "  with no argument: the game in a window\n"
                        "  --simulate N --seed S: N whole matches played headless, the invariants checked\n"
                        "  --log DIR: one tenhou.net/6 log per simulated match in DIR\n");
            return 0;
        }
        if (arg == "--simulate") {
            if (!parseNumber(value, 1, 1000000, &number)) {
                std::fprintf(stderr, "mahjong: --simulate needs a number of matches from 1 to 1000000\n");
                return 2;
            }
            options.matches = static_cast<int>(number);
            simulateGiven = true;
        } else if (arg == "--seed") {
            if (!parseNumber(value, 0, 4294967295LL, &number)) {
                std::fprintf(stderr, "mahjong: --seed needs a whole number from 0 to 4294967295\n");
                return 2;
            }
            options.seed = static_cast<std::uint32_t>(number);
            seedGiven = true;
        } else if (arg == "--log") {
            if (value == nullptr || *value == '\0') {
                std::fprintf(stderr, "mahjong: --log needs a folder\n");
                return 2;
            }
            options.logFolder = std::filesystem::path(value);
        } else {
            std::fprintf(stderr, "mahjong: unknown argument \"%s\"\n", arg.c_str());
            return usage();
        }
        ++i;
    }
    if (!simulateGiven || !seedGiven) return usage();
    return simulate(options);
}
