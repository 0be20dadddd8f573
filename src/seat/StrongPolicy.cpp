#include "seat/StrongPolicy.h"

#include <algorithm>
#include <cmath>

#include "analysis/Shanten.h"
#include "records/Common.h"

using Structs::CallDecision;
using Structs::CallOptions;
using Structs::PiData;
using Structs::SeatView;
using Structs::SquealData;
using Structs::TurnDecision;
using Structs::TurnOptions;

namespace {

constexpr int kHonours = 3;  // the suit mask bit of the honours
constexpr size_t at(int order) { return static_cast<size_t>(order); }

// Open hands of two or three melds and nothing shown to fear: likely near tenpai but
// cheap. They make a push throw safer tiles; only a threat of kSeriousThreat or more
// makes the seat fold or decline calls.
constexpr float kOpenThreat2 = 0.3f;
constexpr float kOpenThreat3 = 0.5f;
constexpr float kSeriousThreat = 0.6f;

/// Live-wall tiles left (two draws a seat) from which a quiet table is played for tenpai alone.
constexpr int kTenpaiOnlyWall = 8;

int suitOf(int order) { return order >= kEast ? kHonours : order / kSuitSize; }

/// Han of a triplet of this face for the seat: the dragons, its own wind, the round wind.
int valueHan(int order, int seatWind, int roundWind) {
    if (order >= kWhite) return 1;
    return (order == seatWind ? 1 : 0) + (order == roundWind ? 1 : 0);
}

int seatWindOf(const SeatView& view, int seat) { return kEast + Enums::seatsFrom(view.dealer, seat); }

/// How many dora each face is worth under the turned indicators.
PiCounts doraCounts(const SeatView& view) {
    PiCounts dora{};
    for (const PiData& indicator : view.doraIndicators)
        if (indicator.order >= 0 && indicator.order < kPiKinds) ++dora[at(StrongPlay::doraOf(indicator.order))];
    return dora;
}

bool isOpenMeld(const SquealData& meld) { return meld.squealType != Structs::SquealType::Ankan; }

/// What the declared melds (and a call being weighed) already fix of the hand.
struct Melds {
    int count = 0;
    bool open = false;
    bool allSimple = true;
    bool allTriplets = true;
    int suitMask = 0;  ///< bit per suit, bit 3 the honours
    int yakuhaiHan = 0;
    int dora = 0;  ///< dora and red fives shown in the melds

    void add(const SquealData& meld, const PiCounts& doraOfFace, int seatWind, int roundWind) {
        if (meld.piList.empty()) return;
        ++count;
        open = open || isOpenMeld(meld);
        const int first = meld.piList.front().order;
        const bool triplet = meld.squealType != Structs::SquealType::Ti;
        allTriplets = allTriplets && triplet;
        if (triplet) yakuhaiHan += valueHan(first, seatWind, roundWind);
        for (const PiData& pi : meld.piList) {
            if (pi.order < 0 || pi.order >= kPiKinds) continue;
            allSimple = allSimple && !Common::isYaochu(pi.order);
            suitMask |= 1 << suitOf(pi.order);
            dora += doraOfFace[at(pi.order)] + (pi.isRed ? 1 : 0);
        }
    }
};

/// Everything one decision reads more than once, worked out once.
struct Context {
    const SeatView* view = nullptr;
    int seatWind = kEast;
    int roundWind = kEast;
    PiCounts concealed{};
    PiCounts unseen{};
    PiCounts dora{};
    int reds = 0;
    Melds melds;
    std::array<float, 4> threat{};
    float maxThreat = 0;
    bool riichiThreat = false;
    std::array<float, kPiKinds> danger{};

