#include "table/HandAids.h"

#include <algorithm>

#include "table/WaitsPlate.h"
#include "table_state/GameManager.h"

namespace {

constexpr float kAbove = 6;            // the band's bottom above the hand's top edge
constexpr float kGap = 8;              // between the mark and the waiting plate, and beside a lifted tile
constexpr float kWaitingTileWidth = 26;  // the waiting plate about fits between the hand and a second river row
constexpr float kLiftedTileWidth = 30;

std::vector<Structs::PiData> ownRiver(const Structs::SeatView& view) {
    std::vector<Structs::PiData> river;
    for (const Structs::RiverTile& tile : view.seats[static_cast<std::size_t>(view.seat)].river) river.push_back(tile.pi);
    return river;
}

// What the waits of a hand depend on: its concealed tiles, its melds, riichi.
std::vector<int> keyOf(const Structs::PlayerData& player) {
    std::vector<int> key;
    for (const Structs::PiData& tile : player.piList) key.push_back(tile.order);
    key.push_back(-1 - static_cast<int>(player.squealList.size()));
    key.push_back(player.isReach ? 1 : 0);
    return key;
}

}  // namespace

HandAids* HandAids::create(float handTop, float handWidth) {
    auto* aids = engine::makeNode<HandAids>();
    aids->top_ = handTop;
    aids->width_ = handWidth;
    return aids;
}

WaitsPlate* HandAids::waitingPlate() const { return waiting_ != nullptr && waiting_->isVisible() ? waiting_ : nullptr; }

engine::Node* HandAids::furitenMark() const { return mark_ != nullptr && mark_->isVisible() ? mark_ : nullptr; }

void HandAids::showWaiting(const Structs::PlayerData& player, const std::function<Structs::SeatView()>& view) {
    const std::size_t n = player.piList.size();
    const bool ownTurn = n % 3 == 2;
    if (ownTurn && !player.isReach) {
        // The discard decides what comes next; the lifted tile's plate tells it meanwhile.
        if (waiting_ != nullptr) waiting_->removeFromParent();
        waiting_ = nullptr;
        shown_ = {};
        place();
        return;
    }
    Structs::PlayerData hand = player;
    if (ownTurn) hand.piList.pop_back();  // in riichi: the drawn tile goes straight out
    if (std::vector<int> key = keyOf(hand); !known_ || key != handKey_) {
        base_ = WaitReading::read(hand, {}, {});  // counted below, when there is anything to count
        handKey_ = std::move(key);
        known_ = true;
    }
    WaitReading::Reading reading;
    bool passedWin = false;
    if (!base_.waits.empty() && view) {
        const Structs::SeatView seen = view();
        reading = WaitReading::recount(base_, seen.unseen(), ownRiver(seen));
        passedWin = seen.isFuriten;
    }
    furiten_ = !reading.waits.empty() && (reading.furiten || passedWin);

    const GameManager* table = GameManager::getInstance();
    const bool markOn = furiten_ && table->getAid(GameManager::Aid::FuritenMark);
    if (markOn && mark_ == nullptr) {
        mark_ = WaitsPlate::createFuritenMark();
        addChild(mark_);
    } else if (!markOn && mark_ != nullptr) {
        mark_->removeFromParent();
        mark_ = nullptr;
    }
    // The mark says furiten already; else the plate does, whatever its cause.
    reading.furiten = furiten_ && mark_ == nullptr;
    if (!reading.waits.empty() && !table->getAid(GameManager::Aid::Waits)) reading = {};
    if (reading != shown_ || (waiting_ == nullptr && !reading.waits.empty())) {
        if (waiting_ != nullptr) waiting_->removeFromParent();
        waiting_ = nullptr;
        shown_ = reading;
        if (!reading.waits.empty()) {
            waiting_ = WaitsPlate::create(reading, kWaitingTileWidth);
            addChild(waiting_);
        }
    }
    place();
}

void HandAids::showLifted(const Structs::PlayerData& player, const Structs::SeatView& view, std::optional<int> index,
                          float tileX, float tileWidth) {
    const bool shown = index && player.piList.size() % 3 == 2 && GameManager::getInstance()->getAid(GameManager::Aid::Waits);
    if (shown && lifted_ != nullptr && liftedIndex_ == index) return;
    if (lifted_ != nullptr) lifted_->removeFromParent();
    lifted_ = nullptr;
    liftedIndex_ = shown ? index : std::nullopt;
    if (shown) {
        const WaitReading::Reading reading = WaitReading::afterDiscard(player, *index, view.unseen(), ownRiver(view));
        if (!reading.waits.empty()) {
            lifted_ = WaitsPlate::create(reading, kLiftedTileWidth);
            // Beside the lifted tile (it rises and grows half again), on the side with more room.
            const float plate = lifted_->getContentSize().width;
            const float reach = tileWidth * 0.75f + kGap;
            float x = tileX < width_ / 2 ? tileX + reach : tileX - reach - plate;
            x = std::clamp(x, 0.0f, std::max(0.0f, width_ - plate));
            lifted_->setPosition(x, top_ + kAbove);
            addChild(lifted_);
        }
    }
    place();
}

void HandAids::place() {
    // While a lifted tile's plate is up, what the hand waits on now stands aside.
    const bool aside = lifted_ != nullptr;
    float x = 0;
    if (mark_ != nullptr) {
        mark_->setVisible(!aside);
        // Level with the middle of the waiting plate beside it.
        const float beside = waiting_ != nullptr ? (waiting_->getContentSize().height - mark_->getContentSize().height) / 2 : 0;
        mark_->setPosition(x, top_ + kAbove + std::max(0.0f, beside));
        x += mark_->getContentSize().width + kGap;
    }
    if (waiting_ != nullptr) {
        waiting_->setVisible(!aside);
        waiting_->setPosition(x, top_ + kAbove);
    }
}
