#include "table/SeatPlate.h"

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "services/Log.h"
#include "table/TableLayout.h"

namespace {

constexpr engine::Color4B kDim{0, 0, 0, 70};
constexpr engine::Color4B kLit{255, 196, 60, 150};

const char* windName(int wind) {
    static const char* const kNames[] = {"東", "南", "西", "北"};
    return wind >= 0 && wind < 4 ? kNames[wind] : "";
}

}  // namespace

SeatPlate* SeatPlate::create() {
    auto* plate = engine::makeNode<SeatPlate>();
    plate->setContentSize({kWidth, kHeight});
    plate->setAnchorPoint({0.5f, 0.5f});
    auto* light = engine::ColorLayer::create(kDim, kWidth, kHeight);
    plate->addChild(light, -1);
    plate->light_ = light;

    plate->wind_ = TableLayout::label("東", 21, {255, 255, 255, 255});
    plate->wind_->setPosition(16, kHeight / 2);
    plate->addChild(plate->wind_);
    auto* dealer = engine::ColorLayer::create({170, 35, 40, 255}, 22, 22);
    dealer->setAnchorPoint({0.5f, 0.5f});
    dealer->setPosition(42, kHeight / 2);
    engine::Label* mark = TableLayout::label("親", 16, {255, 255, 255, 255});
    mark->setPosition(11, 11);
    dealer->addChild(mark);
    plate->addChild(dealer);
    plate->dealer_ = dealer;
    plate->points_ = TableLayout::label("25000", 21, {255, 255, 255, 255});
    plate->points_->setPosition(92, kHeight / 2);
    plate->addChild(plate->points_);
    plate->stick_ = engine::Sprite::create("icon_tenbo_1.png");
    if (plate->stick_ != nullptr) {
        plate->stick_->setScale(0.8f);
        plate->stick_->setPosition(165, kHeight / 2);
        plate->addChild(plate->stick_);
    }
    plate->show({});
    plate->shown_ = false;
    return plate;
}

void SeatPlate::show(const Facts& facts) {
    if (shown_ && facts == facts_) return;
    if (!shown_ || facts.wind != facts_.wind) wind_->setString(windName(facts.wind));
    if (!shown_ || facts.points != facts_.points) points_->setString(std::to_string(facts.points));
    dealer_->setVisible(facts.dealer);
    if (stick_ != nullptr) stick_->setVisible(facts.riichi);
    const engine::Color4B light = facts.turn ? kLit : kDim;
    light_->setColor({light.r, light.g, light.b});
    light_->setOpacity(light.a);
    facts_ = facts;
    shown_ = true;
}
