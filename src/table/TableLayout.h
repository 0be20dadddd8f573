#pragma once

#include <string>

#include "engine/Geometry.h"
#include "records/Enums.h"

namespace engine {
class Label;
class Node;
}

/// Where the match scene puts the table's views, from the visible size and the centre
/// panel, and the font the table's labels use. The match scene and the table tools
/// place the views through these, so both show the same table.
namespace TableLayout {

/// The game's font file; the engine maps it to the system's Japanese font when the
/// resources lack it.
inline constexpr const char* kFontFile = "U-OTF-ShinMGoUpr-Medium.otf";

/// A one-line label in the table's font, anchored at its centre.
engine::Label* label(const std::string& text, float fontSize, engine::Color4B colour);

/// The centre panel's centre: (W / 2, H / 2 + 100).
engine::Vec2 infoLayerPosition(engine::Size visible);
/// The centre of a seat's view of size `layer`: the opposite seat 16 from the right edge
/// and 66 below the top, the side seats against the screen's sides at the panel's
/// height, the human's bottom edge 116 above the screen's bottom.
engine::Vec2 handPosition(Enums::PlayerPosition seat, engine::Size layer, engine::Size visible,
                          const engine::Node& panel);
/// Where a river's anchor goes: just below, right of, above and left of the panel.
engine::Vec2 riverPosition(Enums::PlayerPosition seat, const engine::Node& panel);

}  // namespace TableLayout
