#include "table/WaitsPlate.h"

#include "engine/Node.h"
#include "records/Common.h"
#include "services/Log.h"
#include "table/PiSprite.h"
#include "table/TableLayout.h"

namespace {

constexpr float kPad = 6;
constexpr float kGap = 6;
constexpr engine::Color3B kGreyed{110, 110, 110};

}  // namespace

engine::Node* WaitsPlate::createFuritenMark(float fontSize) {
    engine::Label* word = TableLayout::label("フリテン", fontSize, {255, 235, 230, 255});
    const engine::Size w = word->getContentSize();
    auto* mark = engine::ColorLayer::create({150, 30, 35, 220}, w.width + 2 * kPad, w.height + kPad);
    mark->setAnchorPoint({0, 0});
    word->setPosition(w.width / 2 + kPad, (w.height + kPad) / 2);
    mark->addChild(word);
    mark->setName("furiten_mark");
    return mark;
}

std::vector<std::string> WaitsPlate::notesOf(const WaitReading::Reading& reading) {
    std::vector<std::string> notes;
    if (reading.waits.empty()) return notes;
    if (reading.furiten) notes.emplace_back("フリテン");
    if (reading.noYakuOnRon) notes.emplace_back("役なし");
    if (reading.winsWithRiichi) notes.emplace_back("リーチで和了可");
    return notes;
}

WaitsPlate* WaitsPlate::create(const WaitReading::Reading& reading, float tileWidth) {
    auto* plate = engine::makeNode<WaitsPlate>();
    plate->setAnchorPoint({0, 0});
    if (reading.waits.empty()) return plate;
    const float tileHeight = tileWidth * 8 / 5;
    const float countSize = tileWidth * 0.6f;
    const float height = kPad + tileHeight + 3 + countSize + kPad;
    float x = kPad;
    auto* back = engine::ColorLayer::create({0, 0, 0, 170}, 10, height);
    plate->addChild(back, -1);
    for (const WaitReading::Wait& wait : reading.waits) {
        PiSprite* face = PiSprite::create(Common::makePi(wait.order));
        if (face == nullptr) continue;
        const engine::Size s = face->getContentSize();
        if (s.width > 0 && s.height > 0) face->setScale(tileWidth / s.width, tileHeight / s.height);
        face->setAnchorPoint({0, 0});
        face->selectable = false;
        face->setPosition(x, height - kPad - tileHeight);
        if (wait.unseen == 0) face->setColor(kGreyed);
        plate->addChild(face);
        plate->faces_.push_back(face);
        engine::Label* count = TableLayout::label(services::format("残%d", wait.unseen), countSize,
                                    wait.unseen == 0 ? engine::Color4B{140, 140, 140, 255}
                                                     : engine::Color4B{255, 255, 255, 255});
        count->setPosition(x + tileWidth / 2, kPad + countSize / 2);
        plate->addChild(count);
        plate->counts_.push_back(count);
        x += tileWidth + kGap;
    }
    for (const std::string& note : notesOf(reading)) {
        const bool warning = note != "リーチで和了可";
        engine::Label* label = TableLayout::label(note, countSize * 1.1f,
                                    warning ? engine::Color4B{255, 120, 110, 255} : engine::Color4B{255, 230, 140, 255});
        x += 4;
        label->setPosition(x + label->getContentSize().width / 2, height / 2);
        plate->addChild(label);
        plate->notes_.push_back(label);
        x += label->getContentSize().width + kGap;
    }
    const float width = x - kGap + kPad;
    back->setContentSize({width, height});
    plate->setContentSize({width, height});
    return plate;
}
