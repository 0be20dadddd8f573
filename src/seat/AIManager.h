#pragma once

#include "records/Structs.h"

/// The computer seats' discard choice. Draws its random numbers from the game's source.
class AIManager {
public:
    /// The ordinary policy: keep sets, then pairs and partial runs; throw a random
    /// isolated tile, honours first. Returns an index into player.piList.
    static int getThrowPiIndex(const Structs::PlayerData& player);
    /// The same for a seat's concealed tiles alone (all the choice reads).
    static int getThrowPiIndex(const std::vector<Structs::PiData>& hand);
    /// Writes to out the counts of the concealed tiles left over by the best set reading.
    static void checkCombination(PiCounts& out, const Structs::PlayerData& player);
    static void checkCombination(PiCounts& out, const std::vector<Structs::PiData>& hand);
    /// A random order among those with a count of at least 1, honours first.
    static int getRandomIndex(const PiCounts& counts);
    /// Removes pairs and partial runs from counts.
    static void checkTatsuAndToitsu(PiCounts& counts);
    /// The tenpai policy: the discard that keeps the widest wait.
    static int getReachThrowPiIndex(const Structs::PlayerData& player);
    /// The same from the concealed tiles and the tenpai discards of their analysis.
    static int getReachThrowPiIndex(const std::vector<Structs::PiData>& hand,
                                    const std::vector<Structs::TenpiData>& tenpiList);
};
