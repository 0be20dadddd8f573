#include "services/Random.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <unistd.h>  // getentropy: the browser's crypto.getRandomValues
#else
#include <stdlib.h>  // arc4random (glibc 2.36 and later, the BSDs, Android)
#endif

namespace services {
namespace {

std::unique_ptr<RandomSource>& installed() {
    static std::unique_ptr<RandomSource> source = std::make_unique<SystemRandom>();
    return source;
}

}  // namespace

#ifdef __EMSCRIPTEN__
std::uint32_t SystemRandom::next() {
    std::uint32_t value = 0;
    getentropy(&value, sizeof value);  // never fails for so few bytes
    return value;
}
#else
std::uint32_t SystemRandom::next() { return arc4random(); }
#endif

std::string SeededRandom::state() const { return "mt19937 " + std::to_string(seed_) + " " + std::to_string(drawn_); }

std::unique_ptr<RandomSource> sourceFromState(const std::string& state) {
    if (state.empty()) return std::make_unique<SystemRandom>();
    unsigned long long seed = 0, drawn = 0;
    int used = 0;
    if (std::sscanf(state.c_str(), "mt19937 %llu %llu%n", &seed, &drawn, &used) != 2 ||
        static_cast<std::size_t>(used) != state.size() || seed > 0xffffffffULL || state.find('-') != std::string::npos ||
        drawn > (1ULL << 27)) {  // far beyond any match; a larger count would take seconds to reach
        return nullptr;
    }
    auto source = std::make_unique<SeededRandom>(static_cast<std::uint32_t>(seed));
    for (unsigned long long i = 0; i < drawn; ++i) source->next();
    return source;
}

std::string randomState() { return installed()->state(); }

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
