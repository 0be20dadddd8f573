// The mahjong executable: the game in a window, or seeded matches played by themselves.
//   mahjong                                   play: the splash, the title, matches
//   mahjong --simulate N --seed S [--rules-only] [--log DIR] [--data DIR [--resume]]
//           [--cpu-level easy|strong] [--human-policy easy|strong]
//                                             N matches, offscreen, as fast as possible
//   mahjong --arena --policies A,B,C,D --deals N --seed S [--rules-only]
//                                             N deals, each played four times, the
//                                             policies moved one seat each time
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/App.h"
#include "shell/AppDelegate.h"
#include "shell/Desktop.h"
#include "shell/GameScreens.h"
#include "shell/StartUp.h"
#include "seat/SeatLevel.h"
#include "simulation/Arena.h"
#include "simulation/DataFolder.h"
#include "simulation/Simulation.h"
#ifdef __EMSCRIPTEN__
#include "shell/Web.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: mahjong [--simulate N --seed S [--rules-only] [--log DIR] [--data DIR [--resume]]\n"
    "               [--cpu-level easy|strong] [--human-policy easy|strong]]\n"
    "       mahjong --arena --policies A,B,C,D --deals N --seed S [--rules-only]\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool parseNumber(const char* text, long long low, long long high, long long* out) {
    // Digits only: no sign, no spaces, nothing after.
    if (text == nullptr || *text == '\0' || std::strlen(text) > 18) return false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < low || value > high) return false;
    *out = value;
    return true;
}

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

/// A hang-up, an interrupt and a termination all end the run between two steps, so the
/// data folder goes with it.
void catchStopSignals() {
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);  // SDL's own would only queue a quit event
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int play() {
    if (const std::string where = StartUp::settleDataHome(); !where.empty()) {
        std::fprintf(stderr, "mahjong: %s\n", where.c_str());
    }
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

/// Runs body in a data folder of its own, so a simulation never touches the player's
/// records; a hang-up, an interrupt or a termination ends it between two steps, and the
/// folder goes with it. named: the folder the caller named instead (made when missing,
/// kept after the run).
int inOwnDataFolder(const std::function<int()>& body, const std::optional<std::filesystem::path>& named = {}) {
    catchStopSignals();
    std::string error;
    std::optional<std::filesystem::path> data = named;
    if (data) {
        std::error_code ec;
        std::filesystem::create_directories(*data, ec);
        if (ec || !std::filesystem::is_directory(*data, ec)) {
            std::fprintf(stderr, "mahjong: cannot make the data folder %s: %s\n", data->c_str(),
                         ec ? ec.message().c_str() : "it is not a folder");
            return 1;
        }
    } else {
        data = simulation::makeDataFolder(simulation::dataFolderBase(), &error);
    }
    if (!data) {
        std::fprintf(stderr, "mahjong: %s\n", error.c_str());
        return 1;
    }
    setenv("MAHJONG_DATA_DIR", data->c_str(), 1);
    const int code = body();
    std::error_code ec;
    if (!named) std::filesystem::remove_all(*data, ec);
    if (const int signal = stopSignal; signal != 0) {
        // Ended as the signal would have ended it, once the folder is gone.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return code;
}

/// 1 when standard output could not take what was printed, saying so; else code.
int flushed(int code, const char* what) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "mahjong: cannot write the %s: %s\n", what, std::strerror(errno));
        return 1;
    }
    return code;
}

/// The engine's app running headless (no window, no sound, nothing drawn) around run;
/// false when it cannot start.
bool headless(const std::function<void()>& run) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::DisplayDef display;
    display.headless = true;
    engine::App& app = engine::App::shared();
    if (!app.init(display)) return false;
    StartUp::applyStartUpSettings(app);
    app.setDrawingEnabled(false);
    run();
    app.shutdown();
    return true;
}

/// dataFolder: the folder the caller named (kept after the run, the saved match in it),
/// or nullopt for one of the run's own, removed at its end.
int simulate(simulation::Options options, bool rulesOnly, const std::optional<std::filesystem::path>& dataFolder) {
    if (rulesOnly && dataFolder) options.saveFolder = *dataFolder;
    return inOwnDataFolder([&] {
        options.stopRequested = [] { return stopSignal != 0; };
        std::optional<simulation::Summary> summary;
        if (rulesOnly) {
            summary = simulation::runRulesOnly(options);
        } else {
            headless([&] { summary = simulation::run(options); });
        }
        if (!summary) return 1;
        std::fputs(simulation::format(*summary).c_str(), stdout);
        int code = summary->failure.empty() ? 0 : 1;
        if (!summary->logError.empty()) {
            std::fprintf(stderr, "mahjong: the match logs were not written: %s\n", summary->logError.c_str());
            code = 1;
        }
        if (!summary->saveError.empty()) {
            std::fprintf(stderr, "mahjong: the match could not be saved: %s\n", summary->saveError.c_str());
            code = 1;
        }
        return flushed(code, "summary");
    }, dataFolder);
}

int arena(simulation::ArenaOptions options, bool rulesOnly) {
    return inOwnDataFolder([&] {
        options.stopRequested = [] { return stopSignal != 0; };
        std::optional<simulation::ArenaResult> result;
        if (rulesOnly) {
            result = simulation::runArena(options);
        } else {
            // Through the match scene and its views, the human's seat by its autoplayer.
            options.playMatch = simulation::playArenaMatchWithViews;
            if (!headless([&] { result = simulation::runArena(options); })) return 1;
        }
        std::fputs(simulation::format(*result).c_str(), stdout);
        return flushed(result->failure.empty() ? 0 : 1, "arena's figures");
    });
}

