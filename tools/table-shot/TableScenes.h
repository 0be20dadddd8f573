#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "table/GameInfoLayer.h"
#include "table/PiLayer.h"

/// Tables built from fixed hands, laid out as the match scene lays them out, for the
/// table-shot tool and the table's screenshot tests.
namespace TableScenes {

/// What the table's pictures need, as the game's start-up sets it: the resource folders,
/// the system's Japanese font standing in for the game's, and the four small-tile sheets.
/// Returns how many sheets were loaded.
int loadResources();

/// The views of one table, by seat.
struct Table {
    engine::Node* match = nullptr;  ///< stands in for the match scene: the views' parent
    GameInfoLayer* info = nullptr;
    std::array<PiLayer*, 4> seats{};
    int state = MatchState::Draw;  ///< the match state the views read
};

/// The pages: "mid-hand" (every seat mid-turn, rivers past twelve with riichi tiles, the
/// panel after kans), "melds-1" to "melds-3" (four melds a seat: every kind from every
/// direction across the three), "revealed" (the mid-hand table with every hand face up),
/// "waits" (the human lifts a tile whose discard leaves the hand tenpai), "waiting" (the
/// human's hand waits, furiten).
const std::vector<std::string>& pageNames();

/// Builds the background, the centre panel, the four seats (opposite, right, left,
/// human) and their rivers in `scene`, as the match scene places them, then fills in the
/// page. False for an unknown page. The table state (wall, dora, sticks) is set too.
bool build(engine::Node* scene, const std::string& page, Table& table);

/// The table as the seat sees it, read from the views: the table state, its hand, every
/// river and meld.
Structs::SeatView viewOf(const Table& table, Enums::PlayerPosition seat);

}  // namespace TableScenes
