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
                                       Enums::SoundEffectType::BtnTap, [this] { askToLeave(); });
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

void SettingLayer::askToLeave() {
    if (confirm_.get() != nullptr) return;
    const engine::NodeRef self = ref();
    LeaveConfirmPanel* confirm = LeaveConfirmPanel::create([self] {
        if (auto* settings = static_cast<SettingLayer*>(self.get())) settings->retry();
    });
    confirm_ = confirm->ref();
    if (openedIn() != nullptr) {
        confirm->open(*openedIn(), openedAt() + 1);
    } else if (getParent() != nullptr) {
        getParent()->addChild(confirm, getLocalZOrder() + 1);
    }
}

LeaveConfirmPanel* SettingLayer::confirmPanel() const { return static_cast<LeaveConfirmPanel*>(confirm_.get()); }

LeaveConfirmPanel* LeaveConfirmPanel::create(std::function<void()> onYes) {
    auto* panel = engine::makeNode<LeaveConfirmPanel>();
    panel->onYes_ = std::move(onYes);
    const engine::Size size = panel->getContentSize();
    const float midY = size.height / 2;
    // A plate of its own, so the settings beneath do not show through the question.
    engine::ColorLayer* plate = engine::ColorLayer::create({14, 30, 24, 250}, 600, 280);
    plate->setPosition(size.width / 2 - 300, midY - 110);
    panel->addChild(plate);
    engine::Label* question = ScreenParts::label("対局をやめてタイトルへ戻りますか？", 32);
    question->setPosition(size.width / 2, midY + 70);
    panel->addChild(question);
    const engine::Size button{220, 80};
    auto* yesButton = ScreenParts::TextButton::create("戻る", 34, button, [panel] {
        std::function<void()> yes = panel->onYes_;
        panel->close();
        if (yes) yes();
    });
    yesButton->setPosition(size.width / 2 - 130, midY - 30);
    panel->addChild(yesButton);
    panel->yes_ = yesButton;
    auto* noButton = ScreenParts::TextButton::create("続ける", 34, button, [panel] { panel->close(); });
    noButton->setPosition(size.width / 2 + 130, midY - 30);
    panel->addChild(noButton);
    panel->no_ = noButton;
    return panel;
}
