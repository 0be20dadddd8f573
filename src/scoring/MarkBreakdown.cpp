#include "scoring/MarkBreakdown.h"

#include <algorithm>

#include "records/Common.h"
#include "scoring/HandScore.h"
#include "scoring/RoleManager.h"

namespace MarkBreakdown {

namespace {

// Each part is counted by HandScore's own functions on a reading (or seat) holding that
// part alone, so a line can never disagree with the fu the hand is paid by.
int pairMark(const Structs::CombinationData& c, Enums::PlayerPosition position) {
    Structs::CombinationData part;
    part.headList = c.headList;
    return HandScore::getMarkFromCombination(part, position);
}

int setMark(const Structs::CombinationData& c, const std::vector<int>& set, Enums::PlayerPosition position) {
    Structs::CombinationData part;
    part.setList = {set};
    part.squealList = c.squealList;
    part.ronTriplet = c.ronTriplet;
    return HandScore::getMarkFromCombination(part, position);
}

int meldMark(const Structs::SquealData& meld) {
    Structs::PlayerData seat;
    seat.squealList = {meld};
    return HandScore::getMarkFromSqueal(seat);
}

std::vector<int> ordersOf(const Structs::SquealData& meld) {
    std::vector<int> orders;
    for (const auto& pi : meld.piList) orders.push_back(pi.order);
    std::sort(orders.begin(), orders.end());
    return orders;
}

// The first three orders of a set, sorted: how a meld's tiles stand in the reading.
std::vector<int> firstThree(std::vector<int> orders) {
    if (orders.size() > 3) orders.resize(3);
    std::sort(orders.begin(), orders.end());
    return orders;
}

}  // namespace

Breakdown getBreakdown(const Structs::CombinationData& combination, Enums::WaitType waitType,
                       Enums::PlayerPosition position, const Structs::PlayerData& player, bool isTsumo) {
    Breakdown result;
    if (combination.roleList.empty()) return result;
    if (RoleManager::findRole(combination.roleList, Enums::Role::ChiToitsu)) {
        result.lines.push_back({LineKind::SevenPairs, 25, {}, false, 0, Enums::WaitType::None});
        result.total = result.rounded = 25;
        return result;
    }

    const int base = (isTsumo || !Common::isClosedHand(player.squealList)) ? 20 : 30;
    result.lines.push_back({LineKind::Base, base, {}, isTsumo, 0, Enums::WaitType::None});

    if (!combination.headList.empty()) {
        const int pair = combination.headList[0];
        result.lines.push_back({LineKind::Pair, pairMark(combination, position), {pair, pair}, false, 0,
                                Enums::WaitType::None});
    }

    // The reading holds every meld among its sets; each is listed once, as a meld.
    std::vector<std::vector<int>> meldSets;
    for (const auto& meld : player.squealList) meldSets.push_back(firstThree(ordersOf(meld)));
    for (const auto& set : combination.setList) {
        const int mark = setMark(combination, set, position);
        const auto meld = std::find(meldSets.begin(), meldSets.end(), firstThree(set));
        if (meld != meldSets.end() && mark == 0) {
            meldSets.erase(meld);
            continue;
        }
        const bool completedByDiscard = Common::isMulti(set) && set[0] == combination.ronTriplet;
        result.lines.push_back({LineKind::Set, mark, set, completedByDiscard, 0, Enums::WaitType::None});
    }
    for (const auto& meld : player.squealList) {
        result.lines.push_back(
            {LineKind::Meld, meldMark(meld), ordersOf(meld), false, meld.squealType, Enums::WaitType::None});
    }
    if (waitType != Enums::WaitType::None) {
        result.lines.push_back({LineKind::Wait, HandScore::getMarkFromWaitType(waitType), {}, false, 0, waitType});
    }

    const bool pinfuTsumo = HandScore::isPinfuTsumo(combination);
    if (isTsumo && !pinfuTsumo) {
        result.lines.push_back({LineKind::Tsumo, HandScore::kTsumoMark, {}, false, 0, Enums::WaitType::None});
    }

    int sum = 0;
    for (const Line& line : result.lines) sum += line.mark;
    // Only a pinfu self-draw keeps 20 fu.
    if (sum == 20 && !pinfuTsumo) {
        result.lines.push_back({LineKind::OpenPinfu, 10, {}, false, 0, Enums::WaitType::None});
        sum = 30;
    }
    result.total = sum;
    result.rounded = (sum + 9) / 10 * 10;
    return result;
}

}  // namespace MarkBreakdown
