#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/Node.h"
#include "model/WaitReading.h"
#include "records/Structs.h"
#include "seat/SeatPolicy.h"

class WaitsPlate;

/// What the table shows by the human's hand to help the player: the waits plate while a
/// lifted tile's discard would leave the hand tenpai, a smaller one at the left while the
/// hand waits, and the フリテン mark while the hand may not win on a discard. Each follows
/// its switch in the settings (GameManager::Aid::Waits, Aid::FuritenMark). A node in the
/// hand view's space; its pieces stand in a band just above the hand's top edge.
class HandAids : public engine::Node {
public:
    /// handTop: the hand's top edge; handWidth: the hand view's width (plates stay inside it).
    static HandAids* create(float handTop, float handWidth);
    HandAids() = default;

    /// The hand as it stands between turns, or on its turn in riichi (its drawn tile left
    /// out): its waits counted on view (the seat's own view of the table, asked for only
    /// when the hand is tenpai), and furiten from its own river or a passed win
    /// (view.isFuriten). On its turn out of riichi the waiting plate goes and the mark stays
    /// as it was until the discard.
    void showWaiting(const Structs::PlayerData& player, const std::function<Structs::SeatView()>& view);
    /// The waits left by discarding hand tile `index`, on a plate beside the lifted tile
    /// (tileX, tileWidth: its resting centre and width in this node's space); nullopt, or a
    /// discard that leaves no wait, takes the plate away. While it is up the waiting plate
    /// and the mark stand aside.
    void showLifted(const Structs::PlayerData& player, const Structs::SeatView& view, std::optional<int> index,
                    float tileX, float tileWidth);

    /// The plates and the mark as shown now; null when not shown.
    WaitsPlate* waitingPlate() const;
    WaitsPlate* liftedPlate() const { return lifted_; }
    engine::Node* furitenMark() const;

private:
    void place();

    float top_ = 0;
    float width_ = 0;
    // The waits of the hand last read, kept until its tiles change.
    std::vector<int> handKey_;
    bool known_ = false;
    WaitReading::Reading base_;
    WaitReading::Reading shown_;  ///< what the waiting plate shows
    bool furiten_ = false;
    WaitsPlate* waiting_ = nullptr;
    WaitsPlate* lifted_ = nullptr;
    std::optional<int> liftedIndex_;
    engine::Node* mark_ = nullptr;
};
