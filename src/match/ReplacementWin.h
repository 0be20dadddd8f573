#pragma once

#include "records/Structs.h"

namespace MatchRules {

/// The analysis of a hand completed by a kan's replacement tile: the same reading with
/// RinshanKaihou added and its points worked out again. The replacement tile is never
/// the last tile of the wall, so Haitei gives way to it. A hand that is not complete, or
/// a yakuman (which carries its yakuman alone), keeps its analysis.
Structs::PiStateData withRinshanKaihou(const Structs::PlayerData& player);

}  // namespace MatchRules
