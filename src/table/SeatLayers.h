#pragma once

#include <optional>

#include "table/PiLayer.h"

class HandAids;

namespace engine {
struct Touch;
}

/// The human's seat, at the bottom: 620 × 144, faces left to right along its top edge,
/// melds from its bottom right corner. Discards by touch: the first release on a tile
/// lifts and remembers it, a second release on the same tile discards it.
class SelfPiLayer : public PiLayer {
public:
    static SelfPiLayer* create();
    SelfPiLayer() = default;
    bool init(Enums::PlayerPosition position, const Structs::PlayerData* record = nullptr) override;

    /// Touch handling (a one-by-one listener that swallows what it claims). A touch is
    /// claimed only in the match state Wait, and never in riichi (the hand is locked). It takes its turn after the buttons of the
    /// table (the centre panel's, the flow's), so those keep working under the hand's
    /// claim of the whole screen.
    bool touchBegan(const engine::Touch& touch);
    void touchMove(const engine::Touch& touch);
    void touchEnd(const engine::Touch& touch);
    /// The selection pass: the tile under the touch lifts, the others lower; a lifted
    /// tile still under the finger ends the pass.
    void piSetSelected(const engine::Touch& touch);

    /// The hand index of the tile tapped once, which a second tap discards.
    std::optional<int> confirmedIndex;
    /// Lifts hand tile `index` and remembers it, as a first tap on it does.
    void lift(int index);

    /// The waits of the hand as it waits, and the furiten mark, read from the flow's view.
    void tableChanged() override;
    /// The waits plates and the furiten mark above the hand.
    HandAids* aids() const { return aids_; }

protected:
    void handLaidOut(bool handChanged) override;

private:
    void throwConfirmedPi();
    /// The lifted tile's waits plate follows confirmedIndex.
    void showLiftedWaits();
    HandAids* aids_ = nullptr;
};

/// The right seat: 22 × 650, backs stacked upward from the bottom, melds from the top.
class RightPiLayer : public PiLayer {
public:
    static RightPiLayer* create();
    void showBalloon(Enums::BalloonType type) override;
};

/// The opposite seat: 590 × 62, backs right to left from its right edge, melds from
/// its bottom left corner.
class FrontPiLayer : public PiLayer {
public:
    static FrontPiLayer* create();
    void showBalloon(Enums::BalloonType type) override;
};

/// The left seat: 22 × 650, backs stacked downward from the top, melds from the bottom.
class LeftPiLayer : public PiLayer {
public:
    static LeftPiLayer* create();
    void showBalloon(Enums::BalloonType type) override;
};

/// The view of a seat: a SelfPiLayer, RightPiLayer, FrontPiLayer or LeftPiLayer, showing
/// the match's record of the seat (by default an empty hand); null for a value outside 0..3.
PiLayer* createSeatLayer(Enums::PlayerPosition position, const Structs::PlayerData& record = {});

/// The size of a seat's view: 620 × 144, 22 × 650, 590 × 62, 22 × 650.
engine::Size seatLayerSize(Enums::PlayerPosition position);
