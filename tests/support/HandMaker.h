#pragma once

#include <random>
#include <vector>

#include "records/Structs.h"

// Seeded random hands for the property tests and the benchmarks: the same seed gives the
// same hands, so every failure can be replayed and every benchmark measures the same work.
namespace testing_support {

/// Random hands from a seeded generator.
class HandMaker {
public:
    explicit HandMaker(unsigned seed) : rng_(seed) {}

    /// A complete hand of a pair and four sets; up to maxMelds of the sets are declared
    /// (chi, pon, or a kan when the fourth tile is free).
    Structs::PlayerData complete(int maxMelds);
    /// Fourteen counted tiles drawn at random (closed).
    Structs::PlayerData random14();
    /// A complete hand with one concealed tile swapped for another: most are tenpai.
    Structs::PlayerData nearlyComplete(int maxMelds);
    /// A uniform number 0 .. n - 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    /// Sorted concealed tiles but for a random newest tile, which stands last.
    void setHand(Structs::PlayerData& player, std::vector<int> orders);

    std::mt19937 rng_;
};

/// The reference check of a complete hand of a pair and sets, the slow and obvious way:
/// every pair, then every set at the lowest tile left.
bool isStandardComplete(PiCounts counts);

}  // namespace testing_support
