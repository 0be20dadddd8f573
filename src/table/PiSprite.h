#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "records/Enums.h"
#include "records/Structs.h"

namespace Structs {
/// How tiles look from one viewing direction: the prefix of its small-tile frames.
struct PlayerPositionDirection {
    std::string trashName;  ///< "trash_front", "trash_right", "trash_back", "trash_left"; "" otherwise
};
}  // namespace Structs

namespace Common {
/// The hand-face file of a tile: "pz3.png", "wz5_red.png", "kz1.png".
std::string getPiImageName(const Structs::PiData& pi);
}  // namespace Common

/// One tile on the table: a sprite that remembers the tile it shows, its place in its
/// seat's hand, and whether the human has lifted it.
class PiSprite : public engine::Sprite {
public:
    /// A face-up tile of the human's hand, selectable. Blank, at the size of the other
    /// faces, when its picture is missing (as are the other kinds below).
    static PiSprite* create(const Structs::PiData& pi);
    /// A concealed tile of a computer seat (its seat's back). Null for the human's seat,
    /// which has no back picture.
    static PiSprite* create(Enums::PlayerPosition position);
    /// A small tile seen from a viewing direction (rivers, melds, revealed hands). The
    /// direction is not always the owner's: a turned tile uses the next seat's frames.
    static PiSprite* createSmallPi(Enums::PlayerPosition direction, const Structs::PiData& pi);
    /// Dora indicator `index` (0 is the first) of the centre panel: face down when hidden
    /// or past the indicators turned up by replacement draws (GameManager's rinshanCount).
    static PiSprite* createDora(int index, bool hidden);

    /// The direction's frame prefix; an empty name for a value outside 0..3.
    static Structs::PlayerPositionDirection getPositionDirection(Enums::PlayerPosition position);
    /// The small-tile frame name: "trash_right_sz7.png", "trash_back_sz5_red.png".
    static std::string getTrashImage(Enums::PlayerPosition direction, const Structs::PiData& pi);
    /// The hand-back file of a computer seat ("right.png", "up.png", "left.png"); empty for
    /// the human and any other value.
    static std::string getPositionImage(Enums::PlayerPosition position);

    PiSprite() = default;
    /// The sprite's own initialisation step; adds nothing.
    bool init() { return true; }

    /// Lifts (scale 1.5, 90 up) or lowers the tile over 0.1 s. A tile that is not
    /// selectable stays down. Lowering always returns it to its resting place, even
    /// when the lift is still under way.
    void setSelected(bool flag);
    /// True when the point (in the parent's coordinates) lies in `bounds`, edges included.
    bool isContact(engine::Vec2 point) const;
    /// Stores the hit area from the resting bounding box, stretched one tile height down
    /// so that touches just below the hand still hit. The hand view calls it right after
    /// placing the tile.
    void setBounds();

    Structs::PiData piData;  ///< the tile shown; all zero for backs and dora indicators
    int handIndex = 0;       ///< index in the seat's hand, set at each layout
    bool selected = false;   ///< lifted by the human
    bool selectable = false; ///< may be lifted: only hand faces, and not greyed ones
    engine::Rect bounds;     ///< hit area in the parent's coordinates (see setBounds)

    /// Tag of the lift animation.
    static constexpr int kLiftActionTag = 7101;
    /// The side edge of a small tile seen from a side seat, hidden where its nearer
    /// neighbour overlaps it (rivers, melds and revealed hands all stack by it).
    static constexpr float kSmallEdge = 13;

private:
    engine::Vec2 restPosition_;
    bool hasRest_ = false;
};
