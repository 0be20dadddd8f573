#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"
#include "records/Structs.h"

namespace engine {
struct Touch;
}

/// The chi chooser: up to three chi candidates side by side on "back_select.png", each
/// in a slot of 114 × 62 in its third of the width; positioned by its centre. A slot is
/// chosen by a touch that begins and ends on it; a touch that begins outside the chooser
/// closes it (the call panel beneath stays). It swallows every touch while it is up.
class TiSelectLayer : public engine::Layer {
public:
    /// A chooser for the candidates, in the order given. Null when a picture is missing.
    static TiSelectLayer* createWithTiList(const std::vector<Structs::SquealData>& candidates);
    TiSelectLayer() = default;
    bool init(const std::vector<Structs::SquealData>& candidates);

    bool touchBegan(const engine::Touch& touch);
    void touchMove(const engine::Touch& touch);
    void touchEnd(const engine::Touch& touch);

    /// Hears the chosen candidate (a copy); the chooser then removes itself.
    std::function<void(Structs::SquealData)> selectCallback;
    std::vector<Structs::SquealData> tiList;
    /// The slot under the finger when the touch began; -1 when it began on none.
    int selectIndex = 0;

    static constexpr int kSlots = 3;
    static constexpr float kSlotWidth = 114;
    static constexpr float kSlotHeight = 62;

private:
    /// The slot whose area holds a world point; -1 when none does.
    int slotAt(engine::Vec2 world) const;
    void close();
};
