#include "model/MatchModel.h"

#include <algorithm>
#include <atomic>

#include "model/MatchInvariants.h"
#include "records/Common.h"
#include "scoring/ScoreTable.h"
#include "seat/PlayerManager.h"
#include "table_state/GameManager.h"

namespace model {
namespace {

using Enums::PlayerPosition;
using Structs::PiData;
using Structs::SquealData;

/// The order in which seats answer a discard: the human has the first claim, then the
/// computer seats by seat (right, opposite, left), not by turn.
constexpr PlayerPosition kAskOrder[4] = {Enums::Self, Enums::Right, Enums::Front, Enums::Left};

bool sameTile(const PiData& a, const PiData& b) { return a.order == b.order && a.isRed == b.isRed; }

bool sameMeld(const SquealData& a, const SquealData& b) {
    return a.squealType == b.squealType &&
           std::equal(a.piList.begin(), a.piList.end(), b.piList.begin(), b.piList.end(), sameTile);
}

bool validSeat(PlayerPosition p) { return p >= 0 && p <= 3; }

std::string seatName(PlayerPosition p) { return "seat " + std::to_string(static_cast<int>(p)); }

// The places of the tiles, as the checks number them: the walls, then each seat's hand,
// melds and river (its tiles not called).
constexpr int kLiveWallPlace = 0, kDoraPlace = 1, kUraPlace = 2, kRinshanPlace = 3, kSetAsidePlace = 4;
constexpr int kPlaces = 17;
static_assert(kPlaces <= MatchInvariants::PlaceTally::kMaxPlaces);
constexpr std::uint32_t kEveryPlace = (1u << kPlaces) - 1;
constexpr int handPlace(std::size_t seat) { return 5 + static_cast<int>(seat); }
constexpr int meldPlace(std::size_t seat) { return 9 + static_cast<int>(seat); }
constexpr int riverPlace(std::size_t seat) { return 13 + static_cast<int>(seat); }
constexpr std::uint32_t bit(int place) { return 1u << place; }

/// The places an accepted action moved tiles between. discarder: the seat whose turn it
/// was before the action. A hand's end and the next deal have every tile recounted.
std::uint32_t placesMovedBy(const Action& a, PlayerPosition discarder) {
    const auto seat = static_cast<std::size_t>(a.seat);
    switch (a.kind) {
        case ActionKind::Draw: return bit(kLiveWallPlace) | bit(handPlace(seat));
        case ActionKind::Discard:
        case ActionKind::Riichi: return bit(handPlace(seat)) | bit(riverPlace(seat));
        case ActionKind::Chi:
        case ActionKind::Pon:
        case ActionKind::OpenKan:
            return bit(handPlace(seat)) | bit(meldPlace(seat)) | bit(riverPlace(static_cast<std::size_t>(discarder)));
        case ActionKind::AddedKan:
        case ActionKind::ConcealedKan: return bit(handPlace(seat)) | bit(meldPlace(seat));
        case ActionKind::ReplacementDraw:
            return bit(kRinshanPlace) | bit(kSetAsidePlace) | bit(kLiveWallPlace) | bit(handPlace(seat));
        case ActionKind::Pass: return 0;
        case ActionKind::Tsumo:
        case ActionKind::Ron:
        case ActionKind::ExhaustiveDraw:
        case ActionKind::NextHand: break;
    }
    return kEveryPlace;
}

/// Concealed tiles plus three for every meld: 13 between turns, 14 on the seat's turn.
int countedTiles(const Structs::PlayerData& player) {
    return static_cast<int>(player.piList.size() + 3 * player.squealList.size());
}

}  // namespace

const char* nameOf(Waiting waiting) {
    switch (waiting) {
        case Waiting::Draw: return "draw";
        case Waiting::Turn: return "turn";
        case Waiting::WinAnswer: return "win answer";
        case Waiting::CallAnswer: return "call answer";
        case Waiting::Replacement: return "replacement draw";
        case Waiting::NextHand: return "next hand";
        case Waiting::MatchOver: return "match over";
    }
    return "?";
}

const char* nameOf(ActionKind kind) {
    switch (kind) {
        case ActionKind::Draw: return "draw";
        case ActionKind::Discard: return "discard";
        case ActionKind::Riichi: return "riichi";
        case ActionKind::Chi: return "chi";
        case ActionKind::Pon: return "pon";
        case ActionKind::OpenKan: return "open kan";
        case ActionKind::AddedKan: return "added kan";
        case ActionKind::ConcealedKan: return "concealed kan";
        case ActionKind::ReplacementDraw: return "replacement draw";
        case ActionKind::Tsumo: return "tsumo";
        case ActionKind::Ron: return "ron";
        case ActionKind::Pass: return "pass";
        case ActionKind::ExhaustiveDraw: return "exhaustive draw";
        case ActionKind::NextHand: return "next hand";
    }
    return "?";
}

bool isAllowedMove(Waiting from, Waiting to) {
    switch (from) {
        case Waiting::Draw: return to == Waiting::Turn || to == Waiting::NextHand;
        case Waiting::Turn:
            return to == Waiting::WinAnswer || to == Waiting::CallAnswer || to == Waiting::Draw ||
                   to == Waiting::Replacement || to == Waiting::NextHand;
        case Waiting::WinAnswer:
            return to == Waiting::WinAnswer || to == Waiting::CallAnswer || to == Waiting::Draw ||
                   to == Waiting::NextHand;
        case Waiting::CallAnswer:
            return to == Waiting::CallAnswer || to == Waiting::Turn || to == Waiting::Replacement ||
                   to == Waiting::Draw;
        case Waiting::Replacement: return to == Waiting::Turn;
        case Waiting::NextHand: return to == Waiting::Draw || to == Waiting::MatchOver;
        case Waiting::MatchOver: return false;
    }
    return false;
}

Action Action::call(PlayerPosition seat, const SquealData& candidate) {
    Action a;
    switch (candidate.squealType) {
        case Structs::SquealType::Ti: a.kind = ActionKind::Chi; break;
        case Structs::SquealType::Pon: a.kind = ActionKind::Pon; break;
        case Structs::SquealType::Minkan: a.kind = ActionKind::OpenKan; break;
        case Structs::SquealType::Ankan: a.kind = ActionKind::ConcealedKan; break;
        default: a.kind = ActionKind::AddedKan; break;
    }
    a.seat = seat;
    a.meld = candidate;
    return a;
}

Action actionOf(PlayerPosition seat, const Structs::TurnDecision& decision, const Structs::TurnOptions& options) {
    using Kind = Structs::TurnDecision::Kind;
    switch (decision.kind) {
        case Kind::Tsumo: return Action::tsumo(seat);
        case Kind::Kan: {
            const auto i = static_cast<std::size_t>(decision.kanIndex);
            if (decision.kanIndex < 0 || i >= options.kanList.size()) return Action::call(seat, {});
            return Action::call(seat, options.kanList[i]);
        }
        case Kind::Discard: break;
    }
    return decision.declareReach ? Action::riichi(seat, decision.handIndex) : Action::discard(seat, decision.handIndex);
}

Action actionOf(PlayerPosition seat, const Structs::CallDecision& decision, const Structs::CallOptions& options) {
    using Kind = Structs::CallDecision::Kind;
    switch (decision.kind) {
        case Kind::Ron: return Action::ron(seat);
        case Kind::Call: {
            const auto i = static_cast<std::size_t>(decision.squealIndex);
            if (decision.squealIndex < 0 || i >= options.squealList.size()) {
                Action none = Action::call(seat, {});
                none.kind = ActionKind::Chi;  // no such call: refused
                return none;
            }
            return Action::call(seat, options.squealList[i]);
        }
        case Kind::Pass: break;
    }
    return Action::pass(seat);
}

PlayerPosition dealerForHumanWind(int wind) {
    static constexpr PlayerPosition kDealerFor[] = {Enums::Self, Enums::Left, Enums::Front, Enums::Right};
    return kDealerFor[wind & 3];
}

MatchModel::MatchModel(GameManager& table) : table_(table) {}

void MatchModel::startMatch(PlayerPosition firstLead, const Structs::Deal& deal) {
    table_.startDeal(deal);
    startMatchOnTable(firstLead);
}

void MatchModel::startMatchOnTable(PlayerPosition firstLead) {
    table_.initializePointStick();
    table_.initializeStage();
    table_.setLead(firstLead);
    dealHands();
    waiting_ = Waiting::Draw;
    handEnd_.reset();
    matchEnd_ = MatchRules::MatchEnd::None;
    handsPlayed_ = 0;
    moveFault_.clear();
    moved_ = kEveryPlace;
    restamp(kEveryPlace);
}

void MatchModel::dealHands() {
    // Each seat takes its 13 tiles in this order.
    for (PlayerPosition p : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
        Seat& s = at(p);
        s = Seat{};
        s.player = PlayerManager::initData();
        s.player.position = p;
        s.dealt = s.player.piList;
        refreshWaits(s);
    }
    turn_ = table_.lead;
    answering_ = table_.lead;
    rons_.clear();
    riichiPending_ = false;
    afterCall_ = afterKan_ = false;
    lastDiscard_ = {};
    newestDiscarder_.reset();
}

void MatchModel::refreshWaits(Seat& s) {
    s.waits = MatchRules::getWaits(s.player);
    refreshFuriten(s);
}

void MatchModel::refreshFuriten(Seat& s) {
    s.furiten = s.player.isFuriten ||
                (!s.waits.empty() && std::any_of(s.river.begin(), s.river.end(), [&](const Structs::RiverTile& tile) {
                    return std::find(s.waits.begin(), s.waits.end(), tile.pi.order) != s.waits.end();
                }));
}

void MatchModel::moveTo(Waiting next) {
    if (!isAllowedMove(waiting_, next) && moveFault_.empty()) {
        moveFault_ = std::string("the match moved from ") + nameOf(waiting_) + " to " + nameOf(next);
    }
    waiting_ = next;
}

std::string MatchModel::apply(const Action& a) {
    if (a.kind != ActionKind::ExhaustiveDraw && a.kind != ActionKind::NextHand && !validSeat(a.seat)) {
        return "there is no seat " + std::to_string(static_cast<int>(a.seat));
    }
    const PlayerPosition before = turn_;
    std::string refused;
    bool known = true;
    switch (a.kind) {
        case ActionKind::Draw: refused = applyDraw(a); break;
        case ActionKind::Discard: refused = applyDiscard(a, false); break;
        case ActionKind::Riichi: refused = applyDiscard(a, true); break;
        case ActionKind::Chi:
        case ActionKind::Pon:
        case ActionKind::OpenKan: refused = applyCall(a); break;
        case ActionKind::AddedKan:
        case ActionKind::ConcealedKan: refused = applySelfKan(a); break;
        case ActionKind::ReplacementDraw: refused = applyReplacement(a); break;
        case ActionKind::Tsumo: refused = applyTsumo(a); break;
        case ActionKind::Ron: refused = applyRon(a); break;
        case ActionKind::Pass: refused = applyPass(a); break;
        case ActionKind::ExhaustiveDraw: refused = applyExhaustiveDraw(); break;
        case ActionKind::NextHand: refused = applyNextHand(a); break;
        default: known = false; break;
    }
    if (!known) return "an unknown action";
    if (refused.empty()) {
        const std::uint32_t places = placesMovedBy(a, before);
        moved_ |= places;
        restamp(places);
    }
    return refused;
}

namespace {

/// Why an action of this kind is refused while the match waits for something else.
std::string notNow(ActionKind kind, Waiting waiting) {
    return std::string("no ") + nameOf(kind) + " now: the match waits for a " + nameOf(waiting);
}

}  // namespace

// --- The turn ---------------------------------------------------------------------------

std::string MatchModel::applyDraw(const Action& a) {
    if (waiting_ != Waiting::Draw) return notNow(a.kind, waiting_);
    if (a.seat != turn_) return "it is " + seatName(turn_) + "'s draw, not " + seatName(a.seat) + "'s";
    if (table_.stackPiList.empty()) return "the live wall is empty: the hand ends in an exhaustive draw";
    Seat& s = at(a.seat);
    const PiData tile = table_.getPiData();
    s.player.piList.push_back(tile);
    s.drawn = tile;
    s.player.piState = PlayerManager::getPiState(s.player, true, s.farFromAnyHand);
    afterCall_ = afterKan_ = false;
    moveTo(Waiting::Turn);
    return "";
}

std::vector<SquealData> MatchModel::selfKans() const {
    const Seat& s = seats_[static_cast<std::size_t>(turn_)];
    std::vector<SquealData> kans;
    // A kan follows a draw from the wall only: not a call, not a replacement tile, not in
    // riichi (a log of another table may hold those two).
    if (waiting_ != Waiting::Turn || (s.player.isReach && !otherTablesKans_) || !s.drawn ||
        (afterKan_ && !otherTablesKans_) || afterCall_ || !table_.canDrawRinshan()) {
        return kans;
    }
    PlayerManager::getSelfSquealState(s.player, kans, turn_);
    return kans;
}

Structs::TurnOptions MatchModel::turnOptions() const {
    Structs::TurnOptions options;
    if (waiting_ != Waiting::Turn) return options;
    const Seat& s = seats_[static_cast<std::size_t>(turn_)];
    options.afterCall = afterCall_;
    options.canTsumo = s.drawn.has_value() && !afterCall_ && MatchRules::isWin(s.player.piState);
    options.kanList = selfKans();
    options.onlyDrawnTile = s.player.isReach && s.drawn.has_value();
    if (s.player.piState.handState == 1 && MatchRules::mayDeclareReach(s.player, table_)) {
        const std::vector<bool> flags = Common::getThrowPossibleFlags(s.player);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            if (flags[i]) options.reachThrowIndices.push_back(static_cast<int>(i));
        }
    }
    return options;
}

