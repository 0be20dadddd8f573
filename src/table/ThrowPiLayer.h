#pragma once

#include <vector>

#include "engine/Node.h"
#include "records/Enums.h"
#include "records/Structs.h"

class PiSprite;

namespace Structs {
struct RiverTile;
}

/// One seat's discard river: rows of twelve small tiles in front of the human and the
/// opposite seat, columns of twelve for the side seats, the riichi discard turned
/// sideways. It only grows during a hand; a called discard stays, dimmed.
///
/// Sizes and anchors: the human 456 × 144 by its middle top, the right seat 144 × 444
/// by its middle left, the opposite seat 456 × 144 by its middle bottom, the left seat
/// 144 × 444 by its middle right. The match scene places the anchor next to the
/// centre panel (TableLayout::riverPosition).
class ThrowPiLayer : public engine::ColorLayer {
public:
    /// A river for the seat, with the cursor at its start. Null for a value outside 0..3.
    static ThrowPiLayer* create(Enums::PlayerPosition position);
    /// The direction a turned (riichi or called) tile of the seat is drawn from: the
    /// next seat's.
    static Enums::PlayerPosition getReachPosition(Enums::PlayerPosition position);

    ThrowPiLayer() = default;
    bool init(Enums::PlayerPosition position);

    /// Lays a discard at the cursor, turned when it declares riichi (`isReach`) and a little
    /// darker when it was discarded straight after its draw (`isTsumogiri`), and plays the
    /// discard sound. It is marked as the table's newest discard (markNewest). Without
    /// `sound`, a river laid again as it stood: no sound and no mark.
    void addThrowPi(const Structs::RiverTile& tile, bool sound = true);
    /// The same for a tile not discarded straight after its draw.
    void addThrowPi(const Structs::PiData& tile, bool isReach, bool sound = true);
    /// Marks the river's last tile as the table's newest discard: a small diamond just
    /// past it on the seat's side, where no later tile lies yet. The mark leaves every
    /// other river of the same parent.
    void markNewest();
    /// The mark by the newest discard; null when this river has not the newest.
    engine::Node* newestMark() const { return newest_; }
    void removeNewestMark();
    /// The latest discard blinks until squealThrowPi (while the human may ron or call it).
    void flashLastPi();
    /// Ends the blinking; the tile stays in the river, at half opacity when it was called.
    void squealThrowPi(bool called);

    Enums::PlayerPosition position = Enums::Self;
    float cursorX = 0;
    float cursorY = 0;
    std::vector<PiSprite*> throwSpriteList;  ///< the discards in order; the last is the latest
    /// Every discard laid in the river, in order, whether or not its picture could be made:
    /// what the rules read (a missing picture changes nothing in them).
    std::vector<Structs::PiData> tiles;

    /// Opacity of a discard taken by a call, and the low point of the blinking.
    static constexpr int kDimmedOpacity = 127;
    /// The colour a tsumogiri discard is drawn in.
    static constexpr engine::Color3B kTsumogiriColor{200, 200, 200};

private:
    engine::Node* newest_ = nullptr;
};
