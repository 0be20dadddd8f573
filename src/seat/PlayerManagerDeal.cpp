// Dealing and discarding.
#include <algorithm>

#include "seat/PlayerManager.h"
#include "table_state/GameManager.h"

namespace {

/// By order, tiles of one order kept as they were: a stable sort, by insertion (a hand
/// is at most 14 tiles, and this allocates nothing).
void sortHand(std::vector<Structs::PiData>& tiles) {
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        if (!(tiles[i].order < tiles[i - 1].order)) continue;  // in place already (most tiles)
        const Structs::PiData tile = tiles[i];
        std::size_t j = i;
        for (; j > 0 && tile.order < tiles[j - 1].order; --j) tiles[j] = tiles[j - 1];
        tiles[j] = tile;
    }
}

}  // namespace

Structs::PlayerData PlayerManager::initData() {
    Structs::PlayerData player;
    player.piList = getFirstPi();
    return player;
}

std::vector<Structs::PiData> PlayerManager::getFirstPi() {
    GameManager* table = GameManager::getInstance();
    std::vector<Structs::PiData> hand;
    // Leaves room for one tile beyond the 13 dealt here.
    hand.reserve(14);
    for (int i = 0; i < 13; ++i) hand.push_back(table->getPiData());
    sortHand(hand);
    return hand;
}

std::vector<Structs::PiData> PlayerManager::getFirstPi(const int* orders) {
    GameManager* table = GameManager::getInstance();
    std::vector<Structs::PiData> hand;
    hand.reserve(14);
    // Reads orders[0] to orders[12], so the caller must pass at least 13 entries.
    for (int i = 0; i < 13; ++i) hand.push_back(table->getPiDataWithOrder(orders[i]));
    sortHand(hand);
    return hand;
}

// Works on its own copy of the record, so the discard takes effect only where the caller stores
// the result.
Structs::PlayerData PlayerManager::removePiData(int index, Structs::PlayerData player) {
    if (index >= 0 && index < static_cast<int>(player.piList.size())) {
        player.piList.erase(player.piList.begin() + index);
    }
    sortHand(player.piList);
    return player;
}
