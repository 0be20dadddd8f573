#include "screens/SettingLayer.h"

#include "host/GATrackingManager.h"
#include "screens/ConfirmPanel.h"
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
        closeButton_->setPosition(size.width - b.width / 2 - 20, b.height / 2 + 90);
        addChild(closeButton_);
    }
    return true;
}

void SettingLayer::chooseLevel(SeatLevel::Level level) {
    SeatLevel::store(level);
    showLevel(level);
}

void SettingLayer::showLevel(SeatLevel::Level level) {
    // The chosen level is lit, as an aid that is on.
    easyButton_->setLit(level == SeatLevel::Level::Easy);
    strongButton_->setLit(level == SeatLevel::Level::Strong);
}

void SettingLayer::addAidSwitches(float top) {
    using Aid = GameManager::Aid;
    const engine::Size size = getContentSize();
    const engine::Size button{190, 64};
    const float gap = 15;
    const float rowStep = button.height + 12;
    const auto flip = [this](Aid aid, bool on) {
        GameManager::getInstance()->setAid(aid, on);
        showAids();
        if (aidsChanged) aidsChanged();
    };
    const auto add = [this](const char* caption, float x, float y, std::function<void()> press) {
        auto* b = ScreenParts::TextButton::create(caption, 28, {190, 64}, std::move(press));
        b->setPosition(x, y);
        addChild(b);
        return b;
    };
    const auto switchOf = [flip](Aid aid) {
        return [flip, aid] { flip(aid, !GameManager::getInstance()->getAid(aid)); };
    };
    const float left = size.width / 2 - button.width - gap;
    const float right = size.width / 2 + button.width + gap;
    // A row of three switches; then the speed's two buttons after their word, and the
    // two shown aids after theirs.
    const float rowY = top - button.height / 2;
    aids_[static_cast<std::size_t>(Aid::AutoWin)] = add("自動和了", left, rowY, switchOf(Aid::AutoWin));
    aids_[static_cast<std::size_t>(Aid::NoCalls)] = add("鳴きなし", size.width / 2, rowY, switchOf(Aid::NoCalls));
    aids_[static_cast<std::size_t>(Aid::Tsumogiri)] = add("ツモ切り", right, rowY, switchOf(Aid::Tsumogiri));
    const float speedY = rowY - rowStep;
    engine::Label* word = ScreenParts::label("速度", 28);
    word->setPosition(left, speedY);
    addChild(word);
    normalSpeed_ = add("普通", size.width / 2, speedY, [flip] { flip(Aid::Fast, false); });
    aids_[static_cast<std::size_t>(Aid::Fast)] = add("速い", right, speedY, [flip] { flip(Aid::Fast, true); });
    const float shownY = speedY - rowStep;
    engine::Label* shown = ScreenParts::label("表示", 28);
    shown->setPosition(left, shownY);
    addChild(shown);
    aids_[static_cast<std::size_t>(Aid::Waits)] = add("待ち", size.width / 2, shownY, switchOf(Aid::Waits));
    aids_[static_cast<std::size_t>(Aid::FuritenMark)] = add("フリテン", right, shownY, switchOf(Aid::FuritenMark));
    showAids();
}

void SettingLayer::showAids() {
    const GameManager* table = GameManager::getInstance();
    // A switch is lit when on; of the two speeds, as of the two levels, the chosen one is lit.
    for (std::size_t i = 0; i < aids_.size(); ++i) {
        if (aids_[i] != nullptr) aids_[i]->setLit(table->getAid(static_cast<GameManager::Aid>(i)));
    }
    if (normalSpeed_ != nullptr) normalSpeed_->setLit(!table->getAid(GameManager::Aid::Fast));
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
    // 戻る leaves for the title, 続ける keeps playing.
    ConfirmPanel* confirm = ConfirmPanel::create("対局をやめてタイトルへ戻りますか？", "戻る", "続ける", [self] {
        if (auto* settings = static_cast<SettingLayer*>(self.get())) settings->retry();
    });
    confirm_ = confirm->ref();
    if (openedIn() != nullptr) {
        confirm->open(*openedIn(), openedAt() + 1);
    } else if (getParent() != nullptr) {
        getParent()->addChild(confirm, getLocalZOrder() + 1);
    }
}

ConfirmPanel* SettingLayer::confirmPanel() const { return static_cast<ConfirmPanel*>(confirm_.get()); }
