#include "table/GameInfoLayer.h"

#include <cmath>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "model/MatchModel.h"
#include "records/Common.h"
#include "services/Log.h"
#include "services/Random.h"
#include "sound/SoundManager.h"
#include "table/PiSprite.h"
#include "table/SeatPlate.h"
#include "table/TableLayout.h"
#include "table_state/GameManager.h"

namespace {

// The remaining-tiles label is looked up by this tag; the other children below are looked up by
// name, so these keys must stay distinct within the background.
constexpr int kRestLabelTag = 0;
constexpr const char* kStageImage = "stageImage";
constexpr const char* kStageLabel = "stageLabel";
constexpr const char* kThousandStick = "thousand_stick";
constexpr const char* kHundredStick = "hundred_stick";

// Callers pass 1 to 4, East to North, so 3 gives "icon_kaze_3.png".
std::string windIcon(int wind) { return services::format("icon_kaze_%d.png", wind); }

}  // namespace

GameInfoLayer* GameInfoLayer::create() {
    auto* layer = engine::makeNode<GameInfoLayer>();
    return layer->init() ? layer : nullptr;
}

GameInfoLayer::GameInfoLayer() { setAnchorPoint({0.5f, 0.5f}); }

bool GameInfoLayer::init() {
    setContentSize({283, 445});
    const engine::Size size = getContentSize();
    background = engine::Sprite::create("bg_center.png");
    if (background == nullptr) return false;
    const engine::Size b = background->getContentSize();
    background->setPosition(size.width / 2, size.height - b.height / 2 - 15);
    addChild(background);

    if (auto* icon = engine::Sprite::create(windIcon(1))) {
        icon->setPosition(b.width / 2, b.height / 2);
        background->addChild(icon, 0, kStageImage);
    }
    auto* rest = engine::Label::createWithFont("残り000", TableLayout::kFontFile, 32);
    rest->setPosition(b.width / 2, rest->getContentSize().height / 2 + 48);
    rest->setVisible(false);  // sized by its widest text, shown from the first count after the deal
    background->addChild(rest, 0, kRestLabelTag);
    auto* stage = engine::Label::createWithFont("東1局", TableLayout::kFontFile, 32);
    stage->setPosition(b.width / 2, b.height - stage->getContentSize().height / 2 - 39);
    background->addChild(stage, 0, kStageLabel);

    setStick();
    setDora();
    addSeatPlates();

    const float backgroundBottom = background->getPositionY() - b.height / 2;
    squealButton_ = engine::Button::create("btn_squeal_off.png", "btn_squeal_on.png");
    if (squealButton_ != nullptr) {
        showSquealPictures();
        squealButton_->setPosition(size.width / 2, backgroundBottom - squealButton_->getContentSize().height / 2 - 15);
        squealButton_->addTouchEventListener([this](engine::Button*, engine::TouchPhase phase) {
            if (phase != engine::TouchPhase::Ended) return;
            SoundManager::getInstance()->startSe(Enums::SoundEffectType::BtnTap);
            GameManager* table = GameManager::getInstance();
            table->setAid(GameManager::Aid::NoCalls, table->squealEnable);  // kept for the next match too
            showSquealPictures();
            if (squealCallback) squealCallback(table->squealEnable);
        });
        addChild(squealButton_);
    }
    listButton_ = engine::Button::create("btn_list_off.png", "btn_list_on.png");
    if (listButton_ != nullptr) {
        const float above = squealButton_ != nullptr
                                ? squealButton_->getPositionY() - squealButton_->getContentSize().height / 2
                                : backgroundBottom;
        listButton_->setPosition(size.width / 2, above - listButton_->getContentSize().height / 2 - 15);
        listButton_->addTouchEventListener([this](engine::Button*, engine::TouchPhase phase) {
            if (phase != engine::TouchPhase::Ended) return;
            SoundManager::getInstance()->startSe(Enums::SoundEffectType::BtnTap);
            if (listCallback) listCallback();
        });
        addChild(listButton_);
    }
    return true;
}

// Needs squealButton_ to be set: init calls this inside its null check, and the other call comes
// from the button's own listener.
void GameInfoLayer::showSquealPictures() {
    // The pictures follow the switch.
    if (GameManager::getInstance()->squealEnable) {
        squealButton_->loadTextures("btn_squeal_off.png", "btn_squeal_on.png");
    } else {
        squealButton_->loadTextures("btn_squeal_none_off.png", "btn_squeal_none_on.png");
    }
}

void GameInfoLayer::updateStage() {
    const GameManager* table = GameManager::getInstance();
    // The icon is the human's seat wind: East when dealing, North with the dealer on the
    // right, West opposite, South on the left.
    static const int windOfHuman[] = {1, 4, 3, 2};
    const int lead = static_cast<int>(table->lead);
    // A lead outside 0 to 3 leaves the icon unchanged, while the stage label is still rewritten.
    if (auto* icon = dynamic_cast<engine::Sprite*>(background->getChildByName(kStageImage)); icon && lead >= 0 && lead < 4) {
        icon->setTexture(windIcon(windOfHuman[lead]));
    }
    if (auto* label = dynamic_cast<engine::Label*>(background->getChildByName(kStageLabel))) {
        label->setString(services::format("%s%d局", Common::getStageString(table->stage).c_str(), table->stageNumber));
    }
}

void GameInfoLayer::updateRestLabel(int n) {
    if (auto* label = dynamic_cast<engine::Label*>(background->getChildByTag(kRestLabelTag))) {
        label->setString(services::format("残り%d", n));
        label->setVisible(true);
    }
}

