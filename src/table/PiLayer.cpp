#include "table/PiLayer.h"

#include <algorithm>

#include "seat/PlayerManager.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "sound/SoundManager.h"
#include "table/PiSprite.h"
#include "table/SquealPiLayer.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace {

constexpr float kDrawnGap = 4;     // the drawn tile stands this far apart
constexpr float kBackOverlap = 37; // stacked side-seat backs overlap by this much
constexpr float kSmallEdge = 13;   // a small tile's side edge, hidden by its nearer neighbour
constexpr std::uint8_t kGreyed = 125;
constexpr float kMeldGap = 5;
// A revealed hand of the human: small tiles scaled to the size of the hand faces (44 × 72).
constexpr float kRevealScaleX = 1.1578947f;
constexpr float kRevealScaleY = 1.1612903f;

bool sameTiles(const std::vector<Structs::PiData>& a, const std::vector<Structs::PiData>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Structs::PiData& x, const Structs::PiData& y) {
        return x.order == y.order && x.isRed == y.isRed;
    });
}

}  // namespace

bool PiLayer::init(Enums::PlayerPosition position, const Structs::PlayerData* record) {
    initColor({255, 0, 0, 0});
    setAnchorPoint({0.5f, 0.5f});
    data = record != nullptr ? *record : Structs::PlayerData{};
    data.position = position;
    isReachSelect = false;
    return true;
}

void PiLayer::showBalloon(Enums::BalloonType) {}

std::string PiLayer::getBalloonImageName(Enums::PlayerPosition position, Enums::BalloonType type) {
    static const char* const seats[] = {"", "right_", "back_", "left_"};
    static const char* const words[] = {"reach", "ron", "tumo", "pon", "ti", "kan"};
    const int p = static_cast<int>(position);
    const int t = static_cast<int>(type);
    return std::string("balloon_") + (p >= 0 && p < 4 ? seats[p] : "") + (t >= 0 && t < 6 ? words[t] : "") + ".png";
}

void PiLayer::updatePiImages() {
    // The sprites of the last layout are kept (a draw or a discard changes one tile of
    // fourteen), each taken back to what a fresh sprite would be; everything else goes.
    // The drawing order is that of a layer built afresh.
    std::vector<PiSprite*> kept;
    kept.reserve(piSpriteList.size());
    for (PiSprite* sprite : piSpriteList) {
        if (sprite->getParent() != this || !isReusable(*sprite)) continue;
        sprite->stopAllActions();  // a lift under way
        if (!sprite->hasWork()) kept.push_back(sprite);
    }
    piSpriteList.clear();
    {
        const std::vector<engine::Node*> children = getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (*it != overlay_ && std::find(kept.begin(), kept.end(), *it) == kept.end()) removeChild(*it);
        }
    }
    std::vector<bool> flags;
    if (isReachSelect) flags = Common::getThrowPossibleFlags(data);
    const Enums::PlayerPosition seat = data.position;
    const int n = static_cast<int>(data.piList.size());
    const float W = getContentSize().width;
    const float H = getContentSize().height;
    const bool drawing = matchState() == MatchState::Draw;
    std::size_t reused = 0;
    for (int i = 0; i < n; ++i) {
        const Structs::PiData& pi = data.piList[static_cast<std::size_t>(i)];
        PiSprite* sprite = nullptr;
        const std::string file = seat == Enums::Self ? Common::getPiImageName(pi) : PiSprite::getPositionImage(seat);
        const engine::SpriteFrame frame =
            reused < kept.size() && !file.empty() ? engine::frameForPicture(file) : engine::SpriteFrame{};
        if (frame.texture) {
            sprite = kept[reused++];
            freshen(*sprite, frame);
            if (seat == Enums::Self) {
                sprite->piData = pi;
                sprite->selectable = true;
            }
        } else {
            // A tile without its picture gets a blank sprite of its own.
            sprite = seat == Enums::Self ? PiSprite::create(pi) : PiSprite::create(seat);
        }
        if (sprite == nullptr) continue;
        if (static_cast<std::size_t>(i) < flags.size() && !flags[static_cast<std::size_t>(i)]) {
            sprite->setOpacity(kGreyed);
            sprite->selectable = false;
        }
        const float w = sprite->getContentSize().width;
        const float h = sprite->getContentSize().height;
        const float fi = static_cast<float>(i);
        const bool last = i == n - 1;
        int z = 0;
        switch (seat) {
            case Enums::Self:
                sprite->setPosition(w * (fi + 0.5f) + (last && drawing ? kDrawnGap : 0), H - h / 2);
                break;
            case Enums::Front:
                sprite->setPosition(W - w * (fi + 0.5f) - (last && drawing ? kDrawnGap : 0), H - h / 2);
                break;
            case Enums::Right:
                // The lower of two overlapping backs is nearer the viewer and drawn over.
                sprite->setPosition(w / 2, h / 2 + (h - kBackOverlap) * fi + (i == 13 ? kDrawnGap : 0));
                z = n - i;
                break;
            case Enums::Left:
                sprite->setPosition(w / 2, H + h / 2 - (h - kBackOverlap) * (fi + 1) - (i == 13 ? kDrawnGap : 0));
                z = i;
                break;
        }
        sprite->handIndex = i;
        // Kept sprites come in hand order and new ones after them: the order of arrival
        // stays the hand's.
        if (sprite->getParent() == this) {
            sprite->setLocalZOrder(z);
        } else {
            addChild(sprite, z);
        }
        sprite->setBounds();
        piSpriteList.push_back(sprite);
    }
    for (std::size_t k = kept.size(); k > reused; --k) removeChild(kept[k - 1]);
    layOutMelds(false);
    const bool changed = !sameTiles(laidOut_, data.piList);
    laidOut_ = data.piList;
    handLaidOut(changed);
}

