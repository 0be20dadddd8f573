#include "table/SeatLayers.h"

#include "engine/Action.h"
#include "sound/SoundManager.h"
#include "table/HandAids.h"
#include "table/PiSprite.h"
#include "table/ThrowPiLayer.h"

namespace {

constexpr float kBalloonGrowSeconds = 0.5f;

template <class T>
T* makeSeat(Enums::PlayerPosition position, const Structs::PlayerData* record = nullptr) {
    auto* layer = engine::makeNode<T>();
    if (!layer->init(position, record)) return nullptr;
    layer->setContentSize(seatLayerSize(position));
    return layer;
}

// A computer seat's balloon: it grows at the view's position from its anchor, pauses and
// goes. Wins and riichi spring in, calls pop in.
void popBalloon(PiLayer& view, Enums::BalloonType type, engine::Vec2 anchor, float pause) {
    engine::Node* scene = view.getParent();
    if (scene == nullptr) return;
    engine::Sprite* balloon = engine::Sprite::create(PiLayer::getBalloonImageName(view.data.position, type));
    if (balloon == nullptr) return;
    balloon->setAnchorPoint(anchor);
    balloon->setPosition(view.getPosition());
    balloon->setScale(0);
    scene->addChild(balloon);
    SoundManager::getInstance()->startSe(Enums::SoundEffectType::Squeal);
    const bool declaration =
        type == Enums::BalloonType::Reach || type == Enums::BalloonType::Ron || type == Enums::BalloonType::Tumo;
    auto grow = engine::ScaleTo::create(kBalloonGrowSeconds, 1.0f);
    engine::ActionPtr eased = declaration ? engine::ActionPtr(engine::ElasticOutEase::create(grow, 0.3f))
                                          : engine::ActionPtr(engine::BackOutEase::create(grow));
    balloon->run(engine::Sequence::create(eased, engine::Delay::create(pause), engine::RemoveFromParent::create()));
}

}  // namespace

PiLayer* createSeatLayer(Enums::PlayerPosition position, const Structs::PlayerData& record) {
    switch (position) {
        case Enums::Self: return makeSeat<SelfPiLayer>(position, &record);
        case Enums::Right: return makeSeat<RightPiLayer>(position, &record);
        case Enums::Front: return makeSeat<FrontPiLayer>(position, &record);
        case Enums::Left: return makeSeat<LeftPiLayer>(position, &record);
    }
    return nullptr;
}

engine::Size seatLayerSize(Enums::PlayerPosition position) {
    switch (position) {
        case Enums::Self: return {620, 144};
        case Enums::Right: return {22, 650};
        case Enums::Front: return {590, 62};
        case Enums::Left: return {22, 650};
    }
    return {};
}

// --- The human -----------------------------------------------------------------------

SelfPiLayer* SelfPiLayer::create() { return makeSeat<SelfPiLayer>(Enums::Self); }

bool SelfPiLayer::init(Enums::PlayerPosition position, const Structs::PlayerData* record) {
    if (!PiLayer::init(position, record)) return false;
    engine::TouchListener listener;
    listener.swallow = true;
    // After every scene-graph listener: the buttons drawn beneath the hand's view (the
    // centre panel's call switch and yaku list) take their touches first.
    listener.fixedPriority = 1;
    listener.onBegan = [this](const engine::Touch& t) { return touchBegan(t); };
    listener.onMoved = [this](const engine::Touch& t) { touchMove(t); };
    listener.onEnded = [this](const engine::Touch& t) { touchEnd(t); };
    addTouchListener(std::move(listener));
    const engine::Size size = seatLayerSize(position);
    aids_ = HandAids::create(size.height, size.width);
    addChild(aids_, kMeldAboveHand + 1);
    overlay_ = aids_;
    return true;
}

void SelfPiLayer::handLaidOut(bool handChanged) {
    // A remembered index names a tile of the hand it was tapped in; once the tiles change
    // (a discard, a call) it would name another tile, which one tap would then discard.
    if (handChanged) confirmedIndex.reset();
    if (aids_ != nullptr) showLiftedWaits();
}

