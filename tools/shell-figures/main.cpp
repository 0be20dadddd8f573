// shell-figures: the game's launch and a whole match as a player meets them, measured.
// It launches the game as mahjong does (the window, or offscreen with
// MAHJONG_HEADLESS=1), runs the real frame loop until the title shows, presses start,
// then lets the match autoplayer play the human's seat (frames stepped as fast as they
// draw) until the match has ended and the title is back. It prints the time from the
// start of the process to the title, and the resident memory then and after the match.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <typeinfo>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/App.h"
#include "engine/Panels.h"
#include "match/Game.h"
#include "screens/LastResultLayer.h"
#include "screens/ResultLayer.h"
#include "screens/ScoreLayer.h"
#include "shell/AppDelegate.h"
#include "shell/Desktop.h"
#include "shell/GameScreens.h"
#include "shell/Title.h"
#include "simulation/Simulation.h"
#include "table_state/GameManager.h"

namespace {

// "VmRSS" or "VmHWM" of this process, in MB.
double memoryMb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return 0;
}

template <class T>
T* running() {
    engine::Scene* scene = engine::App::shared().currentScene();
    if (scene == nullptr || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

// The window's events; a closed window or a kill ends the run.
void pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) std::exit(2);
    }
}

// The result screens' own buttons, which the match autoplayer does not know by name.
bool pressScreenButton(engine::Node* top) {
    engine::Node* button = nullptr;
    if (auto* result = dynamic_cast<ResultLayer*>(top)) button = result->getNextButton();
    if (auto* score = dynamic_cast<ScoreLayer*>(top)) button = score->getCloseButton();
    if (auto* last = dynamic_cast<LastResultLayer*>(top)) button = last->getTitleButton();
    if (button == nullptr || !button->isVisibleInTree()) return false;
    engine::App::shared().tap(button->getParent()->nodeToWorld(button->getPosition()));
    return true;
}

}  // namespace

int main() {
    const auto start = std::chrono::steady_clock::now();
    engine::DisplayDef window = engine::DisplayDef::fromEnvironment();
    window.title = kGameName;
    Desktop::installHost();
    Shell::installGameScreens();
    AppDelegate delegate(window);
    if (!delegate.applicationDidFinishLaunching()) return 1;
    engine::App& app = engine::App::shared();

    // The real loop's pace: each frame steps the time that has passed, then waits out the
    // rest of the frame interval.
    auto last = std::chrono::steady_clock::now();
    while (running<Title>() == nullptr) {
        const auto frameStart = std::chrono::steady_clock::now();
        pumpEvents();
        app.step(std::min(0.25f, std::chrono::duration<float>(frameStart - last).count()));
        last = frameStart;
        const float spent = std::chrono::duration<float>(std::chrono::steady_clock::now() - frameStart).count();
        const float wait = app.getFrameInterval() - spent;
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
            std::fprintf(stderr, "shell-figures: no title after 20 s\n");
            return 1;
        }
    }
    const double toTitle = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double atTitle = memoryMb("VmRSS");

    // SHELL_FIGURES_MATCHES (default 1) matches in a row, each from the title's start.
    const char* matchesText = std::getenv("SHELL_FIGURES_MATCHES");
    const int matches = matchesText != nullptr ? std::max(1, std::atoi(matchesText)) : 1;
    for (int match = 1; match <= matches; ++match) {
        running<Title>()->start();
        int frames = 0, hands = 0, lastHand = 0;
        while (frames < 2000000) {
            Game* game = running<Game>();
            if (game == nullptr) break;  // the match has led back to the title
            if (game->handNumber() != lastHand) {
                lastHand = game->handNumber();
                ++hands;
            }
            if (frames % 6 == 0 && !pressScreenButton(app.currentScene()->panels().top())) {
                simulation::autoplay(*game);
            }
            pumpEvents();
            app.step(1.0f / 60.0f);
            ++frames;
        }
        if (running<Title>() == nullptr) {
            std::fprintf(stderr, "shell-figures: match %d did not end\n", match);
            return 1;
        }
        for (int i = 0; i < 60; ++i) app.step(1.0f / 60.0f);
        if (match == 1) {
            std::printf("launch to title %.3f s; resident %.1f MB at the title, %.1f MB after a match of %d hands\n",
                        toTitle, atTitle, memoryMb("VmRSS"), hands);
        } else {
            std::printf("after match %d (%d hands): resident %.1f MB\n", match, hands, memoryMb("VmRSS"));
        }
    }
    std::printf("peak %.1f MB\n", memoryMb("VmHWM"));
    return 0;
}