bool PiLayer::isReusable(const PiSprite& sprite) {
    // Only what the layout and the lift set may differ from a fresh sprite: anything else
    // given to it (a child, a listener, a name, a schedule) sends it away instead.
    return sprite.getChildrenCount() == 0 && sprite.touchListeners().empty() && sprite.getTag() == -1 &&
           sprite.getName().empty();
}

void PiLayer::freshen(PiSprite& sprite, const engine::SpriteFrame& frame) {
    sprite.setFrame(frame);
    sprite.setAnchorPoint({0.5f, 0.5f});
    sprite.setScale(1);
    sprite.setRotation(0);
    sprite.setVisible(true);
    sprite.setOpacity(255);
    sprite.setColor(engine::Color3B::white());
    sprite.setOpacityCascades(false);
    sprite.setColorCascades(false);
    sprite.setBlendMode(engine::BlendMode::Normal);
    sprite.piData = {};
    sprite.handIndex = 0;
    sprite.selected = false;
    sprite.selectable = false;
}

void PiLayer::setSquealImages() { layOutMelds(false); }

void PiLayer::layOutMelds(bool revealed) {
    const Enums::PlayerPosition seat = data.position;
    const float W = getContentSize().width;
    const float H = getContentSize().height;
    // The melds of the left seat lie below its hand, nearer the viewer: drawn over it, so
    // that the lowest back never covers a meld's face. The right seat's melds lie above
    // its hand: over its backs (which show no face) but under its revealed tiles.
    int z = 0;
    if (seat == Enums::Left || (seat == Enums::Right && !revealed)) z = kMeldAboveHand;
    float o = 0;
    for (const Structs::SquealData& meld : data.squealList) {
        SquealPiLayer* group = SquealPiLayer::createWithData(meld, seat);
        if (group == nullptr) continue;
        const float mw = group->getContentSize().width;
        const float mh = group->getContentSize().height;
        switch (seat) {
            case Enums::Self: group->setPosition(W - mw / 2 - o, mh / 2); o += mw + kMeldGap; break;
            case Enums::Front: group->setPosition(mw / 2 + o, mh / 2); o += mw + kMeldGap; break;
            case Enums::Right: group->setPosition(W - mw / 2, H - mh / 2 - o); o += mh; break;
            case Enums::Left: group->setPosition(mw / 2, mh / 2 + o); o += mh; break;
        }
        o = static_cast<float>(static_cast<int>(o));
        addChild(group, z);
    }
}

