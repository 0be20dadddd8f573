// Fu and points of one reading.
#include "scoring/HandScore.h"

#include <algorithm>

#include "records/Common.h"
#include "scoring/RoleManager.h"
#include "scoring/ScoreTable.h"
#include "table_state/GameManager.h"

HandScore::ScoreResult HandScore::getScore(const Structs::CombinationData& combination, Enums::WaitType waitType,
                                               int point, Enums::PlayerPosition position,
                                               const Structs::PlayerData& player, bool isTsumo) {
    ScoreResult result;
    result.point = point;
    if (combination.roleList.empty()) return result;

    const bool isLead = position == GameManager::getInstance()->lead;
    if (RoleManager::findRole(combination.roleList, Enums::Role::ChiToitsu)) {
        result.score = ScoreTable::getInstance()->getScoreFromChitoitsu(point, isLead);
        result.mark = 25;
        return result;
    }

    // A closed hand (concealed kans allowed) won on a discard starts at 30.
    int mark = (isTsumo || !Common::isClosedHand(player.squealList)) ? 20 : 30;
    mark += getMarkFromCombination(combination, position);
    mark += getMarkFromSqueal(player);
    mark += getMarkFromWaitType(waitType);
    const bool pinfuTsumo = isPinfuTsumo(combination);
    if (isTsumo && !pinfuTsumo) mark += kTsumoMark;
    if (mark == 20 && !pinfuTsumo) mark = 30;  // only a pinfu tsumo keeps 20 fu
    result.mark = mark;  // shown unrounded; the table lookup rounds
    result.score = ScoreTable::getInstance()->getScoreFromPointAndMark(point, mark, isLead);
    return result;
}

bool HandScore::isPinfuTsumo(const Structs::CombinationData& combination) {
    return RoleManager::findRole(combination.roleList, Enums::Role::Pinfu) &&
           RoleManager::findRole(combination.roleList, Enums::Role::MenzenTsumo);
}

int HandScore::getMarkFromCombination(const Structs::CombinationData& combination,
                                        Enums::PlayerPosition position) {
    int mark = 0;
    if (!combination.headList.empty()) {
        const int pair = combination.headList[0];
        // A dragon, East or the seat wind; the dealer's East pair is still 2.
        if (pair >= kWhite || pair == kEast || pair == GameManager::getInstance()->getJikazeOrder(position)) mark += 2;
    }
    for (const auto& set : combination.setList) {
        if (set.size() < 3 || set[0] != set[1] || set[1] != set[2]) continue;  // triplets only
        // A melded triplet or kan scores once, as a meld (getMarkFromSqueal).
        const bool isMeld = std::any_of(
            combination.squealList.begin(), combination.squealList.end(), [&](const Structs::SquealData& meld) {
                return meld.squealType != Structs::SquealType::Ti && !meld.piList.empty() &&
                       meld.piList[0].order == set[0];
            });
        if (isMeld) continue;
        const bool yaochu = Common::isYaochu(set[0]);
        if (set[0] == combination.ronTriplet) {
            mark += yaochu ? 4 : 2;  // completed by a discard: a pon's fu
        } else {
            mark += yaochu ? 8 : 4;
        }
    }
    return mark;
}

int HandScore::getMarkFromSqueal(const Structs::PlayerData& player) {
    int mark = 0;
    for (const auto& meld : player.squealList) {
        if (meld.piList.empty()) continue;
        const bool yaochu = Common::isYaochu(meld.piList[0].order);
        switch (meld.squealType) {
            case Structs::SquealType::Pon: mark += yaochu ? 4 : 2; break;
            case Structs::SquealType::Minkan:
            case Structs::SquealType::Chakan: mark += yaochu ? 16 : 8; break;
            case Structs::SquealType::Ankan: mark += yaochu ? 32 : 16; break;
            default: break;  // a chi is worth nothing
        }
    }
    return mark;
}

int HandScore::getMarkFromWaitType(Enums::WaitType waitType) {
    switch (waitType) {
        case Enums::WaitType::Kanchan:
        case Enums::WaitType::Penchan:
        case Enums::WaitType::Tanki: return 2;
        default: return 0;
    }
}
