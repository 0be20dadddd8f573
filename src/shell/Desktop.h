#pragma once

#include <string>

namespace engine {
class App;
}

/// What the desktop window adds to the game.
namespace Desktop {

/// Escape closes the top panel of the running scene when it is one a player may close
/// at any time (settings, rules, yaku list, records; not a result screen, which waits
/// for its button); F11 switches between full screen and the window.
void installKeys(engine::App& app);

/// The host the game's ads, analytics and sharing reach on the desktop: no host
/// activity, and sharing copies the share text to the clipboard with a short notice.
void installHost();

/// A short notice near the bottom of the running scene: it fades in, stays about two
/// seconds and goes. A new notice replaces one still shown.
void showNotice(const std::string& text);

/// The notice shown when the share text has been copied.
inline constexpr const char* kCopiedNotice = "共有する文をコピーしました";
/// The name the notice is found by in the running scene.
inline constexpr const char* kNoticeName = "desktop_notice";

}  // namespace Desktop