    explicit Context(const SeatView& v) : view(&v), seatWind(v.seatWind()), roundWind(v.roundWind) {
        concealed = Common::countOrders(v.hand);
        for (const PiData& pi : v.hand) reds += pi.isRed ? 1 : 0;
        unseen = v.unseen();
        dora = doraCounts(v);
        for (const SquealData& meld : v.seats[at(v.seat)].squealList) melds.add(meld, dora, seatWind, roundWind);
        threat = StrongPlay::threats(v);
        for (int s = 0; s < 4; ++s) {
            maxThreat = std::max(maxThreat, threat[at(s)]);
            riichiThreat = riichiThreat || (s != v.seat && v.seats[at(s)].isReach);
        }
        if (maxThreat > 0) danger = StrongPlay::danger(v);
    }
};

/// The han a hand of these concealed tiles and these melds can count on, split into yaku
/// and dora, as expectedHan describes.
struct Han {
    int yaku = 0;
    int dora = 0;
    int total() const { return yaku + dora; }
};

Han hanOf(const Context& ctx, const PiCounts& c, const Melds& melds, int reds) {
    Han han;
    han.dora = melds.dora + reds;
    int suitMask = melds.suitMask;
    bool simple = melds.allSimple;
    int singles = 0;
    int pairs = 0;
    han.yaku += melds.yakuhaiHan;
    for (int o = 0; o < kPiKinds; ++o) {
        const int n = c[at(o)];
        if (n == 0) continue;
        han.dora += n * ctx.dora[at(o)];
        suitMask |= 1 << suitOf(o);
        simple = simple && !Common::isYaochu(o);
        if (n >= 3) han.yaku += valueHan(o, ctx.seatWind, ctx.roundWind);
        if (n == 1) ++singles;
        if (n == 2) ++pairs;
    }
    const bool closed = !melds.open;
    if (simple) han.yaku += 1;
    const int suits = (suitMask & 1) + ((suitMask >> 1) & 1) + ((suitMask >> 2) & 1);
    if (suits == 1) {
        const bool honours = (suitMask & (1 << kHonours)) != 0;
        han.yaku += honours ? (closed ? 3 : 2) : (closed ? 6 : 5);
    }
    if (melds.open && melds.allTriplets && singles <= 1) han.yaku += 2;
    if (closed && melds.count == 0 && pairs >= 5 && Shanten::sevenPairs(c) <= Shanten::ordinary(c, 0)) han.yaku += 2;
    return han;
}

/// Yaku a few tiles away, worth part of their han between discards of equal use: a flush
/// with at most three tiles of other suits, all simples with one or two terminals or
/// honours left, a value honour held as a pair.
float reachableHan(const Context& ctx, const PiCounts& c, const Melds& melds) {
    float bonus = 0;
    int perSuit[3] = {};
    int yaochu = 0;
    for (int o = 0; o < kPiKinds; ++o) {
        const int n = c[at(o)];
        if (n == 0) continue;
        if (o < kEast) perSuit[o / kSuitSize] += n;
        if (Common::isYaochu(o)) yaochu += n;
        if (o >= kEast && n == 2) bonus += 0.3f * static_cast<float>(valueHan(o, ctx.seatWind, ctx.roundWind));
    }
    if (melds.allSimple && (yaochu == 1 || yaochu == 2)) bonus += 0.5f;
    const int suitTiles = perSuit[0] + perSuit[1] + perSuit[2];
    for (int suit = 0; suit < 3; ++suit) {
        const int off = suitTiles - perSuit[suit];
        const bool meldsFit = (melds.suitMask & 7 & ~(1 << suit)) == 0;
        if (meldsFit && off >= 1 && off <= 3) bonus += melds.open ? 0.7f : 1.0f;
    }
    return bonus;
}

/// An open hand must keep a yaku to win; a closed one can always riichi or self-draw.
bool keepsYaku(const Han& han, const Melds& melds) { return !melds.open || han.yaku > 0; }

/// Points of a non-dealer win of this many han (the usual 30 fu below a mangan).
int pointsOf(int han, bool dealer) {
    static constexpr int kTable[] = {0, 1000, 2000, 3900, 7700, 8000, 12000, 12000, 16000, 16000, 16000, 24000, 24000};
    const int base = han >= 13 ? 32000 : kTable[std::max(0, han)];
    return dealer ? base * 3 / 2 : base;
}

/// A small preference between discards of equal worth: guest honours and terminals go
/// first, tiles the other seats have already shown more of go before those they have not.
float shapeBonus(const Context& ctx, int order) {
    if (order >= kEast) {
        const float seen = static_cast<float>(4 - ctx.unseen[at(order)]) * 0.005f;
        return (valueHan(order, ctx.seatWind, ctx.roundWind) > 0 ? 0.015f : 0.03f) + seen;
    }
    const int face = order % kSuitSize;
    if (face == 0 || face == 8) return 0.02f;
    if (face == 1 || face == 7) return 0.01f;
    return 0.0f;
}

/// One discard weighed.
struct Candidate {
    int order = -1;
    int index = -1;
    Shanten::Improvement improvement;
    Han han;
    float reachable = 0;  ///< reachableHan of the hand left
    bool yaku = true;
    float danger = 0;
};

/// The hand index to throw for a face: a plain tile before a red five, the drawn tile
/// before an older copy.
int indexFor(const std::vector<PiData>& hand, int order) {
    int best = -1;
    for (int i = static_cast<int>(hand.size()) - 1; i >= 0; --i) {
        const PiData& pi = hand[static_cast<size_t>(i)];
        if (pi.order != order) continue;
        if (best < 0 || (hand[static_cast<size_t>(best)].isRed && !pi.isRed)) best = i;
    }
    return best;
}

/// Weighs every distinct face of the hand as the discard; returns how many were written.
int weighDiscards(const Context& ctx, std::array<Candidate, kPiKinds>& out) {
    const SeatView& view = *ctx.view;
    int n = 0;
    PiCounts c = ctx.concealed;
    for (int o = 0; o < kPiKinds; ++o) {
        if (c[at(o)] == 0) continue;
        Candidate& cand = out[at(n++)];
        cand.order = o;
        cand.index = indexFor(view.hand, o);
        const bool redGoes = view.hand[static_cast<size_t>(cand.index)].isRed;
        --c[at(o)];
        cand.improvement = Shanten::improvement(c, ctx.melds.count, ctx.unseen);
        cand.han = hanOf(ctx, c, ctx.melds, ctx.reds - (redGoes ? 1 : 0));
        cand.yaku = keepsYaku(cand.han, ctx.melds);
        cand.reachable = reachableHan(ctx, c, ctx.melds);
        ++c[at(o)];
        cand.danger = ctx.danger[at(o)];
    }
    return n;
}

/// How much a han is worth in improving tiles when two discards are close.
constexpr float kHanWeight = 0.5f;

float attackScore(const Context& ctx, const Candidate& c, float dangerWeight) {
    return static_cast<float>(c.improvement.tiles) + kHanWeight * (static_cast<float>(c.han.total()) + c.reachable) +
           shapeBonus(ctx, c.order) - dangerWeight * c.danger;
}

/// Whether this seat should give up its hand against the threats on the table; push is
/// the discard it would make if it went on. A tenpai hand always goes on; a one-shanten
/// hand under a mangan goes on only while that costs a fairly safe tile.
bool shouldFold(const Context& ctx, int shanten, const Candidate& best, const Candidate& push) {
    if (ctx.maxThreat <= 0 || shanten <= 0) return false;
    if (!ctx.riichiThreat) return shanten >= 2 && ctx.maxThreat >= kSeriousThreat;
    if (shanten >= 2) return true;
    const bool dealer = ctx.view->seat == ctx.view->dealer;
    const int han = best.han.total() + (ctx.melds.open ? 0 : 1);
    return pointsOf(han, dealer) < 7700 && push.danger > 0.2f;
}

/// The last draws of a hand with nobody to fear: tenpai at the exhaustive draw is paid
/// for, so an open hand takes tenpai without a yaku and calls toward it.
bool playsForTenpaiOnly(const Context& ctx) {
    return ctx.view->wallRemaining <= kTenpaiOnlyWall && ctx.maxThreat < kSeriousThreat;
}

/// The riichi choice for a tenpai discard.
bool wantsRiichi(const Context& ctx, const Candidate& c) {
    const SeatView& view = *ctx.view;
    if (view.seats[at(view.seat)].score <= 1000) return false;  // the stick would end our match
    const int waits = c.improvement.tiles;
    if (waits == 0) return false;  // every winning tile is already out
    const bool good = waits >= 5 || (c.improvement.kinds >= 2 && waits >= 4);
    if (!good && view.wallRemaining < 16) return false;
    // Already a mangan with a yaku and a good wait: riichi only shows the hand.
    if (good && c.han.yaku > 0 && c.han.total() >= 4) return false;
    // A bad wait does not chase a riichi: dama keeps the choice to fold.
    if (!good && ctx.riichiThreat) return false;
    return true;
}

/// The most a kan may cost: none of the shanten and none of the improving tiles.
bool kanCostsNothing(const Context& ctx, const SquealData& kan, const Candidate& best) {
    if (ctx.maxThreat > 0 || kan.piList.empty()) return false;  // a new dora helps the threat
    const int o = kan.piList.front().order;
    if (o < 0 || o >= kPiKinds) return false;
    PiCounts c = ctx.concealed;
    int melds = ctx.melds.count;
    if (kan.squealType == Structs::SquealType::Chakan) {
        if (c[at(o)] < 1) return false;
        c[at(o)] -= 1;
    } else {
        if (c[at(o)] < 4) return false;
        c[at(o)] -= 4;
        ++melds;
    }
    const Shanten::Improvement after = Shanten::improvement(c, melds, ctx.unseen);
    return after.shanten <= best.improvement.shanten && after.tiles >= best.improvement.tiles;
}

}  // namespace

