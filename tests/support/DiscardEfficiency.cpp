#include "support/DiscardEfficiency.h"

#include "analysis/Shanten.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "support/HandMaker.h"

namespace testing_support {

DiscardEfficiency measureDiscards(SeatPolicy& policy, unsigned seed, int hands) {
    HandMaker maker(seed);
    DiscardEfficiency out;
    for (int i = 0; i < hands; ++i) {
        Structs::SeatView v;
        v.dealer = Enums::Right;
        v.wallRemaining = 50;
        v.hand = maker.random14().piList;
        PiCounts c = Common::countOrders(v.hand);
        const int indicator = (i * 7) % kPiKinds;
        if (c[static_cast<size_t>(indicator)] < 4) v.doraIndicators.push_back(Common::makePi(indicator));
        const PiCounts unseen = v.unseen();

        Structs::TurnOptions options;
        int bestShanten = Shanten::kNoForm;
        int bestTiles = -1;
        for (size_t k = 0; k < v.hand.size(); ++k) {
            const auto o = static_cast<size_t>(v.hand[k].order);
            --c[o];
            const Shanten::Improvement imp = Shanten::improvement(c, 0, unseen);
            ++c[o];
            if (imp.shanten == 0) options.reachThrowIndices.push_back(static_cast<int>(k));
            if (imp.shanten < bestShanten || (imp.shanten == bestShanten && imp.tiles > bestTiles)) {
                bestShanten = imp.shanten;
                bestTiles = imp.tiles;
            }
        }

        ++out.hands;
        const Structs::TurnDecision d = policy.onTurn(v, options);
        if (d.kind != Structs::TurnDecision::Kind::Discard || d.handIndex < 0 ||
            d.handIndex >= static_cast<int>(v.hand.size())) {
            if (out.firstMiss.empty()) out.firstMiss = HandNotation::names(v.hand) + ": no discard";
            continue;
        }
        --c[static_cast<size_t>(v.hand[static_cast<size_t>(d.handIndex)].order)];
        const Shanten::Improvement chosen = Shanten::improvement(c, 0, unseen);
        if (chosen.shanten != bestShanten) {
            if (out.firstMiss.empty()) out.firstMiss = HandNotation::names(v.hand);
            continue;
        }
        ++out.lowestShanten;
        if (chosen.tiles == bestTiles) ++out.mostTiles;
    }
    return out;
}

}  // namespace testing_support