std::string MatchModel::applyDiscard(const Action& a, bool riichi) {
    if (waiting_ != Waiting::Turn) return notNow(a.kind, waiting_);
    if (a.seat != turn_) return "it is " + seatName(turn_) + "'s turn, not " + seatName(a.seat) + "'s";
    Seat& s = at(a.seat);
    const int size = static_cast<int>(s.player.piList.size());
    if (a.handIndex < 0 || a.handIndex >= size) {
        return "the hand holds " + std::to_string(size) + " tiles; there is no tile " + std::to_string(a.handIndex);
    }
    if (s.player.isReach && s.drawn && a.handIndex != size - 1) return "in riichi only the drawn tile may be discarded";
    if (riichi) {
        const auto indices = turnOptions().reachThrowIndices;
        if (std::find(indices.begin(), indices.end(), a.handIndex) == indices.end()) {
            return s.player.isReach ? "the seat is in riichi already"
                                    : "riichi needs a closed tenpai hand after this discard, 1000 points and 4 wall tiles";
        }
    }
    const PiData tile = s.player.piList[static_cast<std::size_t>(a.handIndex)];
    // A win let pass in riichi binds the seat for the rest of the hand.
    if (!otherTablesAnswers_ && s.player.isReach && s.drawn && !afterCall_ && MatchRules::isWin(s.player.piState)) {
        s.player = MatchRules::passRon(std::move(s.player));
    }
    const bool tsumogiri = s.drawn && sameTile(*s.drawn, tile);
    // The drawn tile let go from a plain draw leaves the hand as it was before the draw:
    // the same tiles and melds, so the same waits.
    const bool sameHand = tsumogiri && !afterKan_ && !afterCall_;
    s.river.push_back({tile, tsumogiri, riichi, false});
    if (riichi) s.reachRiverIndex = static_cast<int>(s.river.size()) - 1;
    s.player = MatchRules::afterOwnDiscard(PlayerManager::removePiData(a.handIndex, std::move(s.player)));
    // Ippatsu lasts until the seat's next discard.
    if (s.player.isReach) s.player.isIppatsu = false;
    riichiPending_ = riichi;
    riichiFirstTurn_ = s.player.isFirstTurn;  // double riichi reads it from before
    s.player.isFirstTurn = false;
    s.drawn.reset();
    afterCall_ = afterKan_ = false;
    lastDiscard_ = tile;
    newestDiscarder_ = a.seat;
    if (sameHand) {
        refreshFuriten(s);
    } else if (s.farFromAnyHand) {
        // A tile less cannot bring the hand nearer: it waits on nothing.
        s.waits.clear();
        refreshFuriten(s);
    } else {
        refreshWaits(s);
    }
    s.farFromAnyHand = false;
    offerDiscard();
    return "";
}