namespace StrongPlay {

int doraOf(int indicator) {
    if (indicator >= kWhite) return indicator == kRed ? kWhite : indicator + 1;
    if (indicator >= kEast) return indicator == kNorth ? kEast : indicator + 1;
    return indicator % kSuitSize == kSuitSize - 1 ? indicator - (kSuitSize - 1) : indicator + 1;
}

std::array<float, 4> threats(const SeatView& view) {
    std::array<float, 4> out{};
    const PiCounts dora = doraCounts(view);
    for (int s = 0; s < 4; ++s) {
        if (s == view.seat) continue;
        const Structs::OpenSeat& seat = view.seats[at(s)];
        if (seat.isReach) {
            out[at(s)] = 1.0f;
            continue;
        }
        Melds melds;
        for (const SquealData& meld : seat.squealList) melds.add(meld, dora, seatWindOf(view, s), view.roundWind);
        if (!melds.open) continue;
        const int suits = (melds.suitMask & 1) + ((melds.suitMask >> 1) & 1) + ((melds.suitMask >> 2) & 1);
        const bool flush = melds.count >= 2 && suits <= 1;
        if (melds.dora >= 2 || flush) out[at(s)] = melds.count >= 3 ? 0.8f : 0.6f;
        else if (melds.count >= 2) out[at(s)] = melds.count >= 3 ? kOpenThreat3 : kOpenThreat2;
    }
    return out;
}

std::array<float, kPiKinds> danger(const SeatView& view) {
    std::array<float, kPiKinds> out{};
    const std::array<float, 4> weight = threats(view);
    const PiCounts unseen = view.unseen();
    const PiCounts dora = doraCounts(view);
    for (int t = 0; t < 4; ++t) {
        if (weight[at(t)] <= 0) continue;
        const Structs::OpenSeat& threat = view.seats[at(t)];
        // Safe against this seat: its own river (it may not win on those: furiten), and
        // after a riichi every tile passed since. The rivers keep no shared clock, so
        // "since" is read from the turn order: river index i of seat s fell at i * 4 +
        // its place after the dealer (calls that skip turns blur this a little).
        std::array<bool, kPiKinds> safe{};
        for (const Structs::RiverTile& tile : threat.river) safe[at(tile.pi.order)] = true;
        if (threat.isReach && threat.reachRiverIndex >= 0) {
            const int declared = threat.reachRiverIndex * 4 + Enums::seatsFrom(view.dealer, t);
            for (int s = 0; s < 4; ++s) {
                const auto& river = view.seats[at(s)].river;
                for (size_t i = 0; i < river.size(); ++i)
                    if (static_cast<int>(i) * 4 + Enums::seatsFrom(view.dealer, s) > declared)
                        safe[at(river[i].pi.order)] = true;
            }
        }
        // An open hand whose melds (two or more) all share one suit reads as a flush.
        int flushSuit = -1;
        if (!threat.isReach && threat.squealList.size() >= 2) {
            int suits = 0;
            for (const SquealData& meld : threat.squealList)
                if (!meld.piList.empty() && meld.piList.front().order < kEast) suits |= 1 << suitOf(meld.piList.front().order);
            if (suits == 1 || suits == 2 || suits == 4) flushSuit = suits == 1 ? 0 : suits == 2 ? 1 : 2;
        }
        const int threatWind = seatWindOf(view, t);
        for (int o = 0; o < kPiKinds; ++o) {
            if (safe[at(o)]) continue;
            float d = 0;
            if (o >= kEast) {
                // Only a pair wait or a single wait can take an honour: the fewer copies
                // left unseen, the fewer such waits.
                static constexpr float kByUnseen[] = {0.0f, 0.08f, 0.2f, 0.3f, 0.3f};
                d = kByUnseen[std::min(4, unseen[at(o)])];
                if (valueHan(o, threatWind, view.roundWind) > 0) d *= 1.5f;
            } else {
                const int face = o % kSuitSize;
                const auto live = [&](int a, int b) {  // both tiles of a partial set can still be held
                    const int fewest = std::min(unseen[at(a)], unseen[at(b)]);
                    return fewest == 0 ? 0.0f : fewest == 1 ? 0.4f : 1.0f;
                };
                // Two-sided waits: o is waited by (o+1, o+2) unless o+3 is safe (suji), and
                // by (o-2, o-1) unless o-3 is; either is dead when a tile of it is all seen.
                if (face <= 5 && !safe[at(o + 3)]) d += 0.5f * live(o + 1, o + 2);
                if (face >= 3 && !safe[at(o - 3)]) d += 0.5f * live(o - 2, o - 1);
                if (face >= 1 && face <= 7) d += 0.12f * live(o - 1, o + 1);  // closed wait
                if (face == 2) d += 0.08f * live(o - 2, o - 1);                // edge waits
                if (face == 6) d += 0.08f * live(o + 1, o + 2);
                d += 0.04f * static_cast<float>(std::min(3, unseen[at(o)]));  // pair and single waits
                if (flushSuit >= 0 && suitOf(o) != flushSuit) d *= 0.1f;
            }
            if (dora[at(o)] > 0) d *= 1.6f;
            out[at(o)] += weight[at(t)] * d;
        }
    }
    return out;
}

int expectedHan(const SeatView& view, const PiCounts& concealed) {
    const Context ctx(view);
    int reds = 0;
    for (const PiData& pi : view.hand) reds += pi.isRed ? 1 : 0;
    return hanOf(ctx, concealed, ctx.melds, reds).total();
}

}  // namespace StrongPlay

