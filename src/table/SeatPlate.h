#pragma once

#include "engine/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

/// The small plate that tells who a seat is, on the centre panel's edge facing the seat:
/// its wind, a dealer mark (親), its points and, once it has declared, a riichi stick; the
/// plate is lit while it is the seat's turn. 200 × 26, positioned by its centre.
class SeatPlate : public engine::Node {
public:
    static SeatPlate* create();
    SeatPlate() = default;

    struct Facts {
        int wind = 0;  ///< 0 East .. 3 North
        bool dealer = false;
        int points = 25000;
        bool riichi = false;
        bool turn = false;
        bool operator==(const Facts&) const = default;
    };
    /// Shows them; labels are drawn again only when they change.
    void show(const Facts& facts);
    const Facts& facts() const { return facts_; }

    engine::Label* windLabel() const { return wind_; }
    engine::Label* pointsLabel() const { return points_; }
    engine::Node* dealerMark() const { return dealer_; }
    engine::Sprite* riichiStick() const { return stick_; }
    /// The light under the plate: opaque enough to see only on the seat whose turn it is.
    engine::Node* light() const { return light_; }

    static constexpr float kWidth = 200;
    static constexpr float kHeight = 26;

private:
    Facts facts_;
    bool shown_ = false;
    engine::Node* light_ = nullptr;
    engine::Label* wind_ = nullptr;
    engine::Node* dealer_ = nullptr;
    engine::Label* points_ = nullptr;
    engine::Sprite* stick_ = nullptr;
};
