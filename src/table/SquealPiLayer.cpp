#include "table/SquealPiLayer.h"

#include "table/PiSprite.h"

namespace {

bool isUpright(Enums::PlayerPosition owner) { return owner == Enums::Self || owner == Enums::Front; }

}  // namespace

SquealPiLayer::SquealPiLayer() { setAnchorPoint({0.5f, 0.5f}); }

SquealPiLayer* SquealPiLayer::createWithData(const Structs::SquealData& meld, Enums::PlayerPosition owner) {
    auto* layer = engine::makeNode<SquealPiLayer>();
    return layer->init(meld, owner) ? layer : nullptr;
}

int SquealPiLayer::getConvertPosition(Enums::PlayerPosition owner, Enums::PlayerPosition from) {
    return Enums::seatsFrom(owner, from);
}

Enums::PlayerPosition SquealPiLayer::getSquaelPiImagePosition(Enums::PlayerPosition owner) {
    return Enums::nextPosition(owner);
}

bool SquealPiLayer::init(const Structs::SquealData& meld, Enums::PlayerPosition owner) {
    meld_ = meld;
    owner_ = owner;
    if (owner < Enums::Self || owner > Enums::Left) return false;
    switch (meld.squealType) {
        case Structs::SquealType::Chakan: return setSquealChakan();
        case Structs::SquealType::Ankan: return setSquealAnkan();
        default: return setNomalSqueal();
    }
}

bool SquealPiLayer::isTurned(int i, int n) const {
    const int d = getConvertPosition(owner_, meld_.position);
    return (i == 0 && d == 3) || (i == 1 && d == 2) || (i == n - 1 && d == 1);
}

PiSprite* SquealPiLayer::placeRowTile(int i, int n, float& a) {
    // An added kan lays out three of its four tiles; the tile from the right is then the
    // third, so the turned-tile rule counts the laid-out row.
    const int rowLength = meld_.squealType == Structs::SquealType::Chakan ? n - 1 : n;
    const bool turned = isTurned(i, rowLength);
    PiSprite* sprite = PiSprite::createSmallPi(turned ? getSquaelPiImagePosition(owner_) : owner_,
                                               meld_.piList[static_cast<std::size_t>(i)]);
    if (sprite == nullptr) return nullptr;
    const float w = sprite->getContentSize().width;
    const float h = sprite->getContentSize().height;
    const float W = getContentSize().width;
    const float H = getContentSize().height;
    const float fi = static_cast<float>(i);
    int z = 0;
    engine::Vec2 at;
    switch (owner_) {
        case Enums::Self: at = {a + w / 2, h / 2}; a += w; break;
        case Enums::Front: at = {W - w / 2 - a, H - h / 2}; a += w; break;
        case Enums::Right: at = {W - w / 2, a + h / 2 - PiSprite::kSmallEdge * fi}; z = n - i; a += h; break;
        case Enums::Left: at = {w / 2, H - (a + h / 2 - PiSprite::kSmallEdge * fi)}; z = i; a += h; break;
    }
    sprite->setPosition(at);
    sprite->setLocalZOrder(z);
    if (turned && meld_.squealType == Structs::SquealType::Chakan) {
        // The added tile, turned like the tile it joins, stacked toward the table's centre.
        // It is added first, so the tile it joins is drawn over its edge. Beside a side
        // seat's column it shares its tile's drawing level: the farther neighbour's edge
        // then lies under it instead of over its face.
        PiSprite* copy = PiSprite::createSmallPi(getSquaelPiImagePosition(owner_), meld_.piList[static_cast<std::size_t>(i)]);
        if (copy == nullptr) return nullptr;
        int copyZ = 0;
        switch (owner_) {
            case Enums::Self: copy->setPosition(at.x, 1.5f * h - PiSprite::kSmallEdge); break;
            case Enums::Front: copy->setPosition(at.x, H - 1.5f * h + PiSprite::kSmallEdge); copyZ = n; break;
            case Enums::Right: copy->setPosition(W - 1.5f * w, at.y); copyZ = z; break;
            case Enums::Left: copy->setPosition(1.5f * w, at.y); copyZ = z; break;
        }
        addChild(copy, copyZ);
    }
    addChild(sprite, z);
    return sprite;
}

bool SquealPiLayer::setNomalSqueal() {
    const int n = static_cast<int>(meld_.piList.size());
    const float fn = static_cast<float>(n);
    setContentSize(isUpright(owner_) ? engine::Size(38 * fn + 12, 62) : engine::Size(50, 37 * fn + 25));
    float a = 0;
    for (int i = 0; i < n; ++i) {
        if (placeRowTile(i, n, a) == nullptr) return false;
    }
    return true;
}

bool SquealPiLayer::setSquealAnkan() {
    if (meld_.piList.size() < 4) return false;
    const bool upright = isUpright(owner_);
    setContentSize(upright ? engine::Size(152, 62) : engine::Size(50, 161));
    for (int l = 0; l < 4; ++l) {
        PiSprite* sprite = nullptr;
        if (l == 0 || l == 3) {
            if (upright) {
                const engine::SpriteFrame* back = engine::SpriteSheets::shared().getSpriteFrame("dora_back.png");
                if (back != nullptr) {
                    sprite = engine::makeNode<PiSprite>();
                    sprite->setFrame(*back);
                }
            } else {
                const engine::SpriteFrame ura = engine::frameForPicture("ura.png");
                if (ura.texture) {
                    sprite = engine::makeNode<PiSprite>();
                    sprite->setFrame(ura);
                }
            }
        } else {
            sprite = PiSprite::createSmallPi(owner_, meld_.piList[static_cast<std::size_t>(l)]);
        }
        if (sprite == nullptr) return false;
        const float w = sprite->getContentSize().width;
        const float h = sprite->getContentSize().height;
        const float fl = static_cast<float>(l);
        if (upright) {
            // Left to right along the bottom edge, for the opposite seat as well.
            sprite->setPosition(w / 2 + w * fl, h / 2);
            addChild(sprite);
        } else {
            sprite->setPosition(w / 2, h / 2 + h * fl - PiSprite::kSmallEdge * fl);
            addChild(sprite, 4 - l);
        }
    }
    return true;
}

bool SquealPiLayer::setSquealChakan() {
    const int n = static_cast<int>(meld_.piList.size());
    setContentSize(isUpright(owner_) ? engine::Size(126, 62) : engine::Size(50, 136));
    float a = 0;
    for (int i = 0; i + 1 < n; ++i) {
        if (placeRowTile(i, n, a) == nullptr) return false;
    }
    return true;
}
