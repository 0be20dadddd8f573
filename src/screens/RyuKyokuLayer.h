#pragma once

#include <functional>

#include "engine/Node.h"
#include "engine/Sprite.h"

/// The exhaustive-draw banner: a black band over the table (all but the bottom 100 of
/// the visible area) with the draw announcement, both invisible until startFade. It
/// takes no touches itself; the match shows it over the table as it likes (added, or on
/// the panel stack with Veil::Clear to keep the table from touches meanwhile).
class RyuKyokuLayer : public engine::ColorLayer {
public:
    /// The banner in its place, invisible. The flag is not used.
    static RyuKyokuLayer* create(bool flag);
    RyuKyokuLayer() = default;

    /// Fades the band to 125 and the picture in (0.5 s), holds 1 s, fades both out
    /// (0.5 s), then runs done, once. Call it once; a second call does nothing. It runs
    /// while the banner is in the running scene (so it may be called before the push).
    void startFade(std::function<void()> done);

    engine::Sprite* getBanner() const { return banner_; }

    /// The whole fade, in seconds.
    static constexpr float kFadeSeconds = 2.0f;

private:
    engine::Sprite* banner_ = nullptr;
    bool started_ = false;
};