void MatchModel::offerDiscard() {
    const PiData& tile = lastDiscard_;
    for (PlayerPosition p : kAskOrder) {
        const auto i = static_cast<std::size_t>(p);
        mayWin_[i] = false;
        callList_[i].clear();
        if (p == turn_) continue;
        const Seat& s = seats_[i];
        // Only a seat waiting on the face can win on it: its waits, not a full analysis.
        if (!s.furiten && std::find(s.waits.begin(), s.waits.end(), tile.order) != s.waits.end()) {
            winRecord_[i] = MatchRules::withWinningTile(s.player, tile, false);
            mayWin_[i] = MatchRules::isWin(winRecord_[i].piState);
        }
        if (!s.player.isReach || (p == Enums::Self && !otherTablesAnswers_)) {
            PlayerManager::getSquealState(tile, s.player, callList_[i], turn_);
        }
    }
    // The human's claim on a discard comes first: a human in riichi who could call the
    // tile lets it go, and then nobody calls it.
    if (!otherTablesAnswers_ && seats_[Enums::Self].player.isReach && !callList_[Enums::Self].empty()) {
        for (auto& calls : callList_) calls.clear();
    }
    rons_.clear();
    asked_ = 0;
    if (!askNext()) discardLetGo();
}

PlayerPosition MatchModel::askedSeat(int asked) const {
    // Another table asks in turn order from the discarder (the discarder itself last, and
    // skipped).
    if (otherTablesAnswers_) return static_cast<PlayerPosition>((turn_ + 1 + asked) % 4);
    return kAskOrder[asked];
}

