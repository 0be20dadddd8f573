#pragma once

#include <functional>

#include "engine/Node.h"

namespace engine {
class Button;
}

/// The call panel: a bar of four picture buttons, chi, pon, kan and pass, 618 × 90,
/// positioned by its centre. A disabled button shows its disabled picture and takes no
/// touch; pass is always enabled. It holds no rules: the match decides which buttons are
/// enabled and what each one does, and removes the panel.
class SquealLayer : public engine::Layer {
public:
    /// A panel with chi, pon and kan enabled as given. Null when a picture is missing.
    static SquealLayer* createWithButtonState(bool tiEnabled, bool ponEnabled, bool kanEnabled);
    SquealLayer() = default;
    bool init(bool tiEnabled, bool ponEnabled, bool kanEnabled);

    // Set each before the panel is shown; a button runs exactly its own, when released on it.
    std::function<void()> tiCallback;
    std::function<void()> ponCallback;
    std::function<void()> kanCallback;
    std::function<void()> passCallback;

    static constexpr float kWidth = 618;
    static constexpr float kHeight = 90;
    /// The buttons' names: "ti", "pon", "kan", "pass".
    engine::Button* button(const char* name) const;
};
