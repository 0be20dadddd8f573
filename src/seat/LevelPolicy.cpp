#include "seat/LevelPolicy.h"

#include "seat/EasyPolicy.h"
#include "seat/StrongPolicy.h"

namespace SeatLevel {

std::unique_ptr<SeatPolicy> makePolicy(Level level) {
    if (level == Level::Easy) return std::make_unique<EasyPolicy>();
    return std::make_unique<StrongPolicy>();
}

std::unique_ptr<SeatPolicy> makePolicy(std::string_view name) {
    const std::optional<Level> level = parse(name);
    return level ? makePolicy(*level) : nullptr;
}

}  // namespace SeatLevel
