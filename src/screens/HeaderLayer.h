#pragma once

#include <functional>

#include "engine/Node.h"

namespace engine {
class Button;
}

/// The bar along the top of the match: the standings button at its left end and the
/// settings button at its right end. W × 60 (W the visible width), positioned by its
/// centre; the match scene places it at the top of the screen. It lives as long as the
/// match scene.
class HeaderLayer : public engine::Layer {
public:
    static HeaderLayer* create(std::function<void()> scoreCallback = {}, std::function<void()> settingCallback = {});
    HeaderLayer() = default;
    bool init();

    static constexpr float kHeight = 60;

    /// Runs when the standings button is released (after BtnTap): the match opens the
    /// score screen. May be empty.
    std::function<void()> scoreCallback;
    /// Runs when the settings button is released (after BtnTap): the match opens the
    /// settings panel. May be empty.
    std::function<void()> settingCallback;

    engine::Button* scoreButton() const { return scoreButton_; }
    engine::Button* settingButton() const { return settingButton_; }

private:
    engine::Button* scoreButton_ = nullptr;
    engine::Button* settingButton_ = nullptr;
};
