#include "support/HandMaker.h"

#include <algorithm>

#include "records/Common.h"

namespace testing_support {

namespace {

/// Sets alone empty the counts, trying a triplet and a run at the lowest tile.
bool formsSets(PiCounts& c) {
    int i = 0;
    while (i < kPiKinds && c[i] == 0) ++i;
    if (i == kPiKinds) return true;
    if (c[i] >= 3) {
        c[i] -= 3;
        const bool ok = formsSets(c);
        c[i] += 3;
        if (ok) return true;
    }
    if (i < kEast && i % 9 <= 6 && c[i + 1] > 0 && c[i + 2] > 0) {
        --c[i], --c[i + 1], --c[i + 2];
        const bool ok = formsSets(c);
        ++c[i], ++c[i + 1], ++c[i + 2];
        if (ok) return true;
    }
    return false;
}

}  // namespace

bool isStandardComplete(PiCounts c) {
    for (int p = 0; p < kPiKinds; ++p) {
        if (c[p] < 2) continue;
        c[p] -= 2;
        const bool ok = formsSets(c);
        c[p] += 2;
        if (ok) return true;
    }
    return false;
}

Structs::PlayerData HandMaker::complete(int maxMelds) {
    for (;;) {
        PiCounts left;
        left.fill(4);
        std::vector<std::vector<int>> sets;
        const int pair = pick(kPiKinds);
        left[pair] -= 2;
        int tries = 0;
        while (sets.size() < 4 && ++tries < 100) {
            if (pick(3) == 0) {
                const int o = pick(kPiKinds);
                if (left[o] < 3) continue;
                left[o] -= 3;
                sets.push_back({o, o, o});
            } else {
                const int o = pick(3) * 9 + pick(7);
                if (left[o] < 1 || left[o + 1] < 1 || left[o + 2] < 1) continue;
                --left[o], --left[o + 1], --left[o + 2];
                sets.push_back({o, o + 1, o + 2});
            }
        }
        if (sets.size() < 4) continue;

        Structs::PlayerData player;
        const int melds = maxMelds == 0 ? 0 : pick(maxMelds + 1);
        std::vector<int> concealed = {pair, pair};
        for (size_t i = 0; i < sets.size(); ++i) {
            const auto& set = sets[i];
            if (static_cast<int>(i) >= melds) {
                concealed.insert(concealed.end(), set.begin(), set.end());
                continue;
            }
            Structs::SquealData meld;
            for (int o : set) meld.piList.push_back(Common::makePi(o));
            meld.position = Enums::Left;
            if (set[0] != set[1]) {
                meld.squealType = Structs::SquealType::Ti;
            } else if (left[set[0]] >= 1 && pick(2) == 0) {
                --left[set[0]];
                meld.piList.push_back(Common::makePi(set[0]));
                meld.squealType = pick(2) == 0 ? Structs::SquealType::Ankan : Structs::SquealType::Minkan;
            } else {
                meld.squealType = Structs::SquealType::Pon;
            }
            player.squealList.push_back(meld);
        }
        setHand(player, concealed);
        return player;
    }
}

Structs::PlayerData HandMaker::random14() {
    std::vector<int> wall;
    for (int o = 0; o < kPiKinds; ++o) wall.insert(wall.end(), 4, o);
    std::shuffle(wall.begin(), wall.end(), rng_);
    Structs::PlayerData player;
    setHand(player, std::vector<int>(wall.begin(), wall.begin() + 14));
    return player;
}

Structs::PlayerData HandMaker::nearlyComplete(int maxMelds) {
    Structs::PlayerData player = complete(maxMelds);
    const PiCounts c = Common::countedTiles(player);
    int other = pick(kPiKinds);
    while (c[other] >= 4) other = pick(kPiKinds);
    player.piList[static_cast<size_t>(pick(static_cast<int>(player.piList.size())))] = Common::makePi(other);
    std::sort(player.piList.begin(), player.piList.end() - 1);
    return player;
}

void HandMaker::setHand(Structs::PlayerData& player, std::vector<int> orders) {
    std::shuffle(orders.begin(), orders.end(), rng_);
    const int newest = orders.back();
    orders.pop_back();
    std::sort(orders.begin(), orders.end());
    orders.push_back(newest);
    for (int o : orders) player.piList.push_back(Common::makePi(o));
}

}  // namespace testing_support
