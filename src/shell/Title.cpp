#include "shell/Title.h"

#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "host/NativeManager.h"
#include "screens/ConfirmPanel.h"
#include "screens/ModalPanel.h"
#include "screens/RuleLayer.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"

engine::Scene* Title::createScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Title::create());
    return scene;
}

Title* Title::create() {
    auto* title = engine::makeNode<Title>();
    title->init();
    return title;
}

bool Title::init() {
    const engine::Size size = getContentSize();
    if (engine::Sprite* background = engine::Sprite::create("bg_title.png")) {
        background->setPosition(size.width / 2, size.height / 2);
        addChild(background);
    }
    setSoundSettingButtonAndTitle();
    setCenterButton();
    setFooterBanner();
    SoundManager::getInstance()->startBgm();
    return true;
}

void Title::setSoundSettingButtonAndTitle() {
    const engine::Size size = getContentSize();
    float switchBottom = size.height - 15;
    bgmSwitch_ = screens::makeSoundSwitch("title_bgm", Enums::SoundType::Bgm);
    if (bgmSwitch_ != nullptr) {
        const engine::Size b = bgmSwitch_->getContentSize();
        bgmSwitch_->setPosition(b.width / 2 + 30, size.height - b.height / 2 - 15);
        switchBottom = bgmSwitch_->getPositionY() - b.height / 2;
        addChild(bgmSwitch_);
    }
    seSwitch_ = screens::makeSoundSwitch("title_se", Enums::SoundType::Se);
    if (seSwitch_ != nullptr) {
        const engine::Size b = seSwitch_->getContentSize();
        seSwitch_->setPosition(size.width - b.width / 2 - 30, size.height - b.height / 2 - 15);
        addChild(seSwitch_);
    }
    logo_ = engine::Sprite::create("title.png");
    if (logo_ != nullptr) {
        logo_->setPosition(size.width / 2, switchBottom - logo_->getContentSize().height / 2 - 9);
        addChild(logo_);
    }
}

void Title::setCenterButton() {
    const engine::Size size = getContentSize();
    buttonPanel_ = engine::Sprite::create("bg_btn.png");
    float panelBottom = size.height / 2;
    engine::Node* panel = this;
    engine::Size B = size;
    if (buttonPanel_ != nullptr) {
        buttonPanel_->setPosition(size.width / 2, size.height / 2);
        addChild(buttonPanel_);
        B = buttonPanel_->getContentSize();
        panel = buttonPanel_;
        panelBottom = buttonPanel_->getPositionY() - B.height / 2;
    }

    if (Shell::screens().keptMatch && Shell::screens().resumedMatch) kept_ = Shell::screens().keptMatch();
    if (!kept_) {
        startButton_ = screens::makeButton("btn_start_off.png", "btn_start_on.png", Enums::SoundEffectType::BtnTap,
                                           [this] { start(); });
        if (startButton_ != nullptr) {
            const engine::Size b = startButton_->getContentSize();
            startButton_->setPosition(B.width / 2, B.height - b.height / 2 - 30);
            panel->addChild(startButton_);
        }
    } else {
        // Continue first, then a new match, side by side in the start row.
        continueButton_ = screens::makeButton("btn_continue_off.png", "btn_continue_on.png",
                                              Enums::SoundEffectType::BtnTap, [this] { continueMatch(); });
        startButton_ = screens::makeButton("btn_start_half_off.png", "btn_start_half_on.png",
                                           Enums::SoundEffectType::BtnTap, [this] { start(); });
        constexpr float kGap = 20;
        for (engine::Button* button : {continueButton_, startButton_}) {
            if (button == nullptr) continue;
            const engine::Size b = button->getContentSize();
            const float x = button == continueButton_ ? B.width / 2 - kGap / 2 - b.width / 2 : B.width / 2 + kGap / 2 + b.width / 2;
            button->setPosition(x, B.height - b.height / 2 - 30);
            panel->addChild(button);
        }
    }
    rulesButton_ = screens::makeButton("btn_rules_off.png", "btn_rules_on.png", Enums::SoundEffectType::BtnTap,
                                       [this] { openRules(); });
    if (rulesButton_ != nullptr) {
        const engine::Size b = rulesButton_->getContentSize();
        rulesButton_->setPosition(b.width / 2 + 15, b.height / 2 + 15);
        panel->addChild(rulesButton_);
    }
    recordsButton_ = screens::makeButton("btn_history_off.png", "btn_history_on.png",
                                         Enums::SoundEffectType::BtnTap, [this] { openRecords(); });
    if (recordsButton_ != nullptr) {
        const engine::Size b = recordsButton_->getContentSize();
        recordsButton_->setPosition(B.width - b.width / 2 - 15, b.height / 2 + 15);
        panel->addChild(recordsButton_);
    }
    // Only where the host has a ranking to show, just below the panel's frame.
    if (!NativeManager::hasRanking()) return;
    rankingButton_ = screens::makeButton("btn_ranking_off.png", "btn_ranking_on.png",
                                         Enums::SoundEffectType::BtnTap, [] { NativeManager::showRanking(); });
    if (rankingButton_ != nullptr) {
        const engine::Size b = rankingButton_->getContentSize();
        rankingButton_->setPosition(size.width / 2, panelBottom - 12 - b.height / 2);
        addChild(rankingButton_);
    }
}