void PiLayer::openPi() {
    {
        const std::vector<engine::Node*> children = getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (*it != overlay_) removeChild(*it);
        }
    }
    if (overlay_ != nullptr) overlay_->setVisible(false);  // the hand is over
    piSpriteList.clear();
    const Enums::PlayerPosition seat = data.position;
    const int n = static_cast<int>(data.piList.size());
    const float LW = getContentSize().width;
    const float LH = getContentSize().height;
    for (int i = 0; i < n; ++i) {
        PiSprite* sprite = PiSprite::createSmallPi(seat, data.piList[static_cast<std::size_t>(i)]);
        if (sprite == nullptr) continue;
        if (seat == Enums::Self) sprite->setScale(kRevealScaleX, kRevealScaleY);
        // Laid out at the size it is drawn: for the human, the size of a hand face.
        const float w = sprite->getBoundingBox().size.width;
        const float h = sprite->getBoundingBox().size.height;
        const float fi = static_cast<float>(i);
        int z = 0;
        switch (seat) {
            case Enums::Self: sprite->setPosition(w * fi + w / 2, LH - h / 2); break;
            case Enums::Front: sprite->setPosition(LW - w * (fi + 1) + w / 2, LH - h / 2); break;
            case Enums::Right:
                sprite->setPosition(LW - w / 2, h / 2 + (h - kSmallEdge) * fi);
                z = n - i;
                break;
            case Enums::Left:
                sprite->setPosition(w / 2, LH - (h - kSmallEdge) * (fi + 1) + h / 2);
                z = i;
                break;
        }
        sprite->handIndex = i;
        addChild(sprite, z);
        sprite->setBounds();
        piSpriteList.push_back(sprite);
    }
    layOutMelds(true);
}

engine::Node* PiLayer::addToScene(const std::string& file, engine::Vec2 at, engine::Vec2 anchor) {
    engine::Node* scene = getParent();
    if (scene == nullptr) return nullptr;
    engine::Sprite* picture = engine::Sprite::create(file);
    if (picture == nullptr) return nullptr;
    picture->setAnchorPoint(anchor);
    picture->setPosition(at);
    picture->setScale(0);
    scene->addChild(picture);
    return picture;
}

engine::Rect PiLayer::shownBox() const {
    engine::Rect box = getBoundingBox();
    const engine::Node* parent = getParent();
    if (parent == nullptr) return box;
    // Face-up tiles and melds reach beyond the hidden hand's box (a side seat's lie wider).
    const engine::Affine toParent = parent->worldToNodeTransform();
    std::vector<engine::Node*> nodes;
    const_cast<PiLayer*>(this)->collectInDrawOrder(nodes);
    for (const engine::Node* n : nodes) {
        if (n == this || n->getParent() == nullptr || !dynamic_cast<const engine::Sprite*>(n)) continue;
        const engine::Rect r = (toParent * n->getParent()->nodeToWorldTransform()).applyToRect(n->getBoundingBox());
        const float x0 = std::min(box.minX(), r.minX()), y0 = std::min(box.minY(), r.minY());
        const float x1 = std::max(box.maxX(), r.maxX()), y1 = std::max(box.maxY(), r.maxY());
        box = {x0, y0, x1 - x0, y1 - y0};
    }
    return box;
}

void PiLayer::showState(bool tenpai) {
    if (tenpai) openPi();
    const engine::Vec2 p = getPosition();
    const engine::Rect hand = shownBox();
    const engine::SpriteFrame frame = engine::frameForPicture(tenpai ? "tenpai.png" : "noten.png");
    const float sh = frame.originalSize.height;
    engine::Vec2 at = p;
    float rotation = 0;
    // Beside the hand on the table's side, clear of its tiles and melds.
    switch (data.position) {
        case Enums::Self: at = {p.x, hand.maxY() + sh / 2}; break;
        case Enums::Front: at = {p.x, hand.minY() - sh / 2}; rotation = 180; break;
        case Enums::Left: at = {hand.maxX() + sh / 2, p.y}; rotation = 90; break;
        case Enums::Right: at = {hand.minX() - sh / 2, p.y}; rotation = -90; break;
    }
    engine::Node* mark = addToScene(tenpai ? "tenpai.png" : "noten.png", at, {0.5f, 0.5f});
    if (mark == nullptr) return;
    mark->setRotation(rotation);
    mark->run(engine::Sequence::create(engine::BackOutEase::create(engine::ScaleTo::create(1.0f, 1.0f)),
                                       engine::Delay::create(1.0f), engine::RemoveFromParent::create()));
}