bool MatchModel::askNext() {
    for (; asked_ < 8; ++asked_) {
        // After a ron only the other wins are asked for; nobody calls the tile.
        if (!rons_.empty() && asked_ >= 4) return false;
        const PlayerPosition p = askedSeat(asked_ % 4);
        const auto i = static_cast<std::size_t>(p);
        if (p == turn_) continue;
        const bool wins = asked_ < 4;
        // Nobody has won on the tile: a riichi declared with it stands before the calls.
        if (!wins) riichiStands();
        if (wins ? mayWin_[i] : !callList_[i].empty()) {
            answering_ = p;
            ++asked_;
            moveTo(wins ? Waiting::WinAnswer : Waiting::CallAnswer);
            return true;
        }
    }
    return false;
}

void MatchModel::riichiStands() {
    if (!riichiPending_) return;
    riichiPending_ = false;
    Seat& s = at(turn_);
    s.player.isReach = true;
    s.player.isDoubleReach = riichiFirstTurn_;
    s.player.isIppatsu = true;
    table_.reachChangeScore(turn_);
    ++table_.thousandStick;
}

void MatchModel::discardLetGo() {
    riichiStands();
    turn_ = Enums::nextPosition(turn_);
    moveTo(Waiting::Draw);
}

void MatchModel::callEndsFirstTurns() {
    for (Seat& s : seats_) {
        s.player.isFirstTurn = false;
        s.player.isIppatsu = false;
    }
}

// --- Answers to a discard -----------------------------------------------------------------