void GameInfoLayer::setStick() {
    const GameManager* table = GameManager::getInstance();
    auto addStick = [this](const char* iconFile, float x, int count, const char* name) -> engine::Label* {
        auto* icon = engine::Sprite::create(iconFile);
        if (icon == nullptr) return nullptr;
        const engine::Size i = icon->getContentSize();
        icon->setPosition(x + i.width / 2, i.height / 2 + 95);
        background->addChild(icon);
        auto* label = engine::Label::createInSystemFont(services::format("☓%d", count), TableLayout::kFontFile, 24, {},
                                                        engine::TextHAlign::Center, engine::TextVAlign::Center);
        const engine::Size l = label->getContentSize();
        label->setPosition(icon->getPositionX() + i.width / 2 + l.width / 2, icon->getPositionY());
        background->addChild(label, 0, name);
        return label;
    };
    // Clear of the side seats' plates along the edges.
    engine::Label* thousand = addStick("icon_tenbo_1.png", 44, table->thousandStick, kThousandStick);
    const float m = thousand != nullptr
                        ? std::trunc(thousand->getPositionX() + thousand->getContentSize().width / 2 + 20)
                        : 44;
    addStick("icon_tenbo_2.png", m, table->hundredStick, kHundredStick);
}

engine::Label* GameInfoLayer::stickLabel(bool hundred) const {
    return dynamic_cast<engine::Label*>(background->getChildByName(hundred ? kHundredStick : kThousandStick));
}

void GameInfoLayer::updateSticks() {
    const GameManager* table = GameManager::getInstance();
    if (engine::Label* label = stickLabel(true)) label->setString(services::format("☓%d", table->hundredStick));
    if (engine::Label* label = stickLabel(false)) label->setString(services::format("☓%d", table->thousandStick));
}

void GameInfoLayer::setDora() {
    // The old layer goes first, otherwise each rebuild would pile another set of tiles on the
    // last.
    if (doraLayer != nullptr) doraLayer->removeFromParent();
    const engine::Size b = background->getContentSize();
    auto* layer = engine::Layer::create();
    layer->setContentSize({190, 72});
    layer->setAnchorPoint({0.5f, 0.5f});
    // Half the layer's height is 36, so its top edge is 78 below the background's top.
    layer->setPosition(b.width / 2, b.height - 36 - 78);
    // The lower row of the dead wall, face down, then the indicators drawn over it, 10 higher.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 5; ++i) {
            PiSprite* tile = PiSprite::createDora(i, row == 0);
            if (tile == nullptr) continue;
            const float w = tile->getContentSize().width;
            // Columns touch: tiles 38 wide have centres at 19, 57, 95, 133 and 171, filling the
            // layer's 190. A tile that could not be made leaves its column empty.
            tile->setPosition(w * static_cast<float>(i) + w / 2, row == 0 ? 36 - 5 : 36 + 5);
            layer->addChild(tile);
        }
    }
    background->addChild(layer);
    doraLayer = layer;
}

void GameInfoLayer::startLeadSelect(std::function<void(Enums::PlayerPosition dealer)> callback) {
    if (findActionByTag(kLeadSelectTag) != nullptr) return;
    auto* icon = dynamic_cast<engine::Sprite*>(background->getChildByName(kStageImage));
    if (icon != nullptr) {
        icon->run(engine::RepeatForever::create(
            engine::FrameAnimation::create({windIcon(1), windIcon(2), windIcon(3), windIcon(4)}, 0.03f)));
    }
    engine::Action* selection = run(engine::Sequence::create(
        engine::Delay::create(1.0f), engine::Call::create([this, callback = std::move(callback)] {
            auto* spinning = dynamic_cast<engine::Sprite*>(background->getChildByName(kStageImage));
            if (spinning != nullptr) spinning->stopAllActions();
            const int r = static_cast<int>(services::random32() & 3u);
            if (spinning != nullptr) spinning->setTexture(windIcon(r + 1));
            if (callback) callback(model::dealerForHumanWind(r));
        })));
    selection->setTag(kLeadSelectTag);
}

void GameInfoLayer::addSeatPlates() {
    const engine::Size b = background->getContentSize();
    const float edge = 13 + SeatPlate::kHeight / 2;  // the frame's width, then half a plate
    // Each reads the right way up from its seat: turned a quarter for the sides.
    const struct {
        Enums::PlayerPosition seat;
        engine::Vec2 at;
        float rotation;
    } places[] = {
        {Enums::Self, {b.width / 2, edge}, 0},
        {Enums::Right, {b.width - edge, b.height / 2}, -90},
        {Enums::Front, {b.width / 2, b.height - edge}, 180},
        {Enums::Left, {edge, b.height / 2}, 90},
    };
    for (const auto& place : places) {
        SeatPlate* plate = SeatPlate::create();
        plate->setPosition(place.at.x, place.at.y);
        plate->setRotation(place.rotation);
        plate->setVisible(false);
        background->addChild(plate);
        plates_.at(static_cast<std::size_t>(place.seat)) = plate;
    }
}

void GameInfoLayer::showSeats(Enums::PlayerPosition dealer, const std::array<SeatFacts, 4>& seats,
                              std::optional<Enums::PlayerPosition> turn) {
    for (std::size_t i = 0; i < 4; ++i) {
        const auto seat = static_cast<Enums::PlayerPosition>(i);
        SeatPlate::Facts facts;
        facts.wind = Enums::seatsFrom(dealer, seat);
        facts.dealer = seat == dealer;
        facts.points = seats[i].points;
        facts.riichi = seats[i].riichi;
        facts.turn = turn == seat;
        plates_[i]->show(facts);
        plates_[i]->setVisible(true);
    }
}

engine::Vec2 GameInfoLayer::getButtonDisplayPosition() const {
    const engine::Size b = background->getContentSize();
    return background->nodeToWorld({b.width / 2, b.height / 2});
}
