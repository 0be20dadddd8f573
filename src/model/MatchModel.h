#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/MatchInvariants.h"
#include "model/MatchRules.h"
#include "records/Enums.h"
#include "records/Structs.h"
#include "seat/SeatPolicy.h"

class GameManager;

// The match as one value that changes only by actions: the wall, dead wall, points,
// sticks, dealer and hand number in the table state, and here the four seats (hands,
// melds, rivers, flags), whose turn it is and what the match waits for. Every action goes
// through MatchModel::apply, which refuses an illegal one with the reason and changes
// nothing. The model draws no random number and knows no view: the match scene and the
// rules-only simulation both drive it, asking the seats' policies for their decisions.
namespace model {

/// What the match waits for.
enum class Waiting {
    Draw,         ///< the seat to move draws from the live wall; on an empty wall, the exhaustive draw
    Turn,         ///< the seat to move discards (riichi or not), declares tsumo or a kan
    WinAnswer,    ///< a seat that may win on the discard answers: ron or pass
    CallAnswer,   ///< a seat that may call the discard answers: chi, pon, open kan or pass
    Replacement,  ///< the seat that declared a kan takes its replacement tile
    NextHand,     ///< the hand is over and paid; the next hand (or the end of the match) follows
    MatchOver,    ///< the final standings
};

/// A printable name of a Waiting value ("draw", "win answer", ...).
const char* nameOf(Waiting waiting);

/// The moves between Waiting values that a match may make.
bool isAllowedMove(Waiting from, Waiting to);

enum class ActionKind {
    Draw,
    Discard,
    Riichi,  ///< a discard that declares riichi
    Chi,
    Pon,
    OpenKan,
    AddedKan,
    ConcealedKan,
    ReplacementDraw,
    Tsumo,
    Ron,
    Pass,
    ExhaustiveDraw,
    NextHand,
};

/// A printable name of an action kind ("draw", "open kan", ...).
const char* nameOf(ActionKind kind);

/// One action on the match. Make them with the functions below.
struct Action {
    ActionKind kind = ActionKind::Draw;
    Enums::PlayerPosition seat = Enums::Self;
    int handIndex = -1;        ///< Discard, Riichi: the tile of the seat's hand
    Structs::SquealData meld;  ///< Chi, Pon, kans: the candidate as the call options list it
    std::shared_ptr<const Structs::Deal> deal;  ///< NextHand: the wall of the next hand