Structs::CallOptions MatchModel::callOptions() const {
    Structs::CallOptions options;
    options.tile = lastDiscard_;
    options.from = turn_;
    const auto i = static_cast<std::size_t>(answering_);
    if (waiting_ == Waiting::WinAnswer) options.canRon = mayWin_[i];
    if (waiting_ == Waiting::CallAnswer) options.squealList = callList_[i];
    return options;
}

std::string MatchModel::applyPass(const Action& a) {
    if (waiting_ != Waiting::WinAnswer && waiting_ != Waiting::CallAnswer) return notNow(a.kind, waiting_);
    if (a.seat != answering_) return "the match waits for " + seatName(answering_) + "'s answer";
    Seat& s = at(a.seat);
    if (waiting_ == Waiting::WinAnswer && !otherTablesAnswers_) {
        s.player = MatchRules::passRon(std::move(s.player));
        s.furiten = true;
    }
    // The human's claim comes first: a tile the human lets go is offered to nobody else.
    if ((a.seat == Enums::Self && !otherTablesAnswers_) || !askNext()) {
        if (rons_.empty()) {
            discardLetGo();
        } else {
            endInRons();
        }
    }
    return "";
}

std::string MatchModel::applyRon(const Action& a) {
    if (waiting_ != Waiting::WinAnswer) return notNow(a.kind, waiting_);
    if (a.seat != answering_) return "the match waits for " + seatName(answering_) + "'s answer";
    const auto i = static_cast<std::size_t>(a.seat);
    // A riichi declared with the tile falls with it: no stick, no riichi.
    riichiPending_ = false;
    if (otherTablesAnswers_) {
        rons_.push_back(a.seat);
        if (!askNext()) endInRons();
        return "";
    }
    HandEnd end;
    end.win = true;
    end.winner = winRecord_[i];
    end.from = turn_;
    end.payments = ScoreTable::getInstance()->getFructurationRon(end.winner, turn_);
    end.keepDeal = MatchRules::keepsDealAfterWin(a.seat, table_.lead);
    endHand(std::move(end));
    return "";
}

void MatchModel::endInRons() {
    HandEnd end;
    end.win = true;
    end.from = turn_;
    for (PlayerPosition p : rons_) {
        const Structs::PlayerData& winner = winRecord_[static_cast<std::size_t>(p)];
        end.keepDeal = end.keepDeal || MatchRules::keepsDealAfterWin(p, table_.lead);
        if (p == rons_.front()) {
            end.winner = winner;
            end.payments = ScoreTable::getInstance()->getFructurationRon(winner, turn_);
            continue;
        }
        // A later winner is paid its hand and the honba; the sticks went to the first.
        HandEnd::MoreWin more{winner, ScoreTable::getInstance()->getFructurationRon(winner, turn_)};
        more.payments.at(p) -= 1000 * table_.thousandStick;
        end.payments.at(p) += more.payments.at(p);
        end.payments.at(turn_) += more.payments.at(turn_);
        end.moreWins.push_back(std::move(more));
    }
    endHand(std::move(end));
}

std::string MatchModel::applyCall(const Action& a) {
    if (waiting_ != Waiting::CallAnswer) return notNow(a.kind, waiting_);
    if (a.seat != answering_) return "the match waits for " + seatName(answering_) + "'s answer";
    const auto& options = callList_[static_cast<std::size_t>(a.seat)];
    if (std::none_of(options.begin(), options.end(), [&](const SquealData& o) { return sameMeld(o, a.meld); }) ||
        Action::call(a.seat, a.meld).kind != a.kind) {
        return std::string("that ") + nameOf(a.kind) + " is not open to " + seatName(a.seat);
    }
    Seat& s = at(a.seat);
    Structs::PlayerData player = s.player;
    const std::optional<SquealData> made = a.kind == ActionKind::Chi   ? makeChi(player, a.meld, turn_)
                                           : a.kind == ActionKind::Pon ? makePon(player, a.meld, turn_)
                                                                       : makeKan(player, a.meld, turn_);
    if (!made) return std::string("the hand does not hold the tiles of that ") + nameOf(a.kind);
    // Nobody won on the tile: a riichi declared with it stands before the call.
    riichiStands();
    Seat& discarder = at(turn_);
    if (!discarder.river.empty()) discarder.river.back().isCalled = true;
    newestDiscarder_.reset();
    s.player = std::move(player);
    callEndsFirstTurns();
    turn_ = a.seat;
    s.drawn.reset();
    if (a.kind == ActionKind::OpenKan) {
        moveTo(Waiting::Replacement);
    } else {
        s.player.piState = PlayerManager::getPiState(s.player, true, s.farFromAnyHand);
        afterCall_ = true;
        moveTo(Waiting::Turn);
    }
    return "";
}

