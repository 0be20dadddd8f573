// The mahjong executable. Until the table screens arrive it shows the rules engine at
// work: it loads the tile set, builds a wall, deals four hands and prints them with the
// dora indicator.
#include <cstdio>
#include <string>

#include "seat/PlayerManager.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "table_state/GameManager.h"

int main() {
    GameManager* table = GameManager::getInstance();
    std::printf("Riichi mahjong: a fresh wall of %zu tiles (dead wall %zu)\n",
                table->stackPiList.size() + table->doraList.size() + table->uraDoraList.size() +
                    table->rinshanList.size(),
                table->doraList.size() + table->uraDoraList.size() + table->rinshanList.size());
    for (int seat = 0; seat < 4; ++seat) {
        Structs::PlayerData player = PlayerManager::initData();
        player.position = static_cast<Enums::PlayerPosition>(seat);
        std::string line;
        for (const auto& pi : player.piList) line += HandNotation::name(pi) + " ";
        std::printf("%s\t%s\n", Common::getPlayerName(player.position).c_str(), line.c_str());
    }
    const Structs::PiData& indicator = table->doraList.front();
    std::printf("dora indicator %s, so the dora is %s\n", HandNotation::name(indicator).c_str(),
                HandNotation::nameOfOrder(GameManager::getDoraOrder(indicator.order)).c_str());
    std::printf("%zu tiles left to draw\n", table->stackPiList.size());
    return 0;
}
