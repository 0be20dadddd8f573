#include "table/ThrowPiLayer.h"

#include "engine/Action.h"
#include "seat/SeatPolicy.h"
#include "sound/SoundManager.h"
#include "table/PiSprite.h"

namespace {

constexpr int kRowLength = 12;
constexpr float kRowStep = 49;     // rows of upright tiles: a 62-unit tile less its 13-unit edge
constexpr float kColumnStep = 50;  // columns of side tiles: one tile width
constexpr float kFlashSeconds = 0.25f;
constexpr float kMarkSize = 12;
constexpr float kMarkGap = 7;

}  // namespace

ThrowPiLayer* ThrowPiLayer::create(Enums::PlayerPosition position) {
    auto* layer = engine::makeNode<ThrowPiLayer>();
    return layer->init(position) ? layer : nullptr;
}

Enums::PlayerPosition ThrowPiLayer::getReachPosition(Enums::PlayerPosition position) {
    return Enums::nextPosition(position);
}

bool ThrowPiLayer::init(Enums::PlayerPosition seat) {
    initColor({255, 0, 0, 0});
    position = seat;
    switch (seat) {
        case Enums::Self:
            setContentSize({456, 144});
            setAnchorPoint({0.5f, 1.0f});
            cursorX = 0;
            cursorY = 144;
            return true;
        case Enums::Right:
            setContentSize({144, 444});
            setAnchorPoint({0.0f, 0.5f});
            cursorX = 0;
            cursorY = 0;
            return true;
        case Enums::Front:
            setContentSize({456, 144});
            setAnchorPoint({0.5f, 0.0f});
            cursorX = 456;
            cursorY = 0;
            return true;
        case Enums::Left:
            setContentSize({144, 444});
            setAnchorPoint({1.0f, 0.5f});
            cursorX = 144;
            cursorY = 444;
            return true;
    }
    return false;
}

void ThrowPiLayer::addThrowPi(const Structs::PiData& tile, bool isReach, bool sound) {
    addThrowPi(Structs::RiverTile{tile, false, isReach, false}, sound);
}

void ThrowPiLayer::addThrowPi(const Structs::RiverTile& discard, bool sound) {
    const Structs::PiData& tile = discard.pi;
    tiles.push_back(tile);
    PiSprite* sprite = PiSprite::createSmallPi(discard.isReach ? getReachPosition(position) : position, tile);
    if (sound) SoundManager::getInstance()->startSe(Enums::SoundEffectType::Throw);
    if (sprite == nullptr) return;
    if (discard.isTsumogiri) sprite->setColor(kTsumogiriColor);
    throwSpriteList.push_back(sprite);
    const int k = static_cast<int>(throwSpriteList.size());
    const int row = k / kRowLength;  // the row the cursor moves to after this tile
    const bool rowEnds = k % kRowLength == 0;
    const float w = sprite->getContentSize().width;
    const float h = sprite->getContentSize().height;
    const float W = getContentSize().width;
    const float H = getContentSize().height;
    int z = 0;
    switch (position) {
        case Enums::Self:
            // Later rows lie nearer the viewer and are drawn over the edge of the row above.
            sprite->setPosition(cursorX + w / 2, cursorY - h / 2);
            z = row;
            cursorX = rowEnds ? 0 : cursorX + w;
            cursorY = H - static_cast<float>(row) * kRowStep;
            break;
        case Enums::Right:
            // Each tile up the column is farther away: the nearer one below covers its edge.
            sprite->setPosition(cursorX + w / 2, cursorY + h / 2);
            z = kRowLength - (k - 1) % kRowLength;
            cursorX = static_cast<float>(row) * kColumnStep;
            cursorY = rowEnds ? 0 : cursorY + h - PiSprite::kSmallEdge;
            break;
        case Enums::Front:
            // Rows grow away from the viewer, so the first row is drawn over the second's
            // edge. The twelfth tile belongs to its own row: counted by (k - 1) so that the
            // next row's edge does not cover its face.
            sprite->setPosition(cursorX - w / 2, cursorY + h / 2);
            z = 2 - (k - 1) / kRowLength;
            cursorX = rowEnds ? W : cursorX - w;
            cursorY = static_cast<float>(row) * kRowStep;
            break;
        case Enums::Left:
            // Each tile down the column is nearer and covers the edge of the one above.
            sprite->setPosition(cursorX - w / 2, cursorY - h / 2);
            z = (k - 1) % kRowLength;
            cursorX = W - static_cast<float>(row) * kColumnStep;
            cursorY = rowEnds ? H : cursorY - h + PiSprite::kSmallEdge;
            break;
    }
    addChild(sprite, z);
    if (sound) markNewest();
}

void ThrowPiLayer::markNewest() {
    if (engine::Node* parent = getParent()) {
        for (engine::Node* sibling : parent->getChildren()) {
            if (auto* river = dynamic_cast<ThrowPiLayer*>(sibling); river != nullptr && river != this) river->removeNewestMark();
        }
    }
    removeNewestMark();
    if (throwSpriteList.empty()) return;
    const PiSprite* last = throwSpriteList.back();
    const float w = last->getContentSize().width;
    const float h = last->getContentSize().height;
    // Just past the tile on the seat's side, where no later tile of this river lies yet.
    engine::Vec2 mark = last->getPosition();
    switch (position) {
        case Enums::Self: mark.y -= h / 2 + kMarkGap; break;
        case Enums::Right: mark.x += w / 2 + kMarkGap; break;
        case Enums::Front: mark.y += h / 2 + kMarkGap; break;
        case Enums::Left: mark.x -= w / 2 + kMarkGap; break;
    }
    auto* diamond = engine::ColorLayer::create({255, 150, 30, 255}, kMarkSize, kMarkSize);
    diamond->setAnchorPoint({0.5f, 0.5f});
    diamond->setRotation(45);
    diamond->setPosition(mark.x, mark.y);
    diamond->setName("newest_discard");
    addChild(diamond, 100);
    newest_ = diamond;
}

void ThrowPiLayer::removeNewestMark() {
    if (newest_ == nullptr) return;
    newest_->removeFromParent();
    newest_ = nullptr;
}

void ThrowPiLayer::flashLastPi() {
    if (throwSpriteList.empty()) return;
    PiSprite* last = throwSpriteList.back();
    last->stopAllActions();
    last->run(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeTo::create(kFlashSeconds, kDimmedOpacity), engine::FadeTo::create(kFlashSeconds, 255))));
}

void ThrowPiLayer::squealThrowPi(bool called) {
    if (called) removeNewestMark();  // the tile is in the caller's meld now
    if (throwSpriteList.empty()) return;
    PiSprite* last = throwSpriteList.back();
    last->stopAllActions();
    last->setOpacity(called ? kDimmedOpacity : 255);
}
