#pragma once

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "model/WaitReading.h"

class PiSprite;

/// The waits plate shown by the human's hand: each wait's face with the copies still
/// unseen under it (greyed when none is left), then フリテン, 役なし or リーチで和了可 as they
/// apply. A dark plate positioned by its bottom-left corner; its width follows what it
/// shows. Nothing at all for a hand that is not tenpai.
class WaitsPlate : public engine::Node {
public:
    /// tileWidth: the width of a face (the height follows the tiles' 5:8).
    static WaitsPlate* create(const WaitReading::Reading& reading, float tileWidth = 36);
    WaitsPlate() = default;

    /// The フリテン mark kept by the hand while it may not win on a discard: the word on a
    /// dark red plate, positioned by its bottom-left corner.
    static engine::Node* createFuritenMark(float fontSize = 22);

    /// The words after the tiles, in order: フリテン, 役なし, リーチで和了可.
    static std::vector<std::string> notesOf(const WaitReading::Reading& reading);

    const std::vector<PiSprite*>& faces() const { return faces_; }
    /// "残2" under each face, in the faces' order.
    const std::vector<engine::Label*>& counts() const { return counts_; }
    const std::vector<engine::Label*>& notes() const { return notes_; }

private:
    std::vector<PiSprite*> faces_;
    std::vector<engine::Label*> counts_;
    std::vector<engine::Label*> notes_;
};