TurnDecision StrongPolicy::onTurn(const SeatView& view, const TurnOptions& options) {
    TurnDecision decision;
    if (options.canTsumo) {
        decision.kind = TurnDecision::Kind::Tsumo;
        return decision;
    }
    if (view.hand.empty()) return decision;
    const int last = static_cast<int>(view.hand.size()) - 1;
    if (options.onlyDrawnTile) {
        decision.handIndex = last;
        return decision;
    }

    const Context ctx(view);
    std::array<Candidate, kPiKinds> cands;
    const int n = weighDiscards(ctx, cands);

    // An open hand keeps its yaku where any discard can; then the lowest shanten.
    bool anyYaku = false;
    for (int i = 0; i < n; ++i) anyYaku = anyYaku || cands[at(i)].yaku;
    if (anyYaku && playsForTenpaiOnly(ctx)) {
        // Late, tenpai without a yaku beats a yaku still a tile away: the draw pays it.
        int withYaku = Shanten::kNoForm;
        int without = Shanten::kNoForm;
        for (int i = 0; i < n; ++i) {
            int& slot = cands[at(i)].yaku ? withYaku : without;
            slot = std::min(slot, cands[at(i)].improvement.shanten);
        }
        if (without == 0 && withYaku > 0) anyYaku = false;
    }
    int shanten = Shanten::kNoForm;
    for (int i = 0; i < n; ++i)
        if (cands[at(i)].yaku || !anyYaku) shanten = std::min(shanten, cands[at(i)].improvement.shanten);
    const auto eligible = [&](const Candidate& c) { return (c.yaku || !anyYaku) && c.improvement.shanten == shanten; };

    const Candidate* best = nullptr;
    for (int i = 0; i < n; ++i) {
        const Candidate& c = cands[at(i)];
        if (!eligible(c)) continue;
        if (!best || attackScore(ctx, c, 0) > attackScore(ctx, *best, 0)) best = &c;
    }
    if (!best) {
        decision.handIndex = last;
        return decision;
    }

    if (!options.afterCall) {
        for (size_t k = 0; k < options.kanList.size(); ++k) {
            if (!kanCostsNothing(ctx, options.kanList[k], *best)) continue;
            decision.kind = TurnDecision::Kind::Kan;
            decision.kanIndex = static_cast<int>(k);
            return decision;
        }
    }

    const Candidate* push = best;
    if (ctx.maxThreat > 0) {
        // Pushing: the same shanten, but a dangerous tile must buy its improving tiles.
        const float weight = shanten == 0 ? 10.0f : 15.0f;
        for (int i = 0; i < n; ++i) {
            const Candidate& c = cands[at(i)];
            if (eligible(c) && attackScore(ctx, c, weight) > attackScore(ctx, *push, weight)) push = &c;
        }
    }
    if (shouldFold(ctx, shanten, *best, *push)) {
        // The safest tile; among equally safe ones, the one that keeps the most hand.
        const Candidate* safest = nullptr;
        for (int i = 0; i < n; ++i) {
            const Candidate& c = cands[at(i)];
            if (!safest || c.danger < safest->danger - 0.02f ||
                (std::abs(c.danger - safest->danger) <= 0.02f &&
                 (c.improvement.shanten < safest->improvement.shanten ||
                  (c.improvement.shanten == safest->improvement.shanten &&
                   c.improvement.tiles > safest->improvement.tiles)))) {
                safest = &c;
            }
        }
        decision.handIndex = safest->index;
        return decision;
    }
    best = push;

    decision.handIndex = best->index;
    if (best->improvement.shanten == 0 && !ctx.melds.open && wantsRiichi(ctx, *best)) {
        for (const int index : options.reachThrowIndices) {
            if (index < 0 || index >= static_cast<int>(view.hand.size())) continue;
            if (view.hand[static_cast<size_t>(index)].order != best->order) continue;
            decision.declareReach = true;
            if (view.hand[static_cast<size_t>(index)].isRed == view.hand[static_cast<size_t>(best->index)].isRed ||
                !view.hand[static_cast<size_t>(index)].isRed) {
                decision.handIndex = index;
            }
            break;
        }
    }
    return decision;
}

