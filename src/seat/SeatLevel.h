#pragma once

#include <optional>
#include <string_view>

// The computer seats' level, as the player chooses it in the settings (相手の強さ) and
// the store keeps it across runs. つよい when nothing is stored yet.
namespace SeatLevel {

enum class Level : int {
    Easy = 0,    ///< やさしい: the computer's choices as they always were
    Strong = 1,  ///< つよい
};

/// The settings-store key of the level (0 easy, 1 strong).
inline constexpr const char* kStoreKey = "cpu_level";

/// The stored level; Strong when none is stored or the stored value is no level.
Level stored();
/// Stores the level.
void store(Level level);
/// The level's name as the policies, the logs and the command lines spell it ("easy", "strong").
const char* name(Level level);
/// The level as the settings panel shows it ("やさしい", "つよい").
const char* label(Level level);
/// The level a name spells; nullopt for anything else.
std::optional<Level> parse(std::string_view name);

}  // namespace SeatLevel