std::string MatchModel::applySelfKan(const Action& a) {
    if (waiting_ != Waiting::Turn) return notNow(a.kind, waiting_);
    if (a.seat != turn_) return "it is " + seatName(turn_) + "'s turn, not " + seatName(a.seat) + "'s";
    const std::vector<SquealData> kans = selfKans();
    const auto fits = [&](const SquealData& k) {
        return k.squealType == a.meld.squealType && !k.piList.empty() && !a.meld.piList.empty() &&
               k.piList.front().order == a.meld.piList.front().order;
    };
    if (std::none_of(kans.begin(), kans.end(), fits) || Action::call(a.seat, a.meld).kind != a.kind) {
        return std::string("that ") + nameOf(a.kind) + " is not open to " + seatName(a.seat);
    }
    Seat& s = at(a.seat);
    Structs::PlayerData player = s.player;
    if (!makeKan(player, a.meld, a.seat)) return std::string("the hand does not hold the tiles of that ") + nameOf(a.kind);
    s.player = std::move(player);
    s.drawn.reset();
    callEndsFirstTurns();
    moveTo(Waiting::Replacement);
    return "";
}

std::string MatchModel::applyReplacement(const Action& a) {
    if (waiting_ != Waiting::Replacement) return notNow(a.kind, waiting_);
    if (a.seat != turn_) return "the replacement tile is " + seatName(turn_) + "'s";
    if (!table_.canDrawRinshan()) return "the dead wall has no replacement tile left";
    Seat& s = at(a.seat);
    const PiData tile = table_.getRinshanHai();
    s.player.piList.push_back(tile);
    s.drawn = tile;
    s.player.piState = PlayerManager::getPiState(s.player, true, s.farFromAnyHand);
    afterCall_ = false;
    afterKan_ = true;
    moveTo(Waiting::Turn);
    return "";
}

// --- The end of a hand ----------------------------------------------------------------------

std::string MatchModel::applyTsumo(const Action& a) {
    if (waiting_ != Waiting::Turn) return notNow(a.kind, waiting_);
    if (a.seat != turn_) return "it is " + seatName(turn_) + "'s turn, not " + seatName(a.seat) + "'s";
    if (!turnOptions().canTsumo) return "the hand is not complete with a yaku on a tile the seat drew";
    HandEnd end;
    end.win = true;
    end.winner = at(a.seat).player;
    end.from = a.seat;
    end.tsumo = true;
    end.payments = ScoreTable::getInstance()->getFructurationTsumo(end.winner);
    end.keepDeal = MatchRules::keepsDealAfterWin(a.seat, table_.lead);
    endHand(std::move(end));
    return "";
}

std::string MatchModel::applyExhaustiveDraw() {
    if (waiting_ != Waiting::Draw) return notNow(ActionKind::ExhaustiveDraw, waiting_);
    if (!table_.stackPiList.empty()) return "the live wall still holds " + std::to_string(table_.stackPiList.size()) + " tiles";
    HandEnd end;
    // From each hand as it stands after its last discard.
    for (std::size_t i = 0; i < 4; ++i) end.tenpai[i] = !seats_[i].waits.empty();
    end.payments = MatchRules::getRykyokuFluctuation(end.tenpai);
    end.keepDeal = end.tenpai[static_cast<std::size_t>(table_.lead)];
    endHand(std::move(end));
    return "";
}

void MatchModel::endHand(HandEnd end) {
    MatchRules::applyPayments(table_, end.payments);
    if (end.win) {
        end.reachSticks = table_.thousandStick;
        table_.thousandStick = 0;  // the winner took the sticks
    }
    handEnd_ = std::move(end);
    ++handsPlayed_;
    moveTo(Waiting::NextHand);
}

std::string MatchModel::applyNextHand(const Action& a) {
    if (waiting_ != Waiting::NextHand) return notNow(a.kind, waiting_);
    if (!a.deal) return "the next hand needs a deal";
    const bool keep = handEnd_ && handEnd_->keepDeal;
    const MatchRules::NextStageDecision decision =
        MatchRules::decideNextStage(keep, table_.allScore, table_.lead, table_.stageNumber);
    if (decision.next == MatchRules::NextStage::EndMatch) {
        // No further hand is dealt: nobody draws behind the final standings.
        matchEnd_ = decision.end;
        moveTo(Waiting::MatchOver);
        return "";
    }
    MatchRules::applyNextStage(table_, decision.next, *a.deal);
    dealHands();
    handEnd_.reset();
    moveTo(Waiting::Draw);
    return "";
}

// --- What a seat sees, and the invariants ---------------------------------------------------

Structs::SeatView MatchModel::view(PlayerPosition seat) const {
    Structs::SeatView v;
    fillView(seat, v);
    return v;
}

void fillTableView(const GameManager& table, PlayerPosition seat, Structs::SeatView& v) {
    v.seat = seat;
    v.dealer = table.lead;
    v.roundWind = kEast;
    v.stage = table.stageNumber;
    v.honba = table.hundredStick;
    v.reachSticks = table.thousandStick;
    v.wallRemaining = static_cast<int>(table.stackPiList.size());
    const std::size_t shown = std::min(table.doraList.size(), static_cast<std::size_t>(table.rinshanCount) + 1);
    v.doraIndicators.assign(table.doraList.begin(), table.doraList.begin() + static_cast<std::ptrdiff_t>(shown));
    v.seats[Enums::Self].score = table.allScore.self.score;
    v.seats[Enums::Right].score = table.allScore.right.score;
    v.seats[Enums::Front].score = table.allScore.front.score;
    v.seats[Enums::Left].score = table.allScore.left.score;
}