void Title::setFooterBanner() {
    footer_ = engine::Sprite::create("title_footer.png");
    if (footer_ == nullptr) return;
    footer_->setPosition(getContentSize().width / 2, footer_->getContentSize().height / 2);
    addChild(footer_, -1);
}

namespace {
engine::Scene* sceneOf(engine::Node* node) {
    for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (auto* scene = dynamic_cast<engine::Scene*>(n)) return scene;
    }
    return nullptr;
}
}  // namespace

void Title::start() {
    if (started_ || confirm_.get() != nullptr) return;
    if (!kept_) {
        startNew();
        return;
    }
    engine::Scene* scene = sceneOf(this);
    if (scene == nullptr) return;
    const engine::NodeRef self = ref();
    ConfirmPanel* confirm = ConfirmPanel::create("中断中の対局は消えます。\nよろしいですか？", "はい", "いいえ", [self] {
        if (auto* title = static_cast<Title*>(self.get())) title->startNew();
    });
    confirm_ = confirm->ref();
    confirm->open(*scene, kPanelLevel);
}

ConfirmPanel* Title::confirmPanel() const { return static_cast<ConfirmPanel*>(confirm_.get()); }

void Title::startNew() {
    // A second press before the title has gone (two quick taps, two fingers) must not
    // start a second match over the first.
    if (started_) return;
    started_ = true;
    if (startButton_ != nullptr) startButton_->setEnabled(false);
    if (continueButton_ != nullptr) continueButton_->setEnabled(false);
    Shell::startMatch();
}

void Title::continueMatch() {
    if (started_ || !kept_ || confirm_.get() != nullptr) return;
    started_ = true;
    if (startButton_ != nullptr) startButton_->setEnabled(false);
    if (continueButton_ != nullptr) continueButton_->setEnabled(false);
    model::SavedMatch kept = std::move(*kept_);
    kept_.reset();
    Shell::resumeMatch(std::move(kept));
}

void Title::openRules() {
    engine::Scene* scene = sceneOf(this);
    if (scene == nullptr) return;
    RuleLayer::create()->open(*scene, kPanelLevel);
}

void Title::openRecords() {
    engine::Scene* scene = sceneOf(this);
    if (scene == nullptr || !Shell::screens().records) return;
    if (engine::Node* records = Shell::screens().records()) {
        const engine::Size size = getContentSize();
        records->setPosition(size.width / 2, size.height / 2);
        // The records screen dims the title itself, as every full-screen panel does.
        scene->panels().push(records, kPanelLevel, engine::Veil::Clear);
    }
}
