/*
 * Builds a bar as wide as the visible area, with one button flush against each end, and passes a
 * press on either button to a callback held in a public member. create stores the callbacks and
 * then runs init, which makes, places and attaches the buttons; a button that could not be made is
 * left out and its pointer stays null.
 */
#include "screens/HeaderLayer.h"

#include "engine/App.h"
#include "screens/ModalPanel.h"

HeaderLayer* HeaderLayer::create(std::function<void()> scoreCallback, std::function<void()> settingCallback) {
    auto* header = engine::makeNode<HeaderLayer>();
    header->scoreCallback = std::move(scoreCallback);
    header->settingCallback = std::move(settingCallback);
    header->init();
    return header;
}

bool HeaderLayer::init() {
    const float width = engine::App::shared().visibleSize().width;
    setContentSize({width, kHeight});
    setAnchorPoint({0.5f, 0.5f});

    // The callbacks are read when pressed, so the match may set them after creating the bar.
    scoreButton_ = screens::makeButton("header_score_off.png", "header_score_on.png", Enums::SoundEffectType::BtnTap,
                                       [this] {
                                           // Both callbacks are empty by default, and calling an
                                           // empty std::function throws.
                                           if (scoreCallback) scoreCallback();
                                       });
    if (scoreButton_ != nullptr) {
        scoreButton_->setPosition(scoreButton_->getContentSize().width / 2, kHeight / 2);
        addChild(scoreButton_);
    }
    settingButton_ = screens::makeButton("header_setting_off.png", "header_setting_on.png",
                                         Enums::SoundEffectType::BtnTap, [this] {
                                             if (settingCallback) settingCallback();
                                         });
    if (settingButton_ != nullptr) {
        // Half the button's width in from the bar's right end, so their right edges meet.
        settingButton_->setPosition(width - settingButton_->getContentSize().width / 2, kHeight / 2);
        addChild(settingButton_);
    }
    return true;
}
