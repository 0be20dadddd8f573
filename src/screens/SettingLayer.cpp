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
    const float seY = size.height / 2 + 160;  // high enough for the aids' switches below retry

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
                                       Enums::SoundEffectType::BtnTap, [this] { askToLeave(); });
    if (retryButton_ != nullptr) {
        retryButton_->setPosition(centreX, below - retryButton_->getContentSize().height / 2);
        addChild(retryButton_);
        below -= retryButton_->getContentSize().height + 20;
    }
    addAidSwitches(below);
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

void SettingLayer::addAidSwitches(float top) {
    using Aid = GameManager::Aid;
    const engine::Size size = getContentSize();
    const engine::Size button{190, 64};
    const float gap = 15;
    const auto flip = [this](Aid aid, bool on) {
        GameManager::getInstance()->setAid(aid, on);
        showAids();
        if (aidsChanged) aidsChanged();
    };
    // A row of three switches, then the speed's two buttons after their word.
    const std::pair<Aid, const char*> row[] = {{Aid::AutoWin, "自動和了"}, {Aid::NoCalls, "鳴きなし"},
                                               {Aid::Tsumogiri, "ツモ切り"}};
    const float rowY = top - button.height / 2;
    float x = size.width / 2 - button.width - gap;
    for (const auto& [aid, caption] : row) {
        auto* b = ScreenParts::TextButton::create(caption, 28, button, [flip, aid = aid] {
            flip(aid, !GameManager::getInstance()->getAid(aid));
        });
        b->setPosition(x, rowY);
        addChild(b);
        aids_[static_cast<std::size_t>(aid)] = b;
        x += button.width + gap;
    }
    const float speedY = rowY - button.height - 12;
    engine::Label* word = ScreenParts::label("速度", 28);
    word->setPosition(size.width / 2 - button.width - gap, speedY);
    addChild(word);
    normalSpeed_ = ScreenParts::TextButton::create("普通", 28, button, [flip] { flip(Aid::Fast, false); });
    normalSpeed_->setPosition(size.width / 2, speedY);
    addChild(normalSpeed_);
    auto* fast = ScreenParts::TextButton::create("速い", 28, button, [flip] { flip(Aid::Fast, true); });
    fast->setPosition(size.width / 2 + button.width + gap, speedY);
    addChild(fast);
    aids_[static_cast<std::size_t>(Aid::Fast)] = fast;
    showAids();
}

void SettingLayer::showAids() {
    const GameManager* table = GameManager::getInstance();
    // A switch is lit when on; of the two speeds, as of the two levels, the chosen one
    // stands out and the other is dimmed.
    const std::size_t fast = static_cast<std::size_t>(GameManager::Aid::Fast);
    for (std::size_t i = 0; i < fast; ++i) {
        if (aids_[i] != nullptr) aids_[i]->setLit(table->getAid(static_cast<GameManager::Aid>(i)));
    }
    const bool isFast = table->getAid(GameManager::Aid::Fast);
    if (aids_[fast] != nullptr) aids_[fast]->setOpacity(isFast ? 255 : 110);
    if (normalSpeed_ != nullptr) normalSpeed_->setOpacity(isFast ? 110 : 255);
}

ScreenParts::TextButton* SettingLayer::aidSwitch(GameManager::Aid aid) const {
    return aids_[static_cast<std::size_t>(aid)];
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
    table->resetSquealEnable();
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