    static Action draw(Enums::PlayerPosition seat) { return {ActionKind::Draw, seat, -1, {}, {}}; }
    static Action discard(Enums::PlayerPosition seat, int index) { return {ActionKind::Discard, seat, index, {}, {}}; }
    static Action riichi(Enums::PlayerPosition seat, int index) { return {ActionKind::Riichi, seat, index, {}, {}}; }
    /// A chi, pon or kan of the candidate, by its kind.
    static Action call(Enums::PlayerPosition seat, const Structs::SquealData& candidate);
    static Action replacementDraw(Enums::PlayerPosition seat) { return {ActionKind::ReplacementDraw, seat, -1, {}, {}}; }
    static Action tsumo(Enums::PlayerPosition seat) { return {ActionKind::Tsumo, seat, -1, {}, {}}; }
    static Action ron(Enums::PlayerPosition seat) { return {ActionKind::Ron, seat, -1, {}, {}}; }
    static Action pass(Enums::PlayerPosition seat) { return {ActionKind::Pass, seat, -1, {}, {}}; }
    static Action exhaustiveDraw() { return {ActionKind::ExhaustiveDraw, Enums::Self, -1, {}, {}}; }
    static Action nextHand(Structs::Deal deal) {
        return {ActionKind::NextHand, Enums::Self, -1, {}, std::make_shared<const Structs::Deal>(deal)};
    }
};

/// One seat of the hand.
struct Seat {
    /// The concealed tiles (the drawn tile last), the melds (each with the seat its called
    /// tile came from), the last analysis and the flags: riichi, double riichi, ippatsu,
    /// first turn, and isFuriten, the passed-ron flag.
    Structs::PlayerData player;
    std::vector<Structs::RiverTile> river;  ///< every discard, called ones marked
    std::vector<Structs::PiData> dealt;      ///< the 13 tiles dealt, in the order dealt
    /// The tile orders that complete the hand as it stands between turns (after the deal
    /// and after each of the seat's discards).
    std::vector<int> waits;
    /// The seat may not win on a discard: a passed win, or a wait in its own river.
    bool furiten = false;
    std::optional<Structs::PiData> drawn;  ///< the tile drawn this turn, until the discard
    /// The hand this turn (after the draw, the replacement tile or the call) is neither
    /// complete nor tenpai in any form, so no discard leaves it waiting on anything.
    bool farFromAnyHand = false;
    int reachRiverIndex = -1;              ///< the river index of the riichi tile; -1 without
};

/// How the hand ended, once it has.
struct HandEnd {
    bool win = false;  ///< a win; else the exhaustive draw
    /// The winner's record as it is paid: the winning tile last, piState its analysis.
    Structs::PlayerData winner;
    Enums::PlayerPosition from = Enums::Self;  ///< the discarder; the winner for a tsumo
    bool tsumo = false;
    std::array<bool, 4> tenpai{};            ///< at the exhaustive draw, by seat
    Structs::ScoreFluctuation payments;       ///< applied to the points
    int reachSticks = 0;                      ///< the riichi sticks a win took off the table
    bool keepDeal = false;                    ///< the dealer keeps the deal
    /// A win after the first on the same discard, with what it alone is paid.
    struct MoreWin {
        Structs::PlayerData winner;
        Structs::ScoreFluctuation payments;
    };
    /// A log of another table may end a hand in more than one ron on a discard: the wins
    /// after the first (`winner`) in the order they were asked. `payments` holds what all
    /// the wins pay together; each winner is paid the honba, the first the riichi sticks.
    std::vector<MoreWin> moreWins;
};

class MatchModel {
public:
    /// The table state it keeps its wall and points in (the table-state singleton).
    explicit MatchModel(GameManager& table);

    /// A new match: no sticks, East 1, 25000 points each, firstLead the dealer, the
    /// first hand dealt from deal (13 tiles each, Front, Right, Left, Self).
    void startMatch(Enums::PlayerPosition firstLead, const Structs::Deal& deal);
    /// The same, the first hand dealt from the wall the table holds as it is laid out
    /// (the shuffled deal of a new match, or a wall set up by hand).
    void startMatchOnTable(Enums::PlayerPosition firstLead);

    /// Applies the action: "" when done, else why it is refused (nothing changes then).
    std::string apply(const Action& action);

    Waiting waiting() const { return waiting_; }
    /// The seat to move (Draw, Turn, Replacement), the discarder (the answers), or the
    /// winner (NextHand after a win).
    Enums::PlayerPosition turn() const { return turn_; }
    /// The seat whose answer is awaited (WinAnswer, CallAnswer).
    Enums::PlayerPosition answering() const { return answering_; }
    const Seat& seat(Enums::PlayerPosition p) const { return seats_[static_cast<std::size_t>(p)]; }
    const GameManager& table() const { return table_; }
    /// The discard being answered (WinAnswer, CallAnswer) or the last discard.
    const Structs::PiData& lastDiscard() const { return lastDiscard_; }
    /// The seat whose discard is the newest on the table, until the next discard or a call
    /// takes it from the river; none before the hand's first discard.
    std::optional<Enums::PlayerPosition> newestDiscarder() const { return newestDiscarder_; }
    /// How the hand ended (NextHand, MatchOver after a hand).
    const std::optional<HandEnd>& handEnd() const { return handEnd_; }
    /// Why the match ended (MatchOver).
    MatchRules::MatchEnd matchEnd() const { return matchEnd_; }
    /// Hands played to their end so far in this match.
    int handsPlayed() const { return handsPlayed_; }

