#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "table/TableLayout.h"

namespace engine {
class App;
}  // namespace engine
namespace services {
class Files;
}  // namespace services

/// The game's start-up settings: its design area and frame interval, the resource
/// folders it searches, its font and the sheets it loads before the first scene.
namespace StartUp {

/// The portrait design area every position of the game is given in.
inline constexpr engine::Size kDesignResolution{640, 1136};
inline constexpr float kFrameInterval = 1.0f / 60.0f;
/// The font the game's labels name (the table's font). It is not shipped; Noto Sans
/// CJK JP stands in.
inline constexpr const char* kGameFontName = TableLayout::kFontFile;

/// The small-tile sheets loaded at start-up, in loading order (front, right, back, left).
const std::vector<std::string>& startUpSpriteSheets();

/// Design resolution 640 × 1136 with the show-all fit.
void applyViewSettings(engine::App& app);
/// On the shared Files: the game's search paths, the stand-in for the game font, then
/// the four sheets (a missing sheet is skipped). Returns how many sheets were loaded.
int applyResourceSettings();
/// Maps the game font's name to the system's Japanese font when the resources lack it.
void registerFontFallbacks(services::Files& files);
/// With neither HOME nor XDG_DATA_HOME set (a service, `env -i`), sets HOME to the
/// user's home from the password database, so the data goes where it usually does.
/// Returns what to tell the player about where the data goes then ("" when HOME,
/// XDG_DATA_HOME or MAHJONG_DATA_DIR is set and there is nothing to say).
std::string settleDataHome();
/// Everything above, then the 1/60 s frame interval, in the game's start-up order.
/// Returns how many sheets were loaded.
int applyStartUpSettings(engine::App& app);

}  // namespace StartUp
