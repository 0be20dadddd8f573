#include "seat/SeatLevel.h"

#include "services/SettingsStore.h"

namespace SeatLevel {

Level stored() {
    const int value = services::SettingsStore::shared().getInteger(kStoreKey, static_cast<int>(Level::Strong));
    return value == static_cast<int>(Level::Easy) ? Level::Easy : Level::Strong;
}

void store(Level level) { services::SettingsStore::shared().setInteger(kStoreKey, static_cast<int>(level)); }

const char* name(Level level) { return level == Level::Easy ? "easy" : "strong"; }

const char* label(Level level) { return level == Level::Easy ? "やさしい" : "つよい"; }

std::optional<Level> parse(std::string_view text) {
    if (text == "easy") return Level::Easy;
    if (text == "strong") return Level::Strong;
    return std::nullopt;
}

}  // namespace SeatLevel
