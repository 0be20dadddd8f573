#include "match/TiSelectLayer.h"

#include <algorithm>

#include "engine/Sprite.h"
#include "table/PiSprite.h"

TiSelectLayer* TiSelectLayer::createWithTiList(const std::vector<Structs::SquealData>& candidates) {
    auto* layer = engine::makeNode<TiSelectLayer>();
    return layer->init(candidates) ? layer : nullptr;
}

bool TiSelectLayer::init(const std::vector<Structs::SquealData>& candidates) {
    tiList = candidates;
    engine::Sprite* background = engine::Sprite::create("back_select.png");
    if (background == nullptr) return false;
    const engine::Size size = background->getContentSize();
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background);

    engine::TouchListener listener;
    listener.swallow = true;
    listener.onBegan = [this](const engine::Touch& t) { return touchBegan(t); };
    listener.onMoved = [this](const engine::Touch& t) { touchMove(t); };
    listener.onEnded = [this](const engine::Touch& t) { touchEnd(t); };
    addTouchListener(std::move(listener));

    const float third = size.width / kSlots;
    const int shown = std::min(static_cast<int>(tiList.size()), kSlots);
    for (int i = 0; i < shown; ++i) {
        engine::Node* slot = engine::Node::create();
        slot->setContentSize({kSlotWidth, kSlotHeight});
        slot->setAnchorPoint({0.5f, 0.5f});
        slot->setPosition(third * static_cast<float>(i + 1) - third / 2, size.height / 2);
        slot->setTag(i);
        std::vector<Structs::PiData> run = tiList[static_cast<std::size_t>(i)].piList;
        std::stable_sort(run.begin(), run.end());
        for (std::size_t j = 0; j < run.size(); ++j) {
            PiSprite* tile = PiSprite::createSmallPi(Enums::Self, run[j]);
            if (tile == nullptr) return false;
            const engine::Size t = tile->getContentSize();
            tile->setPosition(t.width / 2 + t.width * static_cast<float>(j), t.height / 2);
            slot->addChild(tile);
        }
        addChild(slot);
    }
    return true;
}

int TiSelectLayer::slotAt(engine::Vec2 world) const {
    const engine::Vec2 point = worldToNode(world);
    for (engine::Node* child : getChildren()) {
        if (child->getTag() < 0 || child->getTag() >= kSlots) continue;
        if (child->getBoundingBox().containsPoint(point)) return child->getTag();
    }
    return -1;
}

bool TiSelectLayer::touchBegan(const engine::Touch& touch) {
    const engine::Vec2 point = worldToNode(touch.location);
    const engine::Size size = getContentSize();
    if (!engine::Rect{0, 0, size.width, size.height}.containsPoint(point)) {
        close();
        return true;
    }
    // A touch that begins between the slots chooses nothing, wherever it ends.
    selectIndex = slotAt(touch.location);
    return true;
}

void TiSelectLayer::touchMove(const engine::Touch&) {}

void TiSelectLayer::touchEnd(const engine::Touch& touch) {
    const int slot = slotAt(touch.location);
    if (slot < 0 || slot != selectIndex || slot >= static_cast<int>(tiList.size())) return;
    const Structs::SquealData chosen = tiList[static_cast<std::size_t>(slot)];
    // A copy of the callback: it may close the call panel, and with it this chooser.
    const auto callback = selectCallback;
    close();
    if (callback) callback(chosen);
}

void TiSelectLayer::close() {
    // Off the panel stack too, with its veil.
    if (getParent() != nullptr) removeFromParent();
}
