#pragma once

#include <memory>
#include <string_view>

#include "seat/SeatLevel.h"
#include "seat/SeatPolicy.h"

namespace SeatLevel {

/// A fresh policy of the level, for one seat of one match.
std::unique_ptr<SeatPolicy> makePolicy(Level level);
/// A fresh policy of the level a name spells ("easy", "strong"); null for any other name.
std::unique_ptr<SeatPolicy> makePolicy(std::string_view name);

}  // namespace SeatLevel
