#pragma once

#include "screens/ModalPanel.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

/// The rules picture, opened from the title and from the settings panel, with its close
/// button under the picture's right edge.
class RuleLayer : public ModalPanel {
public:
    static RuleLayer* create();
    RuleLayer() = default;
    bool init();

    engine::Sprite* picture() const { return picture_; }
    engine::Button* closeButton() const { return closeButton_; }

private:
    engine::Sprite* picture_ = nullptr;
    engine::Button* closeButton_ = nullptr;
};
