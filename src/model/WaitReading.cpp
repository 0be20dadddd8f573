#include "model/WaitReading.h"

#include <algorithm>

#include "model/MatchRules.h"
#include "records/Common.h"

namespace WaitReading {

Reading read(const Structs::PlayerData& player, const PiCounts& unseen, const std::vector<Structs::PiData>& ownRiver) {
    Reading reading;
    bool anyWin = false;
    for (const int order : MatchRules::getWaits(player)) {
        Wait wait;
        wait.order = order;
        wait.winsOnRon = MatchRules::isWin(MatchRules::analyseWith(player, Common::makePi(order), false));
        anyWin = anyWin || wait.winsOnRon;
        reading.waits.push_back(wait);
    }
    if (reading.waits.empty()) return reading;
    reading.noYakuOnRon = !anyWin;
    reading.winsWithRiichi = !anyWin && !player.isReach && player.isPossibleReach();
    return recount(std::move(reading), unseen, ownRiver);
}

Reading recount(Reading reading, const PiCounts& unseen, const std::vector<Structs::PiData>& ownRiver) {
    std::vector<int> orders;
    for (Wait& wait : reading.waits) {
        wait.unseen = std::clamp(unseen[static_cast<std::size_t>(wait.order)], 0, 4);
        orders.push_back(wait.order);
    }
    reading.furiten = MatchRules::isRiverFuriten(orders, ownRiver);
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
