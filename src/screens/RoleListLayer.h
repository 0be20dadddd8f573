#pragma once

#include <functional>

#include "screens/ModalPanel.h"

namespace engine {
class Button;
class Sprite;
class WebView;
}  // namespace engine

/// The yaku list: the page "index.html" in a 592 × 872 web view inside its frame, opened
/// from the centre panel's list button. Named "role_list_layer", so the match can find
/// and close it when a hand ends (closeIn). Each opening shows the page from its top.
class RoleListLayer : public ModalPanel {
public:
    /// closed runs when the panel is closed by its button or by closeIn. May be empty.
    static RoleListLayer* create(std::function<void()> closed = {});
    RoleListLayer() = default;
    bool init();

    static constexpr const char* kName = "role_list_layer";
    static constexpr float kPageWidth = 592;
    static constexpr float kPageHeight = 872;

    /// Closes the yaku list shown in scene, if any (without the Cancel effect). True when
    /// one was open.
    static bool closeIn(engine::Scene& scene);
    /// The yaku list shown in scene; null when none.
    static RoleListLayer* findIn(engine::Scene& scene);

    /// Closes the panel and runs closed, once (the close button plays Cancel first).
    void dismiss();

    engine::Sprite* frame() const { return frame_; }
    engine::WebView* webView() const { return webView_; }
    engine::Button* closeButton() const { return closeButton_; }

private:
    std::function<void()> closed_;
    bool closing_ = false;
    engine::Sprite* frame_ = nullptr;
    engine::WebView* webView_ = nullptr;
    engine::Button* closeButton_ = nullptr;
};
