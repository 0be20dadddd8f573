#include "records/Structs.h"

#include <algorithm>

namespace Structs {

std::vector<PiData> PlayerData::getPilstWithOrder(int order) const {
    std::vector<PiData> result;
    for (const PiData& pi : piList) {
        if (pi.order != order) continue;
        if (pi.isRed) {
            result.insert(result.begin(), pi);
        } else {
            result.push_back(pi);
        }
    }
    return result;
}

bool PlayerData::isPossibleReach() const {
    return std::all_of(squealList.begin(), squealList.end(),
                       [](const SquealData& meld) { return meld.squealType == SquealType::Ankan; });
}

int& ScoreFluctuation::at(Enums::PlayerPosition p) {
    switch (p) {
        case Enums::Right: return right;
        case Enums::Front: return front;
        case Enums::Left: return left;
        default: return self;
    }
}

int ScoreFluctuation::at(Enums::PlayerPosition p) const { return const_cast<ScoreFluctuation*>(this)->at(p); }

PlayerScore& AllScore::at(Enums::PlayerPosition p) {
    switch (p) {
        case Enums::Right: return right;
        case Enums::Front: return front;
        case Enums::Left: return left;
        default: return self;
    }
}

const PlayerScore& AllScore::at(Enums::PlayerPosition p) const { return const_cast<AllScore*>(this)->at(p); }

void AllScore::setRank() {
    PlayerScore* seats[] = {&self, &right, &front, &left};
    for (PlayerScore* seat : seats) {
        int rank = 1;
        for (const PlayerScore* other : seats) {
            if (other->score > seat->score) ++rank;
        }
        seat->rank = rank;
    }
}

}  // namespace Structs
