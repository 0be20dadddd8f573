#include "table/PiSprite.h"

#include <functional>
#include <optional>
#include <string>

#include "engine/Action.h"
#include "records/Common.h"
#include "table_state/GameManager.h"

namespace {

constexpr float kLiftSeconds = 0.1f;
constexpr float kLiftScale = 1.5f;
constexpr float kLiftHeight = 90.0f;

// "wz3", "sz5_red": the kind prefix and number, red fives marked.
std::string faceName(const Structs::PiData& pi) {
    std::string name = Common::getTypeString(pi.type);
    name += std::to_string(pi.number);
    if (pi.isRed) name += "_red";
    return name;
}

PiSprite* fromFrame(const engine::SpriteFrame& frame) {
    if (!frame.texture) return nullptr;
    auto* sprite = engine::makeNode<PiSprite>();
    sprite->setFrame(frame);
    return sprite;
}

// A tile whose picture is missing still takes its place, blank, at the size of the other
// faces of its set: the seat views hold one sprite per tile whatever the pictures, so
// what a touch picks and what the match reads from them stay the tiles of the hand.
// (The missing picture is said once where it is looked up.)
PiSprite* blank(const std::function<std::optional<engine::Size>(const Structs::PiData&)>& sizeOf) {
    engine::Size size{44, 72};
    for (int order = 0; order < 34; ++order) {
        if (const auto found = sizeOf(Common::makePi(order))) {
            size = *found;
            break;
        }
    }
    auto* sprite = engine::makeNode<PiSprite>();
    sprite->setContentSize(size);
    return sprite;
}

PiSprite* faceOrBlank(const Structs::PiData& pi) {
    if (PiSprite* sprite = fromFrame(engine::frameForPicture(Common::getPiImageName(pi)))) return sprite;
    return blank([](const Structs::PiData& other) -> std::optional<engine::Size> {
        const engine::SpriteFrame frame = engine::frameForPicture(Common::getPiImageName(other));
        if (!frame.texture) return std::nullopt;
        return frame.originalSize;
    });
}

}  // namespace

std::string Common::getPiImageName(const Structs::PiData& pi) { return faceName(pi) + ".png"; }

Structs::PlayerPositionDirection PiSprite::getPositionDirection(Enums::PlayerPosition position) {
    switch (position) {
        case Enums::Self: return {"trash_front"};
        case Enums::Right: return {"trash_right"};
        case Enums::Front: return {"trash_back"};
        case Enums::Left: return {"trash_left"};
    }
    return {};
}

std::string PiSprite::getTrashImage(Enums::PlayerPosition direction, const Structs::PiData& pi) {
    return getPositionDirection(direction).trashName + "_" + faceName(pi) + ".png";
}

std::string PiSprite::getPositionImage(Enums::PlayerPosition position) {
    switch (position) {
        case Enums::Right: return "right.png";
        case Enums::Front: return "up.png";
        case Enums::Left: return "left.png";
        default: return "";
    }
}

PiSprite* PiSprite::create(const Structs::PiData& pi) {
    PiSprite* sprite = faceOrBlank(pi);
    sprite->piData = pi;
    sprite->selectable = true;
    return sprite;
}

PiSprite* PiSprite::create(Enums::PlayerPosition position) {
    const std::string file = getPositionImage(position);
    if (file.empty()) return nullptr;
    if (PiSprite* sprite = fromFrame(engine::frameForPicture(file))) return sprite;
    // A missing back still stands for its tile, at the size the game's backs have.
    auto* sprite = engine::makeNode<PiSprite>();
    sprite->setContentSize(position == Enums::Front ? engine::Size{41, 62} : engine::Size{22, 80});
    return sprite;
}

PiSprite* PiSprite::createSmallPi(Enums::PlayerPosition direction, const Structs::PiData& pi) {
    const engine::SpriteFrame* frame = engine::SpriteSheets::shared().getSpriteFrame(getTrashImage(direction, pi));
    PiSprite* sprite = frame != nullptr ? fromFrame(*frame) : nullptr;
    if (sprite == nullptr) {
        engine::reportMissingPicture(getTrashImage(direction, pi));
        sprite = blank([direction](const Structs::PiData& other) -> std::optional<engine::Size> {
            const engine::SpriteFrame* found = engine::SpriteSheets::shared().getSpriteFrame(getTrashImage(direction, other));
            if (found == nullptr || !found->texture) return std::nullopt;
            return found->originalSize;
        });
    }
    sprite->piData = pi;
    return sprite;
}

PiSprite* PiSprite::createDora(int index, bool hidden) {
    const GameManager* table = GameManager::getInstance();
    const bool faceUp = !hidden && index >= 0 && index <= table->rinshanCount &&
                        index < static_cast<int>(table->doraList.size());
    if (!faceUp) {
        const engine::SpriteFrame* back = engine::SpriteSheets::shared().getSpriteFrame("dora_back.png");
        return back != nullptr ? fromFrame(*back) : nullptr;
    }
    PiSprite* sprite = createSmallPi(Enums::Self, table->doraList[static_cast<std::size_t>(index)]);
    if (sprite != nullptr) sprite->piData = {};
    return sprite;
}

void PiSprite::setSelected(bool flag) {
    if (!selectable) {
        selected = false;
        return;
    }
    if (selected == flag) return;
    // The lift is an absolute move from the resting place, so a tile lowered while it is
    // still rising (a finger sliding along the hand) lands where it started.
    if (!hasRest_ || (!selected && findActionByTag(kLiftActionTag) == nullptr)) {
        restPosition_ = getPosition();
        hasRest_ = true;
    }
    selected = flag;
    stopActionByTag(kLiftActionTag);
    const engine::Vec2 target = flag ? restPosition_ + engine::Vec2(0, kLiftHeight) : restPosition_;
    engine::Action* lift = run(engine::Spawn::create(engine::ScaleTo::create(kLiftSeconds, flag ? kLiftScale : 1.0f),
                                                     engine::MoveTo::create(kLiftSeconds, target)));
    lift->setTag(kLiftActionTag);
}

bool PiSprite::isContact(engine::Vec2 point) const { return bounds.containsPoint(point); }

void PiSprite::setBounds() {
    const engine::Rect box = getBoundingBox();
    bounds = {box.minX(), box.minY() - box.size.height, box.size.width, 2 * box.size.height};
    restPosition_ = getPosition();
    hasRest_ = true;
}
