// Dealing and discarding.
#include <algorithm>

#include "seat/PlayerManager.h"
#include "table_state/GameManager.h"

namespace {

// Tiles that compare equal keep their relative order, so sorting a hand that is already sorted
// changes nothing.
void sortHand(std::vector<Structs::PiData>& tiles) { std::stable_sort(tiles.begin(), tiles.end()); }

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