void MatchModel::fillView(PlayerPosition seat, Structs::SeatView& v) const {
    fillTableView(table_, seat, v);
    const Seat& own = seats_[static_cast<std::size_t>(seat)];
    v.hand = own.player.piList;
    v.isFuriten = own.furiten;
    v.analysis = own.player.piState;
    for (std::size_t i = 0; i < 4; ++i) {
        const Seat& s = seats_[i];
        Structs::OpenSeat& open = v.seats[i];
        if (meldStamps_[i] == 0 || open.meldStamp != meldStamps_[i]) {
            open.squealList = s.player.squealList;
            open.meldStamp = meldStamps_[i];
        }
        if (riverStamps_[i] == 0 || open.riverStamp != riverStamps_[i]) {
            open.river = s.river;
            open.riverStamp = riverStamps_[i];
        }
        open.concealedCount = static_cast<int>(s.player.piList.size());
        open.isReach = s.player.isReach;
        open.isDoubleReach = s.player.isDoubleReach;
        open.isIppatsu = s.player.isIppatsu;
        open.reachRiverIndex = s.reachRiverIndex;
    }
}

void MatchModel::restamp(std::uint32_t places) {
    constexpr std::uint32_t kMelds = 0xFu << meldPlace(0), kRivers = 0xFu << riverPlace(0);
    static std::atomic<std::uint64_t> lastStamp{0};
    for (std::uint32_t left = places & (kMelds | kRivers); left != 0; left &= left - 1) {
        const int place = __builtin_ctz(left);
        if (place < riverPlace(0)) {
            meldStamps_[static_cast<std::size_t>(place - meldPlace(0))] = ++lastStamp;
        } else {
            riverStamps_[static_cast<std::size_t>(place - riverPlace(0))] = ++lastStamp;
        }
    }
}

void MatchModel::arrangeSeat(PlayerPosition p, const std::function<void(Seat&)>& edit) {
    if (!validSeat(p)) return;
    Seat& s = at(p);
    edit(s);
    s.farFromAnyHand = false;  // the hand may be another one now
    refreshWaits(s);
    moved_ = kEveryPlace;  // tiles placed by hand, not by an action: the next check counts them all
    restamp(kEveryPlace);
}

void MatchModel::arrangeHandEnd(bool keepDeal) {
    HandEnd end;
    end.keepDeal = keepDeal;
    handEnd_ = std::move(end);
    waiting_ = Waiting::NextHand;
    moved_ = kEveryPlace;
    restamp(kEveryPlace);
}

std::array<std::size_t, MatchInvariants::PlaceTally::kMaxPlaces> MatchModel::placeSizes() const {
    std::array<std::size_t, MatchInvariants::PlaceTally::kMaxPlaces> sizes{};
    sizes[kLiveWallPlace] = table_.stackPiList.size();
    sizes[kDoraPlace] = table_.doraList.size();
    sizes[kUraPlace] = table_.uraDoraList.size();
    sizes[kRinshanPlace] = table_.rinshanList.size();
    sizes[kSetAsidePlace] = table_.setAsideList.size();
    for (std::size_t i = 0; i < 4; ++i) {
        const Seat& s = seats_[i];
        sizes[static_cast<std::size_t>(handPlace(i))] = s.player.piList.size();
        std::size_t melds = 0;
        for (const auto& meld : s.player.squealList) melds += meld.piList.size();
        sizes[static_cast<std::size_t>(meldPlace(i))] = melds;
        sizes[static_cast<std::size_t>(riverPlace(i))] = s.river.size();  // called tiles too
    }
    return sizes;
}

void MatchModel::recountPlace(int place, MatchInvariants::PlaceTally::Recount& recount) const {
    switch (place) {
        case kLiveWallPlace: return recount.add(table_.stackPiList);
        case kDoraPlace: return recount.add(table_.doraList);
        case kUraPlace: return recount.add(table_.uraDoraList);
        case kRinshanPlace: return recount.add(table_.rinshanList);
        case kSetAsidePlace: return recount.add(table_.setAsideList);
        default: break;
    }
    const Seat& s = seats_[static_cast<std::size_t>((place - handPlace(0)) % 4)];
    if (place < meldPlace(0)) return recount.add(s.player.piList);
    if (place < riverPlace(0)) {
        for (const auto& meld : s.player.squealList) recount.add(meld.piList);
        return;
    }
    for (const auto& tile : s.river) {
        if (!tile.isCalled) recount.add(tile.pi);  // a called tile lies in the caller's meld
    }
}

