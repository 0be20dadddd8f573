#pragma once

#include <string>

#include "engine/App.h"

/// The application: what the game does when it is launched, when it goes to the
/// background and when it comes back. The engine calls these on its main thread.
class AppDelegate {
public:
    /// output: the window to open when the engine has none yet (or the offscreen output).
    explicit AppDelegate(engine::DisplayDef output);
    /// Shuts the app down when this delegate made its output.
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    /// In this order: the output when there is none yet (8-bit colour and alpha, 24-bit
    /// depth, 8-bit stencil), the 640 × 1136 design area with the show-all fit, the
    /// search paths, the four small-tile sheets (front, right, back, left), the analytics
    /// and remote settings, the 1/60 s frame interval, the splash as the first scene, then
    /// the host's ads, login and sound category. False, with one message, when no output
    /// can be made.
    bool applicationDidFinishLaunching();
    /// The loop has stopped (no frames, updates or actions) and sound has paused: the
    /// hands started since the last return to the foreground go to analytics.
    void applicationDidEnterBackground();
    /// The loop and sound go on: the count of hands starts over and the host logs in again.
    void applicationWillEnterForeground();

    /// Launches and runs the window's loop until it is closed; the exit code.
    int run();

private:
    engine::DisplayDef output_;
    bool ownsOutput_ = false;  // made the output, so shuts it down when it goes
};

/// The game's name, in the window's title bar.
inline constexpr const char* kGameName = "ポコリナ麻雀〜ミルフル対局";
