#include "model/WaitReading.h"

#include <algorithm>

#include "model/MatchRules.h"
#include "records/Common.h"

namespace WaitReading {

Reading read(const Structs::PlayerData& player, const PiCounts& unseen, const std::vector<Structs::PiData>& ownRiver) {
    Reading reading;
    const std::vector<int> waits = MatchRules::getWaits(player);
    if (waits.empty()) return reading;
    bool anyWin = false;
    for (const int order : waits) {
        Wait wait;
        wait.order = order;
        wait.unseen = std::clamp(unseen[static_cast<std::size_t>(order)], 0, 4);
        wait.winsOnRon = MatchRules::isWin(MatchRules::analyseWith(player, Common::makePi(order), false));
        anyWin = anyWin || wait.winsOnRon;
        reading.waits.push_back(wait);
    }
    reading.furiten = MatchRules::isRiverFuriten(waits, ownRiver);
    reading.noYakuOnRon = !anyWin;
    reading.winsWithRiichi = !anyWin && !player.isReach && player.isPossibleReach();
    return reading;
}

Reading afterDiscard(const Structs::PlayerData& player, int index, const PiCounts& unseen,
                     const std::vector<Structs::PiData>& ownRiver) {
    if (index < 0 || static_cast<std::size_t>(index) >= player.piList.size()) return {};
    Structs::PlayerData after = player;
    const Structs::PiData discard = after.piList[static_cast<std::size_t>(index)];
    after.piList.erase(after.piList.begin() + index);
    std::vector<Structs::PiData> river = ownRiver;
    river.push_back(discard);
    return read(after, unseen, river);
}

}  // namespace WaitReading
