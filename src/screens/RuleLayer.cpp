/*
 * Shows the rules as one picture hung 15 below the top of a modal panel, with a close button whose
 * right edge lines up with the picture's.
 */
#include "screens/RuleLayer.h"

#include "engine/Sprite.h"

RuleLayer* RuleLayer::create() {
    auto* panel = engine::makeNode<RuleLayer>();
    panel->init();
    return panel;
}

bool RuleLayer::init() {
    const engine::Size size = getContentSize();
    // Without the picture these values stay, so the panel can still be closed: the button then
    // sits near the top, its right edge on the centre line.
    float right = size.width / 2;
    float bottom = size.height - 15;
    picture_ = engine::Sprite::create("rule.png");
    if (picture_ != nullptr) {
        const engine::Size b = picture_->getContentSize();
        picture_->setPosition(size.width / 2, size.height - b.height / 2 - 15);
        right = picture_->getPositionX() + b.width / 2;
        bottom = picture_->getPositionY() - b.height / 2;
        addChild(picture_);
    }
    closeButton_ = screens::makeButton("btn_close_off.png", "btn_close_on.png", Enums::SoundEffectType::BtnTap,
                                       [this] { close(); });
    if (closeButton_ != nullptr) {
        const engine::Size b = closeButton_->getContentSize();
        closeButton_->setPosition(right - b.width / 2, bottom - 10 - b.height / 2);
        addChild(closeButton_);
    }
    return true;
}
