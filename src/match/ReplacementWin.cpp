#include "match/ReplacementWin.h"

#include <algorithm>

#include "scoring/ScoreTable.h"
#include "table_state/GameManager.h"

namespace MatchRules {

Structs::PiStateData withRinshanKaihou(const Structs::PlayerData& player) {
    Structs::PiStateData state = player.piState;
    if (state.handState != 2) return state;
    auto& roles = state.roleList;
    // Every value from SuAnko on is a yakuman.
    const bool yakuman = std::any_of(roles.begin(), roles.end(),
                                     [](Enums::Role r) { return static_cast<int>(r) >= static_cast<int>(Enums::Role::SuAnko); });
    if (yakuman || std::find(roles.begin(), roles.end(), Enums::Role::RinshanKaihou) != roles.end()) return state;
    if (auto haitei = std::find(roles.begin(), roles.end(), Enums::Role::Haitei); haitei != roles.end()) {
        roles.erase(haitei);
        --state.point;
    }
    // Listed after the yaku that came with the reading, before the dora.
    auto dora = std::find_if(roles.begin(), roles.end(),
                             [](Enums::Role r) { return r == Enums::Role::Dora || r == Enums::Role::UraDora; });
    roles.insert(dora, Enums::Role::RinshanKaihou);
    ++state.point;
    const bool isLead = player.position == GameManager::getInstance()->lead;
    state.score = ScoreTable::getInstance()->getScoreFromPointAndMark(state.point, state.mark, isLead);
    return state;
}

}  // namespace MatchRules
