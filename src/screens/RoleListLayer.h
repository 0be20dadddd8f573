#pragma once

#include <functional>

#include "screens/ModalPanel.h"

namespace engine {
class Button;
class Sprite;
class WebView;
}  // namespace engine

/// The yaku list: the page "index.html" in a 592 × 872 web view inside its frame, opened
/// from the centre panel's list button. Named "role_list_layer"; the match closes it
/// when a hand ends by removing it from its parent. Each opening shows the page from its
/// top.
class RoleListLayer : public ModalPanel {
public:
    /// closed runs when the panel is closed by its button or by closeIn. May be empty.
    static RoleListLayer* create(std::function<void()> closed = {});
    RoleListLayer() = default;
    bool init();

    static constexpr const char* kName = "role_list_layer";
    static constexpr float kPageWidth = 592;
    static constexpr float kPageHeight = 872;

    /// Closes the panel and runs closed, once (the close button plays Cancel first).
    void dismiss();
    void closeByBackKey() override { dismiss(); }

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
