#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace services {

/// A source of uniform 32-bit values. The game draws every random number through the
/// one installed source, so tests and simulations can make a run reproducible.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// A uniform value over the whole 32-bit range.
    virtual std::uint32_t next() = 0;
    /// What makes a source that goes on exactly as this one will (see sourceFromState);
    /// "" for a source that cannot be taken up again (the system's).
    virtual std::string state() const { return ""; }
};

/// The platform's arc4random: unseeded and unpredictable. The default source.
class SystemRandom final : public RandomSource {
public:
    std::uint32_t next() override;
};

/// A 32-bit Mersenne twister with a fixed seed: the same seed gives the same run.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed), seed_(seed) {}
    std::uint32_t next() override {
        ++drawn_;
        return static_cast<std::uint32_t>(engine_());
    }
    /// "mt19937 <seed> <values drawn>".
    std::string state() const override;

private:
    std::mt19937 engine_;
    std::uint32_t seed_;
    std::uint64_t drawn_ = 0;
};

/// A source that goes on as the one whose state() this was: a seeded source drawn as far,
/// or the system source for "". Null when the text is no state of ours.
std::unique_ptr<RandomSource> sourceFromState(const std::string& state);

/// The installed source's state().
std::string randomState();

/// A uniform 32-bit value from the installed source.
std::uint32_t random32();

/// A uniform integer in [low, high] (both included) from the installed source;
/// low when high < low.
int randomInt(int low, int high);

/// Installs a source for every later draw and returns the previous one.
/// Passing null restores the system source.
std::unique_ptr<RandomSource> setRandomSource(std::unique_ptr<RandomSource> source);

/// Installs a source for the lifetime of this object, then puts the previous one back.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(std::unique_ptr<RandomSource> source)
        : previous_(setRandomSource(std::move(source))) {}
    ~ScopedRandomSource() { setRandomSource(std::move(previous_)); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    std::unique_ptr<RandomSource> previous_;
};

}  // namespace services