    /// The table as the seat sees it.
    Structs::SeatView view(Enums::PlayerPosition seat) const;
    /// The same into a view kept by the caller, whose lists keep their storage.
    void fillView(Enums::PlayerPosition seat, Structs::SeatView& view) const;
    /// What the seat to move may do now (Turn).
    Structs::TurnOptions turnOptions() const;
    /// What the answering seat may do with the discard (WinAnswer, CallAnswer).
    Structs::CallOptions callOptions() const;

    /// The invariants: the 136 tiles each in one place, the points and sticks adding up to
    /// 100000, every move along the table of moves. "" when all hold, else what is wrong.
    /// Between a hand's deal and its end the tiles are checked where the actions since the
    /// last check moved them (what left one place arrived in another); every tile is
    /// recounted at the deal and once the hand is over, and at every check with
    /// checkEveryTile(true).
    std::string check() const;
    /// Every check recounts every tile (the model's tests); off by default.
    void checkEveryTile(bool on) { everyTile_ = on; }
    /// A log of another table is replayed: the seat to move may declare a concealed kan in
    /// riichi and a kan on its replacement tile, as such tables allow and this one does
    /// not. Off by default; the match never turns it on.
    void acceptOtherTablesKans(bool on) { otherTablesKans_ = on; }
    /// A log of another table is replayed: a discard is offered to the seats in turn
    /// order from the discarder, every seat that may win on it is asked and more than
    /// one may win (each is paid the honba, the first asked the sticks), a tile one
    /// seat lets go is still offered to the others, and a win let pass does not bind the
    /// seat (such a log shows the wins its table allowed). Off by default; the match
    /// never turns it on.
    void acceptOtherTablesAnswers(bool on) { otherTablesAnswers_ = on; }

    // --- Tables set up by hand (scripted scenes in tests): the rules never call these.
    /// Changes the seat between actions as `edit` says; its waits and furiten are worked
    /// out again from its hand and river (its analysis stays as edited).
    void arrangeSeat(Enums::PlayerPosition p, const std::function<void(Seat&)>& edit);
    /// The hand ends here, paying nothing: the match waits for the next hand, the dealer
    /// keeping the deal or not.
    void arrangeHandEnd(bool keepDeal);

private:
    Seat& at(Enums::PlayerPosition p) { return seats_[static_cast<std::size_t>(p)]; }
    void moveTo(Waiting next);
    void dealHands();
    /// The kans the seat to move may declare now.
    std::vector<Structs::SquealData> selfKans() const;
    /// The discard is offered: the win answers first, then the calls; else the next seat draws.
    void offerDiscard();
    /// The next seat asked, from `after` on in the table's order; false when none is left.
    bool askNext();
    /// The seat asked `asked`-th (0..3) for an answer to the discard.
    Enums::PlayerPosition askedSeat(int asked) const;
    /// The rons taken on the discard end the hand.
    void endInRons();
    /// Nobody took the discard: a riichi declared with it stands, the next seat draws.
    void discardLetGo();
    void riichiStands();
    /// Every call and kan ends every seat's ippatsu and first turn.
    void callEndsFirstTurns();
    void endHand(HandEnd end);
    void refreshWaits(Seat& s);
    /// Furiten from the seat's flag, its waits and its river.
    void refreshFuriten(Seat& s);
    /// The places of the tiles (walls, hands, melds, rivers) by number, for the checks.
    std::array<std::size_t, MatchInvariants::PlaceTally::kMaxPlaces> placeSizes() const;
    void recountPlace(int place, MatchInvariants::PlaceTally::Recount& recount) const;
    std::string checkAllTiles() const;
    std::string checkMovedTiles() const;
    std::string checkWallEnds(std::size_t wallSize, std::size_t setAsideGrowth) const;

    std::string applyDraw(const Action& a);
    std::string applyDiscard(const Action& a, bool riichi);
    std::string applyCall(const Action& a);
    std::string applySelfKan(const Action& a);
    std::string applyReplacement(const Action& a);
    std::string applyTsumo(const Action& a);
    std::string applyRon(const Action& a);
    std::string applyPass(const Action& a);
    std::string applyExhaustiveDraw();
    std::string applyNextHand(const Action& a);

