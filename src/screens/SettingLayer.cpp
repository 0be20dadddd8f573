#include "screens/SettingLayer.h"

#include "host/GATrackingManager.h"
#include "screens/RuleLayer.h"
#include "screens/ScreenParts.h"
#include "sound/SoundManager.h"
#include "table_state/GameManager.h"

SettingLayer* SettingLayer::create(std::function<void()> leave) {
    auto* panel = engine::makeNode<SettingLayer>();
    panel->leave_ = std::move(leave);
    panel->init();
    return panel;
}

bool SettingLayer::init() {
    const engine::Size size = getContentSize();
    const float centreX = size.width / 2;
    const float seY = size.height / 2 + 100;

    // A column with 20-unit gaps: music above the effects switch, rules and retry below.
    seSwitch_ = screens::makeSoundSwitch("setting_se", Enums::SoundType::Se);
    if (seSwitch_ != nullptr) {
        seSwitch_->setPosition(centreX, seY);
        addChild(seSwitch_);
    }
    bgmSwitch_ = screens::makeSoundSwitch("setting_bgm", Enums::SoundType::Bgm);
    if (bgmSwitch_ != nullptr) {
        bgmSwitch_->setPosition(centreX, seY + bgmSwitch_->getContentSize().height + 20);
        addChild(bgmSwitch_);
    }
    // Above the music: the computer seats' level, its two choices side by side under a caption.
    const float top = bgmSwitch_ != nullptr ? bgmSwitch_->getBoundingBox().maxY() : seY + 120;
    const engine::Size choice{190, 64};
    const float levelY = top + 20 + choice.height / 2;
    easyButton_ = ScreenParts::TextButton::create(SeatLevel::label(SeatLevel::Level::Easy), 30, choice,
                                                  [this] { chooseLevel(SeatLevel::Level::Easy); });
    easyButton_->setPosition(centreX - choice.width / 2 - 10, levelY);
    addChild(easyButton_);
    strongButton_ = ScreenParts::TextButton::create(SeatLevel::label(SeatLevel::Level::Strong), 30, choice,
                                                    [this] { chooseLevel(SeatLevel::Level::Strong); });
    strongButton_->setPosition(centreX + choice.width / 2 + 10, levelY);
    addChild(strongButton_);
    engine::Label* caption = ScreenParts::label("相手の強さ", 30);
    caption->setPosition(centreX, levelY + choice.height / 2 + 10 + caption->getContentSize().height / 2);
    addChild(caption);
    showLevel(SeatLevel::stored());
    rulesButton_ = screens::makeButton("setting_rules_off.png", "setting_rules_on.png",
                                       Enums::SoundEffectType::BtnTap, [this] { openRules(); });
    float below = seY - 20;
    if (rulesButton_ != nullptr) {
        const float h = rulesButton_->getContentSize().height;
        rulesButton_->setPosition(centreX, seY - h - 20);
        below = rulesButton_->getPositionY() - h / 2 - 20;
        addChild(rulesButton_);
    }
    retryButton_ = screens::makeButton("setting_retry_off.png", "setting_retry_on.png",
                                       Enums::SoundEffectType::BtnTap, [this] { retry(); });
    if (retryButton_ != nullptr) {
        retryButton_->setPosition(centreX, below - retryButton_->getContentSize().height / 2);
        addChild(retryButton_);
    }
    closeButton_ = screens::makeButton("btn_close_off.png", "btn_close_on.png", Enums::SoundEffectType::Cancel,
                                       [this] { close(); });
    if (closeButton_ != nullptr) {
        const engine::Size b = closeButton_->getContentSize();
        closeButton_->setPosition(size.width - b.width / 2 - 20, b.height / 2 + 160);
        addChild(closeButton_);
    }
    return true;
}

void SettingLayer::chooseLevel(SeatLevel::Level level) {
    SeatLevel::store(level);
    showLevel(level);
}

void SettingLayer::showLevel(SeatLevel::Level level) {
    // The chosen level stands out; the other stays readable and can be pressed.
    easyButton_->setOpacity(level == SeatLevel::Level::Easy ? 255 : 110);
    strongButton_->setOpacity(level == SeatLevel::Level::Strong ? 255 : 110);
}

void SettingLayer::openRules() {
    if (openedIn() != nullptr) {
        RuleLayer::create()->open(*openedIn(), openedAt());
    } else if (getParent() != nullptr) {
        getParent()->addChild(RuleLayer::create(), getLocalZOrder());
    }
    close();
}

void SettingLayer::retry() {
    GATrackingManager::sendRetry();
    GameManager* table = GameManager::getInstance();
    table->initializeStackPi();
    table->initializePointStick();
    table->initializeStage();
    table->squealEnable = true;
    close();
    if (leave_) leave_();
}