std::string MatchModel::checkAllTiles() const {
    MatchInvariants::TileTally tally;
    tally.addTable(table_);
    for (const Seat& s : seats_) {
        tally.addSeat(s.player.piList, s.player.squealList);
        for (const auto& tile : s.river) {
            if (!tile.isCalled) tally.add(tile.pi);
        }
    }
    const std::string fault = tally.verdict(table_);
    if (!fault.empty()) return fault;
    // Every place as it now stands is where the next checks start from.
    const auto sizes = placeSizes();
    for (int place = 0; place < kPlaces; ++place) {
        MatchInvariants::PlaceTally::Recount recount;
        recountPlace(place, recount);
        places_.settle(place, recount, sizes[static_cast<std::size_t>(place)]);
    }
    places_.clearNet();
    moved_ = 0;
    wallAtRecount_ = table_.stackPiList;
    wallFront_ = 0;
    wallBack_ = wallAtRecount_.size();
    return "";
}

std::string MatchModel::checkWallEnds(std::size_t wallSize, std::size_t setAsideGrowth) const {
    const std::size_t held = wallBack_ - wallFront_;
    if (wallSize + setAsideGrowth > held) {
        return "the live wall holds " + std::to_string(wallSize) + " tiles and " + std::to_string(setAsideGrowth) +
               " more were set aside, but it held " + std::to_string(held);
    }
    // The tiles gone from the front were drawn; those gone from the back were set aside.
    const std::size_t front = wallFront_ + (held - wallSize - setAsideGrowth);
    const std::size_t back = wallBack_ - setAsideGrowth;
    for (std::size_t i = wallFront_; i < front; ++i) places_.leaves(wallAtRecount_[i]);
    for (std::size_t i = back; i < wallBack_; ++i) places_.leaves(wallAtRecount_[i]);
    wallFront_ = front;
    wallBack_ = back;
    const auto same = [](const PiData& a, const PiData& b) { return a.order == b.order && a.isRed == b.isRed; };
    const auto& wall = table_.stackPiList;
    if (!wall.empty() && (!same(wall.front(), wallAtRecount_[front]) || !same(wall.back(), wallAtRecount_[back - 1]))) {
        return "the live wall's ends are not the tiles it held there, less those drawn and set aside";
    }
    return "";
}

std::string MatchModel::checkMovedTiles() const {
    // The places the actions moved tiles between, and any other whose size changed.
    const auto sizes = placeSizes();
    std::uint32_t recounted = moved_;
    for (int place = 0; place < kPlaces; ++place) {
        if (sizes[static_cast<std::size_t>(place)] != places_.size(place)) recounted |= bit(place);
    }
    // The live wall is not recounted: its tiles leave from its ends only, and the middle
    // is recounted at the hand's end.
    if ((recounted & bit(kLiveWallPlace)) != 0) {
        const std::size_t setAside = sizes[kSetAsidePlace], before = places_.size(kSetAsidePlace);
        const std::string fault = checkWallEnds(sizes[kLiveWallPlace], setAside > before ? setAside - before : 0);
        if (!fault.empty()) return fault;
    }
    for (std::uint32_t left = recounted & kEveryPlace & ~bit(kLiveWallPlace); left != 0; left &= left - 1) {
        const int place = __builtin_ctz(left);
        MatchInvariants::PlaceTally::Recount recount;
        recountPlace(place, recount);
        const std::string fault = places_.settle(place, recount, sizes[static_cast<std::size_t>(place)]);
        if (!fault.empty()) return fault;
    }
    moved_ = 0;
    const std::string fault = places_.verdict();
    if (!fault.empty()) return fault;
    return MatchInvariants::checkDeadWall(table_.rinshanCount, table_.rinshanList.size(), table_.doraList.size(),
                                          table_.uraDoraList.size(), table_.setAsideList.size(),
                                          table_.stackPiList.empty());
}

std::string MatchModel::check() const {
    if (!moveFault_.empty()) return moveFault_;
    if (waiting_ == Waiting::MatchOver) return MatchInvariants::checkPoints(table_.allScore, table_.thousandStick);
    for (std::size_t i = 0; i < 4; ++i) {
        const Seat& s = seats_[i];
        // The seat to move holds its drawn tile, and keeps it when it wins on it.
        const auto p = static_cast<PlayerPosition>(i);
        const bool tsumoWinner = waiting_ == Waiting::NextHand && handEnd_ && handEnd_->tsumo && handEnd_->winner.position == p;
        const int expected = (waiting_ == Waiting::Turn && p == turn_) || tsumoWinner ? 14 : 13;
        if (countedTiles(s.player) != expected) {
            return seatName(p) + " holds " + std::to_string(countedTiles(s.player)) + " tiles, not " +
                   std::to_string(expected);
        }
    }
    std::string fault = everyTile_ || (moved_ & kEveryPlace) == kEveryPlace ? checkAllTiles() : checkMovedTiles();
    if (fault.empty()) fault = MatchInvariants::checkPoints(table_.allScore, table_.thousandStick);
    return fault;
}

}  // namespace model