    GameManager& table_;
    std::array<Seat, 4> seats_;
    Waiting waiting_ = Waiting::MatchOver;
    Enums::PlayerPosition turn_ = Enums::Self;
    Enums::PlayerPosition answering_ = Enums::Self;
    Structs::PiData lastDiscard_;
    std::optional<Enums::PlayerPosition> newestDiscarder_;
    /// Answers to the discard: the seats that may win on it, then those that may call.
    std::array<bool, 4> mayWin_{};
    std::array<Structs::PlayerData, 4> winRecord_{};  ///< the hand with the discard, analysed
    std::array<std::vector<Structs::SquealData>, 4> callList_{};
    int asked_ = 0;  ///< answers asked so far: 0..3 win answers, 4..7 call answers
    bool riichiPending_ = false;
    bool riichiFirstTurn_ = false;
    bool afterCall_ = false;  ///< the turn follows a chi or pon
    bool afterKan_ = false;   ///< the turn follows a replacement draw
    std::optional<HandEnd> handEnd_;
    MatchRules::MatchEnd matchEnd_ = MatchRules::MatchEnd::None;
    int handsPlayed_ = 0;
    std::string moveFault_;
    /// The tiles place by place at the last check, and the places moved since (a bit each).
    mutable MatchInvariants::PlaceTally places_;
    mutable std::uint32_t moved_ = ~std::uint32_t{0};
    /// The live wall at the last full check; tiles leave it only from its ends, the front
    /// (draws) before wallFront_ and the back (set aside by kans) from wallBack_ on.
    mutable std::vector<Structs::PiData> wallAtRecount_;
    mutable std::size_t wallFront_ = 0, wallBack_ = 0;
    /// Each seat's melds and river stamped anew, unique in the process, whenever an action
    /// may have changed them (0 before the first), so a view refilled in place copies only
    /// what changed.
    void restamp(std::uint32_t places);
    std::array<std::uint64_t, 4> meldStamps_{}, riverStamps_{};
    bool everyTile_ = false;
    bool otherTablesKans_ = false;
    bool otherTablesAnswers_ = false;
    /// The rons taken on the discard so far (another table's log), in the order asked.
    std::vector<Enums::PlayerPosition> rons_;
};

/// The table's part of the seat's view: the dealer, the hand, the sticks, the wall, the
/// dora indicators turned so far and every seat's points. The seats' tiles are the caller's.
void fillTableView(const GameManager& table, Enums::PlayerPosition seat, Structs::SeatView& view);

/// The action a policy's decision stands for: on its turn, with the options it was given.
Action actionOf(Enums::PlayerPosition seat, const Structs::TurnDecision& decision, const Structs::TurnOptions& options);
/// The action a policy's answer to a discard stands for.
Action actionOf(Enums::PlayerPosition seat, const Structs::CallDecision& decision, const Structs::CallOptions& options);

/// The first dealer when the human's seat wind is drawn as wind 0..3 (East..North): the
/// seat that is East for it.
Enums::PlayerPosition dealerForHumanWind(int wind);

/// The calls a seat makes on its own record. Each takes from the hand exactly the tiles
/// the meld is made of (a red five only where the candidate has one) and returns the meld
/// as it now stands in squealList, or nullopt, changing nothing, when the candidate does
/// not fit the hand. from: the discarder for a chi, pon or open kan.
std::optional<Structs::SquealData> makeChi(Structs::PlayerData& player, const Structs::SquealData& candidate,
                                           Enums::PlayerPosition from);
std::optional<Structs::SquealData> makePon(Structs::PlayerData& player, const Structs::SquealData& candidate,
                                           Enums::PlayerPosition from);
/// An open kan on a discard from `from`, a concealed kan built of the hand's own four
/// tiles (a red five second, where the meld shows a tile face up), or an added kan on the
/// seat's pon of that face, which keeps the pon's source seat; by the candidate's kind.
/// The hand is sorted after it; the replacement tile is not drawn here.
std::optional<Structs::SquealData> makeKan(Structs::PlayerData& player, const Structs::SquealData& candidate,
                                           Enums::PlayerPosition from);

}  // namespace model