CallDecision StrongPolicy::onDiscard(const SeatView& view, const CallOptions& options) {
    CallDecision decision;
    if (options.canRon) {
        decision.kind = CallDecision::Kind::Ron;
        return decision;
    }
    const Structs::OpenSeat& own = view.seats[at(view.seat)];
    if (own.isReach || options.squealList.empty()) return decision;

    const Context ctx(view);
    const int now = Shanten::of(ctx.concealed, ctx.melds.count);
    // A closed tenpai hand waits for its riichi; a threat on the table is no time to open up.
    if (!ctx.melds.open && now == 0) return decision;

    const bool tenpaiOnly = playsForTenpaiOnly(ctx);
    int bestShanten = Shanten::kNoForm;
    int bestTiles = -1;
    int chosen = -1;
    for (size_t k = 0; k < options.squealList.size(); ++k) {
        const SquealData& call = options.squealList[k];
        if (call.piList.size() < 3) continue;
        PiCounts c = ctx.concealed;
        bool holds = true;
        for (size_t i = 1; i < call.piList.size(); ++i) {
            const int o = call.piList[i].order;
            if (o < 0 || o >= kPiKinds || c[at(o)] == 0) holds = false;
            else --c[at(o)];
        }
        if (!holds) continue;
        Melds melds = ctx.melds;
        melds.add(call, ctx.dora, ctx.seatWind, ctx.roundWind);
        int reds = ctx.reds;
        for (size_t i = 1; i < call.piList.size(); ++i) reds -= call.piList[i].isRed ? 1 : 0;

        int shanten = Shanten::kNoForm;
        int tiles = -1;
        if (call.squealType == Structs::SquealType::Minkan) {
            // An open kan: no discard follows before the replacement tile.
            if (!ctx.melds.open || ctx.maxThreat > 0) continue;
            const Shanten::Improvement after = Shanten::improvement(c, melds.count, ctx.unseen);
            if (!keepsYaku(hanOf(ctx, c, melds, reds), melds) || after.shanten > now) continue;
            shanten = after.shanten;
            tiles = after.tiles;
        } else {
            for (int o = 0; o < kPiKinds; ++o) {
                if (c[at(o)] == 0) continue;
                --c[at(o)];
                const Han han = hanOf(ctx, c, melds, reds);
                const Shanten::Improvement after = Shanten::improvement(c, melds.count, ctx.unseen);
                if (keepsYaku(han, melds) || (after.shanten == 0 && tenpaiOnly)) {
                    if (after.shanten < shanten || (after.shanten == shanten && after.tiles > tiles)) {
                        shanten = after.shanten;
                        tiles = after.tiles;
                    }
                }
                ++c[at(o)];
            }
        }
        if (shanten == Shanten::kNoForm) continue;
        // A call must bring the hand closer; a value-honour pon may keep the same distance.
        const bool valuePon = call.squealType == Structs::SquealType::Pon &&
                              valueHan(call.piList.front().order, ctx.seatWind, ctx.roundWind) > 0;
        if (shanten > now || (shanten == now && !valuePon)) continue;
        if (ctx.maxThreat >= kSeriousThreat && shanten >= 1) continue;  // no calls toward a fold
        if (!ctx.melds.open && !valuePon && shanten >= 3) continue;  // too far to give up riichi for
        if (shanten < bestShanten || (shanten == bestShanten && tiles > bestTiles)) {
            bestShanten = shanten;
            bestTiles = tiles;
            chosen = static_cast<int>(k);
        }
    }
    if (chosen >= 0) {
        decision.kind = CallDecision::Kind::Call;
        decision.squealIndex = chosen;
    }
    return decision;
}