/// The four policies of a comma-separated list, each a computer level; "" when they are,
/// else what is wrong.
std::string parsePolicies(const char* text, std::array<std::string, 4>* out) {
    if (text == nullptr) return "--policies needs four levels, such as strong,easy,easy,easy";
    std::vector<std::string> names;
    std::string name;
    for (const char* c = text;; ++c) {
        if (*c == ',' || *c == '\0') {
            names.push_back(name);
            name.clear();
            if (*c == '\0') break;
        } else {
            name += *c;
        }
    }
    if (names.size() != 4) return "--policies needs four levels, such as strong,easy,easy,easy";
    for (std::size_t i = 0; i < 4; ++i) {
        if (!SeatLevel::parse(names[i])) return "--policies: no level is named \"" + names[i] + "\" (easy, strong)";
        (*out)[i] = names[i];
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return play();
    simulation::Options options;
    simulation::ArenaOptions arenaOptions;
    bool simulateGiven = false, seedGiven = false, rulesOnly = false;
    bool arenaGiven = false, policiesGiven = false, dealsGiven = false;
    std::optional<std::filesystem::path> dataFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s"
                        "  with no argument: the game in a window\n"
                        "  --simulate N --seed S: N whole matches played headless, the invariants checked\n"
                        "  --rules-only: the simulated matches played on the rules alone, with no views\n"
                        "  --log DIR: one tenhou.net/6 log per simulated match in DIR\n"
                        "  --cpu-level easy|strong: the computer seats' level (easy unless given)\n"
                        "  --human-policy easy|strong: the level of the human seat's autoplayer (the\n"
                        "      computer seats' level unless given)\n"
                        "  --data DIR: the simulation's records in DIR, kept after the run; with --rules-only\n"
                        "    the unfinished match is saved there after every action\n"
                        "  --resume: with --rules-only and --data, continue the match a stopped or killed run\n"
                        "    of the same matches left in DIR, then play the rest\n"
                        "  --arena --policies A,B,C,D --deals N --seed S: the levels A..D (easy, strong)\n"
                        "    measured against each other: each of N deals played as a whole match four times,\n"
                        "    the policies moved one seat each time; through the match scene and its views, or\n"
                        "    with --rules-only on the rules alone\n",
                        kUsage);
            return 0;
        }
        if (arg == "--rules-only" || arg == "--arena") {
            (arg == "--arena" ? arenaGiven : rulesOnly) = true;
            continue;
        }
        if (arg == "--resume") {
            options.resume = true;
            continue;
        }
        if (arg == "--simulate") {
            if (!parseNumber(value, 1, 1000000, &number)) {
                std::fprintf(stderr, "mahjong: --simulate needs a number of matches from 1 to 1000000\n");
                return 2;
            }
            options.matches = static_cast<int>(number);
            simulateGiven = true;
        } else if (arg == "--deals") {
            if (!parseNumber(value, 1, 1000000, &number)) {
                std::fprintf(stderr, "mahjong: --deals needs a number of deals from 1 to 1000000\n");
                return 2;
            }
            arenaOptions.deals = static_cast<int>(number);
            dealsGiven = true;
        } else if (arg == "--policies") {
            if (const std::string wrong = parsePolicies(value, &arenaOptions.policies); !wrong.empty()) {
                std::fprintf(stderr, "mahjong: %s\n", wrong.c_str());
                return 2;
            }
            policiesGiven = true;
        } else if (arg == "--seed") {
            if (!parseNumber(value, 0, 4294967295LL, &number)) {
                std::fprintf(stderr, "mahjong: --seed needs a whole number from 0 to 4294967295\n");
                return 2;
            }
            options.seed = static_cast<std::uint32_t>(number);
            arenaOptions.seed = options.seed;
            seedGiven = true;
        } else if (arg == "--log") {
            if (value == nullptr || *value == '\0') {
                std::fprintf(stderr, "mahjong: --log needs a folder\n");
                return 2;
            }
            options.logFolder = std::filesystem::path(value);
        } else if (arg == "--cpu-level" || arg == "--human-policy") {
            const std::optional<SeatLevel::Level> level = SeatLevel::parse(value != nullptr ? value : "");
            if (!level) {
                std::fprintf(stderr, "mahjong: %s needs easy or strong\n", arg.c_str());
                return 2;
            }
            (arg == "--cpu-level" ? options.cpuLevel : options.humanLevel.emplace()) = *level;
        } else if (arg == "--data") {
            if (value == nullptr || *value == '\0') {
                std::fprintf(stderr, "mahjong: --data needs a folder\n");
                return 2;
            }
            dataFolder = std::filesystem::path(value);
        } else {
            std::fprintf(stderr, "mahjong: unknown argument \"%s\"\n", arg.c_str());
            return usage();
        }
        ++i;
    }
    if (arenaGiven) {
        if (simulateGiven || options.logFolder || dataFolder || options.resume || !policiesGiven || !dealsGiven || !seedGiven) return usage();
        return arena(arenaOptions, rulesOnly);
    }
    if (!simulateGiven || !seedGiven || policiesGiven || dealsGiven) return usage();
    if (options.resume && (!rulesOnly || !dataFolder)) {
        // The views' matches are not saved yet.
        std::fprintf(stderr, "mahjong: --resume needs --rules-only and --data DIR, the data folder of the run it continues\n");
        return 2;
    }
    return simulate(options, rulesOnly, dataFolder);
}
