#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The data folder a simulation keeps its records in, apart from the player's: one per
// running simulation, named after its process ("mahjong-simulation-4242-1f2e3d4c"), so
// that the folder of one that was killed is known for what it is and removed by the next.
namespace simulation {

/// Where the folders go: /dev/shm (in memory) where the system offers it, else the
/// system's temporary folder.
std::filesystem::path dataFolderBase();

/// Removes the folders in base of simulations that are no longer running, then makes a
/// new one for this process. nullopt, with the reason in *error, when it cannot be made.
std::optional<std::filesystem::path> makeDataFolder(const std::filesystem::path& base, std::string* error);

}  // namespace simulation
