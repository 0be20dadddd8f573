#include "match/MatchScreens.h"

#include <memory>
#include <string>

#include "engine/Action.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "match/Game.h"
#include "records/Common.h"
#include "services/Log.h"
#include "services/SettingsStore.h"
#include "sound/SoundManager.h"
#include "table/TableLayout.h"
#include "table_state/GameManager.h"

namespace {

constexpr const char* kPlayCountKey = "play_count_for_analytics";

// A dimmed full-screen panel with one text and one button; the button reacts once.
engine::Node* panelWithButton(const std::string& text, const std::string& picture, const std::string& name,
                              std::function<void(engine::Node* panel)> pressed) {
    const engine::Size v = engine::App::shared().visibleSize();
    engine::ColorLayer* panel = engine::ColorLayer::create({0, 0, 0, 178});
    panel->setAnchorPoint({0.5f, 0.5f});
    engine::LabelDef def;
    def.text = text;
    def.font = TableLayout::kFontFile;
    def.fontSize = 32;
    def.box = {v.width - 80, 0};
    def.hAlign = engine::TextHAlign::Center;
    engine::Label* label = engine::Label::create(def);
    label->setPosition(v.width / 2, v.height / 2 + 150);
    panel->addChild(label);
    engine::Button* button = engine::Button::create(picture + "_off.png", picture + "_on.png");
    if (button != nullptr) {
        button->setName(name);
        const engine::Size b = button->getContentSize();
        button->setPosition(v.width - b.width / 2 - 20, b.height / 2 + 160);
        auto done = std::make_shared<bool>(false);
        button->addTouchEventListener([panel, done, pressed](engine::Button*, engine::TouchPhase phase) {
            if (phase != engine::TouchPhase::Ended || *done) return;
            *done = true;
            pressed(panel);
        });
        panel->addChild(button);
    }
    return panel;
}

std::string signedPoints(int change) {
    if (change == 0) return "±0";
    return (change > 0 ? "+" : "") + Common::getIntForStringWithComma(change);
}

class PlaceholderScreens final : public MatchScreens {
public:
    engine::Node* createResult(const Structs::PlayerData& winner, std::function<void()> closed) override {
        const std::string text = Common::getPlayerName(winner.position) + " 和了\n" +
                                 services::format("%d符 %d翻 %s点", winner.piState.mark, winner.piState.point,
                                                  Common::getIntForStringWithComma(winner.piState.score).c_str());
        return panelWithButton(text, "btn_next", "next", [closed](engine::Node* panel) {
            SoundManager::getInstance()->startSe(Enums::SoundEffectType::Cancel);
            if (closed) closed();
            panel->removeFromParent();
        });
    }

    engine::Node* createScoreChange(const Structs::ScoreFluctuation& change, std::function<void()> closed) override {
        Structs::AllScore& scores = GameManager::getInstance()->allScore;
        std::string text;
        for (const auto seat : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
            scores.at(seat).score += change.at(seat);
        }
        scores.setRank();
        for (const auto seat : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
            text += services::format("%d位 %s %s (%s)\n", scores.at(seat).rank, Common::getPlayerName(seat).c_str(),
                                     Common::getIntForStringWithComma(scores.at(seat).score).c_str(),
                                     signedPoints(change.at(seat)).c_str());
        }
        return panelWithButton(text, "btn_close", "close", [closed](engine::Node*) {
            SoundManager::getInstance()->startSe(Enums::SoundEffectType::Cancel);
            if (closed) closed();
        });
    }

    engine::Node* createDrawBanner(std::function<void()> faded) override {
        const engine::Size v = engine::App::shared().visibleSize();
        engine::ColorLayer* banner = engine::ColorLayer::create({0, 0, 0, 0}, v.width, v.height - 100);
        banner->setAnchorPoint({0.5f, 0.5f});
        if (engine::Sprite* picture = engine::Sprite::create("ryukyoku.png")) {
            picture->setPosition(v.width / 2, (v.height - 100) / 2);
            picture->setOpacity(0);
            banner->addChild(picture);
            picture->run(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::Delay::create(1.0f),
                                                  engine::FadeOut::create(0.5f)));
        }
        banner->run(engine::Sequence::create(engine::FadeTo::create(0.5f, 125), engine::Delay::create(1.0f),
                                             engine::FadeTo::create(0.5f, 0), engine::Call::create([faded] {
                                                 if (faded) faded();
                                             })));
        return banner;
    }

    engine::Node* createFinalStandings(std::function<void()> closed) override {
        const Structs::PlayerScore& self = GameManager::getInstance()->allScore.self;
        const std::string text = services::format("最終結果\n%d位 %s点", self.rank,
                                                  Common::getIntForStringWithComma(self.score).c_str());
        return panelWithButton(text, "btn_move_title", "title", [closed](engine::Node* panel) {
            if (closed) closed();
            Game::resetTable();
            panel->removeFromParent();
        });
    }

    engine::Node* createHeader() override { return nullptr; }
    engine::Node* createRoleList(std::function<void()>) override { return nullptr; }
};

}  // namespace

void MatchScreens::savePlayCountForAnalytics() {
    services::SettingsStore& store = services::SettingsStore::shared();
    store.setInteger(kPlayCountKey, store.getInteger(kPlayCountKey, 0) + 1);
}

int MatchScreens::loadPlayCountForAnalytics() { return services::SettingsStore::shared().getInteger(kPlayCountKey, 0); }

std::unique_ptr<MatchScreens> makePlaceholderScreens() { return std::make_unique<PlaceholderScreens>(); }
