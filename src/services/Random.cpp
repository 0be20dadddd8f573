/*
 * Sends each draw through one replaceable source, which is the system generator until
 * setRandomSource swaps in another and hands the old one to the caller.
 */
#include "services/Random.h"

#include <stdlib.h>  // arc4random (glibc 2.36 and later, the BSDs, Android)

namespace services {
namespace {

std::unique_ptr<RandomSource>& installed() {
    static std::unique_ptr<RandomSource> source = std::make_unique<SystemRandom>();
    return source;
}

}  // namespace

std::uint32_t SystemRandom::next() { return arc4random(); }

std::uint32_t random32() { return installed()->next(); }

int randomInt(int low, int high) {
    // A single-value range returns without a draw, so it does not advance a seeded run.
    if (high <= low) return low;
    // For 1 to 6 the span is 6 and 2^32 % 6 is 4, so the top 4 values are redrawn. The full int
    // range gives 2^32, which needs 64 bits.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    // Rejection sampling keeps every value equally likely for any span.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t value = random32();
    while (value >= limit) value = random32();
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(value % span));
}

std::unique_ptr<RandomSource> setRandomSource(std::unique_ptr<RandomSource> source) {
    // Replacing null before the swap keeps installed() callable.
    if (!source) source = std::make_unique<SystemRandom>();
    std::swap(installed(), source);
    return source;
}

}  // namespace services