void SelfPiLayer::lift(int index) {
    for (PiSprite* tile : piSpriteList) tile->setSelected(tile->handIndex == index);
    confirmedIndex = index;
    showLiftedWaits();
}

void SelfPiLayer::tableChanged() {
    if (aids_ == nullptr) return;
    std::function<Structs::SeatView()> view;
    if (flow_.view) view = [this] { return flow_.view(*this); };
    aids_->showWaiting(data, view);
}

void SelfPiLayer::showLiftedWaits() {
    if (aids_ == nullptr) return;
    const PiSprite* lifted = nullptr;
    for (const PiSprite* tile : piSpriteList) {
        if (confirmedIndex && tile->handIndex == *confirmedIndex) lifted = tile;
    }
    if (lifted == nullptr || !flow_.view) {
        aids_->showLifted(data, {}, std::nullopt, 0, 0);
        return;
    }
    aids_->showLifted(data, flow_.view(*this), confirmedIndex, lifted->getPositionX(), lifted->getContentSize().width);
}

bool SelfPiLayer::touchBegan(const engine::Touch& touch) {
    // In riichi the hand is locked: every discard is the drawn tile, made by the flow.
    if (matchState() != MatchState::Wait || data.isReach) return false;
    piSetSelected(touch);
    return true;
}

void SelfPiLayer::touchMove(const engine::Touch& touch) { piSetSelected(touch); }

void SelfPiLayer::piSetSelected(const engine::Touch& touch) {
    const engine::Vec2 point = worldToNode(touch.location);
    for (PiSprite* tile : piSpriteList) {
        if (tile->selected && tile->getBoundingBox().containsPoint(point)) return;
        if (tile->isContact(point)) {
            tile->setSelected(true);
            if (confirmedIndex && *confirmedIndex != tile->handIndex) {
                confirmedIndex.reset();
                showLiftedWaits();
            }
        } else {
            tile->setSelected(false);
        }
    }
}

void SelfPiLayer::touchEnd(const engine::Touch&) {
    for (PiSprite* tile : piSpriteList) {
        if (!tile->selected) continue;
        if (!confirmedIndex) {
            confirmedIndex = tile->handIndex;
            showLiftedWaits();
            continue;
        }
        if (*confirmedIndex != tile->handIndex) continue;
        // A seat in riichi discards by itself; a discard by touch then would be a second one.
        if (isActive() && matchState() == MatchState::Wait && !data.isReach) throwConfirmedPi();
        return;
    }
}

void SelfPiLayer::throwConfirmedPi() {
    const int index = *confirmedIndex;
    if (index < 0 || index >= static_cast<int>(data.piList.size())) return;
    const Structs::PiData tile = data.piList[static_cast<std::size_t>(index)];
    confirmedIndex.reset();
    if (flow_.discarded) flow_.discarded(*this, tile);
}

// --- The computer seats -----------------------------------------------------------------

RightPiLayer* RightPiLayer::create() { return makeSeat<RightPiLayer>(Enums::Right); }
FrontPiLayer* FrontPiLayer::create() { return makeSeat<FrontPiLayer>(Enums::Front); }
LeftPiLayer* LeftPiLayer::create() { return makeSeat<LeftPiLayer>(Enums::Left); }

void RightPiLayer::showBalloon(Enums::BalloonType type) { popBalloon(*this, type, {1.0f, 0.5f}, 0.5f); }
void LeftPiLayer::showBalloon(Enums::BalloonType type) { popBalloon(*this, type, {0.0f, 0.5f}, 0.5f); }
void FrontPiLayer::showBalloon(Enums::BalloonType type) {
    const bool win = type == Enums::BalloonType::Ron || type == Enums::BalloonType::Tumo;
    popBalloon(*this, type, {0.5f, 1.0f}, win ? 1.5f : 0.5f);
}
