#include "match/LogReplay.h"

#include <picojson.h>

#include <algorithm>
#include <utility>

#include "match/MatchLog.h"
#include "match/MatchLogCheck.h"
#include "records/Common.h"
#include "services/Json.h"
#include "table_state/GameManager.h"

namespace {

using Enums::PlayerPosition;
using model::Action;
using model::Waiting;
using picojson::array;
using picojson::value;
using Structs::PiData;

// --- The log's hand as read ----------------------------------------------------------------

/// One entry of a draws or discards list: a tile code, or a string (a call, "r23").
struct Item {
    int code = 0;
    std::string text;
};

struct LogHand {
    int kyoku = 0, honba = 0, sticks = 0;
    std::array<int, 4> scores{};
    std::vector<int> dora, ura;
    std::array<std::vector<int>, 4> haipai;
    std::array<std::vector<Item>, 4> draws, discards;
    bool win = false;
    int winner = -1, from = -1;  ///< log indices
    std::vector<int> winners;    ///< every winner, the first as `winner`
    std::array<int, 4> deltas{};  ///< every win's together, by log index
    std::array<std::string, 4> winTexts;  ///< by log index of the winner
};

int intOf(const value& v) { return v.is<double>() ? static_cast<int>(v.get<double>()) : 0; }

std::vector<int> intsOf(const value& v) {
    std::vector<int> out;
    if (v.is<array>()) {
        for (const value& item : v.get<array>()) out.push_back(intOf(item));
    }
    return out;
}

std::vector<Item> itemsOf(const value& v) {
    std::vector<Item> out;
    if (!v.is<array>()) return out;
    for (const value& item : v.get<array>()) {
        if (item.is<std::string>()) {
            out.push_back({0, item.get<std::string>()});
        } else {
            out.push_back({intOf(item), {}});
        }
    }
    return out;
}

/// A hand the log checker has passed, so every entry has its shape.
LogHand readHand(const array& entries) {
    LogHand hand;
    const std::vector<int> round = intsOf(entries[0]);
    hand.kyoku = round[0];
    hand.honba = round[1];
    hand.sticks = round[2];
    const std::vector<int> scores = intsOf(entries[1]);
    std::copy(scores.begin(), scores.end(), hand.scores.begin());
    hand.dora = intsOf(entries[2]);
    hand.ura = intsOf(entries[3]);
    for (std::size_t i = 0; i < 4; ++i) {
        hand.haipai[i] = intsOf(entries[4 + 3 * i]);
        hand.draws[i] = itemsOf(entries[5 + 3 * i]);
        hand.discards[i] = itemsOf(entries[6 + 3 * i]);
    }
    const array& result = entries[16].get<array>();
    hand.win = result[0].get<std::string>() == "和了";
    // A win gives deltas and a win entry for each winner; a draw its deltas, if any.
    for (std::size_t k = 1; k < result.size(); k += 2) {
        const std::vector<int> deltas = intsOf(result[k]);
        for (std::size_t i = 0; i < 4 && i < deltas.size(); ++i) hand.deltas[i] += deltas[i];
        if (!hand.win || k + 1 >= result.size()) continue;
        const array& info = result[k + 1].get<array>();
        const int winner = intOf(info[0]);
        if (hand.winners.empty()) {
            hand.winner = winner;
            hand.from = intOf(info[1]);
        }
        hand.winners.push_back(winner);
        hand.winTexts[static_cast<std::size_t>(winner & 3)] = info[3].get<std::string>();
    }
    return hand;
}

std::string itemText(const Item& item) { return item.text.empty() ? std::to_string(item.code) : "\"" + item.text + "\""; }

bool isCode(const PiData& tile, int code) { return MatchLog::tileCode(tile) == code; }

std::vector<int> sortedCodes(const std::vector<PiData>& tiles) {
    std::vector<int> codes;
    for (const PiData& t : tiles) codes.push_back(MatchLog::tileCode(t));
    std::sort(codes.begin(), codes.end());
    return codes;
}

const char* kStageNames[] = {"東1局", "東2局", "東3局", "東4局"};

// --- Driving the model by the log ---------------------------------------------------------

/// Plays one hand of the log through the model: at each point the model waits for an
/// action, the log's streams say which. The tiles the log shows are put in the deal where
/// the model draws them from, taken from the tiles nobody has seen; a call the log does
/// not tie to one discard is tried there first, then later.
class HandDriver {
public:
    HandDriver(const LogHand& hand, PlayerPosition firstLead, bool otherTable, std::string where)
        : hand_(hand), firstLead_(firstLead), otherTable_(otherTable), where_(std::move(where)) {}

    /// The hand to replay, or why the log's hand does not play on this table.
    std::string run(ReplayHand& out);

private:
    struct Progress {
        std::array<std::size_t, 4> draw{}, discard{};
        std::vector<Action> actions;
        std::vector<PiData> wallDraws, replacementDraws;
    };
    struct Branch {
        GameManager table;
        model::MatchModel model;
        Progress progress;
    };

    PlayerPosition seatOf(int index) const { return static_cast<PlayerPosition>((firstLead_ + index) % 4); }
    int indexOf(PlayerPosition seat) const { return Enums::seatsFrom(firstLead_, seat); }
    std::string player(int index) const { return "player " + std::to_string(index); }
    bool allPlayed() const;
    std::string apply(const Action& action);
    /// Puts the tile of `code` at `target`, out of the places nobody has seen; false when
    /// no unseen tile is of that code.
    bool place(int code, PiData& target);
    std::string step();
    std::string drawStep(bool replacement);
    std::string turnStep();
    std::string callStep();
    std::string endsAsLogged() const;

    bool isWinner(int index) const {
        return std::find(hand_.winners.begin(), hand_.winners.end(), index) != hand_.winners.end();
    }

    const LogHand& hand_;
    PlayerPosition firstLead_;
    bool otherTable_;
    std::string where_;
    std::optional<model::MatchModel> model_;
    Progress progress_;
    std::vector<Branch> branches_;
};

bool HandDriver::allPlayed() const {
    for (std::size_t i = 0; i < 4; ++i) {
        if (progress_.draw[i] < hand_.draws[i].size() || progress_.discard[i] < hand_.discards[i].size()) return false;
    }
    return true;
}

std::string HandDriver::apply(const Action& action) {
    const std::string refused = model_->apply(action);
    if (!refused.empty()) return std::string("the table refuses the ") + model::nameOf(action.kind) + ": " + refused;
    progress_.actions.push_back(action);
    return "";
}

bool HandDriver::place(int code, PiData& target) {
    if (isCode(target, code)) return true;
    GameManager& table = *GameManager::getInstance();
    const auto swapIn = [&](std::vector<PiData>& list, std::size_t from) {
        for (std::size_t i = from; i < list.size(); ++i) {
            if (&list[i] != &target && isCode(list[i], code)) {
                std::swap(list[i], target);
                return true;
            }
        }
        return false;
    };
    // The undrawn wall, the replacement tiles, the indicators the log does not show, and
    // the tiles a kan set aside: nobody has seen any of them.
    return swapIn(table.stackPiList, 0) || swapIn(table.rinshanList, 0) || swapIn(table.doraList, hand_.dora.size()) ||
           swapIn(table.uraDoraList, hand_.ura.size()) || swapIn(table.setAsideList, 0);
}

std::string HandDriver::drawStep(bool replacement) {
    GameManager& table = *GameManager::getInstance();
    const PlayerPosition seat = model_->turn();
    const int p = indexOf(seat);
    const auto i = static_cast<std::size_t>(p);
    if (!replacement && hand_.win && hand_.from != hand_.winner && allPlayed()) {
        return "the table offers " + player(hand_.winner) + " no ron on " + player(hand_.from) + "'s discard";
    }
    if (!replacement && table.stackPiList.empty()) {
        if (!allPlayed()) return "the wall is empty, yet the log plays on";
        if (hand_.win) return "the wall runs out before the log's win";
        return apply(Action::exhaustiveDraw());
    }
    if (progress_.draw[i] >= hand_.draws[i].size()) {
        return player(p) + (replacement ? " takes no replacement tile after its kan" : "'s draws end, yet it is its draw");
    }
    const Item& item = hand_.draws[i][progress_.draw[i]];
    const std::string which = player(p) + "'s draw " + std::to_string(progress_.draw[i] + 1);
    if (!item.text.empty()) return which + " is the call " + itemText(item) + ", which the table does not offer here";
    if (replacement && table.rinshanList.empty()) return "no replacement tile is left";
    PiData& next = replacement ? table.rinshanList.front() : table.stackPiList.front();
    if (!place(item.code, next)) return which + " is " + std::to_string(item.code) + ", and no such tile is left unseen";
    const std::string why = apply(replacement ? Action::replacementDraw(seat) : Action::draw(seat));
    if (!why.empty()) return why;
    (replacement ? progress_.replacementDraws : progress_.wallDraws).push_back(*model_->seat(seat).drawn);
    ++progress_.draw[i];
    return "";
}

std::string HandDriver::turnStep() {
    const PlayerPosition seat = model_->turn();
    const int p = indexOf(seat);
    const auto i = static_cast<std::size_t>(p);
    if (progress_.discard[i] >= hand_.discards[i].size()) {
        if (hand_.win && hand_.winner == p && hand_.from == p && allPlayed()) return apply(Action::tsumo(seat));
        return player(p) + "'s discards end on its turn";
    }
    const Item& item = hand_.discards[i][progress_.discard[i]];
    const std::string which = player(p) + "'s discard " + std::to_string(progress_.discard[i] + 1);
    int code = item.code;
    bool riichi = false;
    if (!item.text.empty() && item.text[0] == 'r') {
        riichi = true;
        code = std::stoi(item.text.substr(1));
    } else if (!item.text.empty()) {
        // A concealed or added kan in place of the discard.
        std::string why;
        const std::optional<LogCall> call = parseLogCall(item.text, &why);
        if (!call) return which + " " + itemText(item) + ": " + why;
        const int type = call->kind == LogCallKind::ConcealedKan ? Structs::SquealType::Ankan : Structs::SquealType::Chakan;
        const int order = MatchLog::tileOfCode(call->marked).order;
        for (const Structs::SquealData& kan : model_->turnOptions().kanList) {
            if (kan.squealType == type && !kan.piList.empty() && kan.piList.front().order == order) {
                const std::string refused = apply(Action::call(seat, kan));
                if (refused.empty()) ++progress_.discard[i];
                return refused;
            }
        }
        return which + " is the kan " + itemText(item) + ", which the table does not offer here";
    }
    const Structs::PlayerData& hand = model_->seat(seat).player;
    int index = -1;
    if (code == 60) {
        if (!model_->seat(seat).drawn) return which + " is 60, with no tile just drawn";
        index = static_cast<int>(hand.piList.size()) - 1;
    } else {
        for (std::size_t k = 0; k < hand.piList.size() && index < 0; ++k) {
            if (isCode(hand.piList[k], code)) index = static_cast<int>(k);
        }
        if (index < 0) return which + " is " + std::to_string(code) + ", which is not in its hand";
    }
    const std::string refused = apply(riichi ? Action::riichi(seat, index) : Action::discard(seat, index));
    if (refused.empty()) ++progress_.discard[i];
    return refused;
}

std::string HandDriver::callStep() {
    const PlayerPosition seat = model_->answering();
    const int q = indexOf(seat);
    const auto i = static_cast<std::size_t>(q);
    const int discarder = indexOf(model_->turn());
    if (progress_.draw[i] < hand_.draws[i].size() && !hand_.draws[i][progress_.draw[i]].text.empty()) {
        const Item& item = hand_.draws[i][progress_.draw[i]];
        std::string why;
        const std::optional<LogCall> call = parseLogCall(item.text, &why);
        const bool onThisTile = call && call->kind != LogCallKind::ConcealedKan && call->kind != LogCallKind::AddedKan &&
                                isCode(model_->lastDiscard(), call->marked) && call->source == (discarder - q + 4) % 4;
        if (onThisTile) {
            const int type = call->kind == LogCallKind::Chi   ? Structs::SquealType::Ti
                             : call->kind == LogCallKind::Pon ? Structs::SquealType::Pon
                                                              : Structs::SquealType::Minkan;
            std::vector<int> tiles = call->tiles;
            std::sort(tiles.begin(), tiles.end());
            for (const Structs::SquealData& candidate : model_->callOptions().squealList) {
                if (candidate.squealType != type || sortedCodes(candidate.piList) != tiles) continue;
                // The same tile from the same seat may be called at a later discard instead.
                branches_.push_back({*GameManager::getInstance(), *model_, progress_});
                const std::string refused = apply(Action::call(seat, candidate));
                if (!refused.empty()) return refused;
                ++progress_.draw[i];
                if (type == Structs::SquealType::Minkan) {
                    if (progress_.discard[i] >= hand_.discards[i].size() || !hand_.discards[i][progress_.discard[i]].text.empty() ||
                        hand_.discards[i][progress_.discard[i]].code != 0) {
                        return player(q) + "'s open kan " + itemText(item) + " is not followed by a 0 discard";
                    }
                    ++progress_.discard[i];
                }
                return "";
            }
            return player(q) + "'s call " + itemText(item) + " is not open to it here";
        }
    }
    return apply(Action::pass(seat));
}

std::string HandDriver::step() {
    switch (model_->waiting()) {
        case Waiting::Draw: return drawStep(false);
        case Waiting::Replacement: return drawStep(true);
        case Waiting::Turn: return turnStep();
        case Waiting::WinAnswer: {
            const PlayerPosition seat = model_->answering();
            const bool wins = hand_.win && hand_.from != hand_.winner && isWinner(indexOf(seat)) &&
                              hand_.from == indexOf(model_->turn()) && allPlayed();
            return apply(wins ? Action::ron(seat) : Action::pass(seat));
        }
        case Waiting::CallAnswer: return callStep();
        case Waiting::NextHand:
        case Waiting::MatchOver: break;
    }
    return "the hand is over";
}

std::string HandDriver::endsAsLogged() const {
    if (!allPlayed()) {
        for (int p = 0; p < 4; ++p) {
            const auto i = static_cast<std::size_t>(p);
            if (progress_.draw[i] < hand_.draws[i].size() || progress_.discard[i] < hand_.discards[i].size()) {
                return "the hand ends before " + player(p) + "'s streams play out (draw " + std::to_string(progress_.draw[i]) +
                       " of " + std::to_string(hand_.draws[i].size()) + ", discard " + std::to_string(progress_.discard[i]) +
                       " of " + std::to_string(hand_.discards[i].size()) + ")";
            }
        }
    }
    const auto& end = model_->handEnd();
    if (!end || end->win != hand_.win) return hand_.win ? "the table ends the hand without the log's win" : "the table ends the hand in a win the log does not have";
    if (end->win && end->moreWins.size() + 1 != hand_.winners.size()) {
        return "the table ends the hand in " + std::to_string(end->moreWins.size() + 1) + " wins, the log in " +
               std::to_string(hand_.winners.size());
    }
    return "";
}

std::string HandDriver::run(ReplayHand& out) {
    GameManager& table = *GameManager::getInstance();
    out.kyoku = hand_.kyoku;
    out.honba = hand_.honba;
    out.sticks = hand_.sticks;
    out.lead = seatOf(hand_.kyoku);
    out.otherTable = otherTable_;
    for (int p = 0; p < 4; ++p) out.scores.at(seatOf(p)).score = hand_.scores[static_cast<std::size_t>(p)];
    out.scores.setRank();

    // The deal: the indicators and hands the log shows, the rest from the set in its order.
    std::vector<PiData> unseen = Common::getAllPi();
    std::string missing;
    const auto take = [&](int code) {
        const auto it = std::find_if(unseen.begin(), unseen.end(), [&](const PiData& t) { return isCode(t, code); });
        if (it == unseen.end()) {
            missing = "tile " + std::to_string(code) + " appears more often than the set holds it";
            return PiData{};
        }
        const PiData tile = *it;
        unseen.erase(it);
        return tile;
    };
    Structs::Deal& deal = out.deal;
    for (std::size_t k = 0; k < hand_.dora.size() && k < Structs::Deal::kIndicators; ++k) deal.tiles[k] = take(hand_.dora[k]);
    for (std::size_t k = 0; k < hand_.ura.size() && k < Structs::Deal::kIndicators; ++k) {
        deal.tiles[Structs::Deal::kIndicators + k] = take(hand_.ura[k]);
    }
    // The hands are dealt opposite, right, left, bottom, 13 tiles each.
    int at = Structs::Deal::kLiveWall;
    for (PlayerPosition seat : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
        for (int code : hand_.haipai[static_cast<std::size_t>(indexOf(seat))]) deal.tiles[static_cast<std::size_t>(at++)] = take(code);
    }
    if (!missing.empty()) return where_ + ": " + missing;
    const auto fill = [&](std::size_t k) {
        deal.tiles[k] = unseen.front();
        unseen.erase(unseen.begin());
    };
    for (std::size_t k = hand_.dora.size(); k < Structs::Deal::kIndicators; ++k) fill(k);
    for (std::size_t k = Structs::Deal::kIndicators + hand_.ura.size(); k < 2 * Structs::Deal::kIndicators; ++k) fill(k);
    for (std::size_t k = 2 * Structs::Deal::kIndicators; k < Structs::Deal::kLiveWall; ++k) fill(k);
    for (std::size_t k = static_cast<std::size_t>(at); k < Structs::Deal::kTiles; ++k) fill(k);

    model_.emplace(table);
    startHand(*model_, out);
    std::string firstFault;
    constexpr int kMaxBranches = 64;  // a damaged log must not make the search explode
    int tried = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        std::string fault;
        if (model_->waiting() == Waiting::NextHand) {
            fault = endsAsLogged();
            if (fault.empty()) break;
        } else {
            fault = step();
        }
        if (fault.empty()) continue;
        if (firstFault.empty()) firstFault = where_ + ", step " + std::to_string(progress_.actions.size() + 1) + ": " + fault;
        if (branches_.empty() || ++tried > kMaxBranches) return firstFault;
        // Back to the last call taken: this time the seat lets the tile go.
        Branch branch = std::move(branches_.back());
        branches_.pop_back();
        table = branch.table;
        model_.emplace(branch.model);
        progress_ = std::move(branch.progress);
        const std::string refused = apply(Action::pass(model_->answering()));
        if (!refused.empty()) return firstFault;
    }
    if (model_->waiting() != Waiting::NextHand) return where_ + ": does not come to an end";

    // The deal as the hand drew it: indicators, replacement tiles in the order taken, the
    // hands, the wall in the order drawn, then what was left and what the kans set aside.
    std::vector<PiData> tiles(table.doraList.begin(), table.doraList.end());
    tiles.insert(tiles.end(), table.uraDoraList.begin(), table.uraDoraList.end());
    tiles.insert(tiles.end(), progress_.replacementDraws.begin(), progress_.replacementDraws.end());
    tiles.insert(tiles.end(), table.rinshanList.begin(), table.rinshanList.end());
    tiles.insert(tiles.end(), deal.tiles.begin() + Structs::Deal::kLiveWall, deal.tiles.begin() + Structs::Deal::kLiveWall + 52);
    tiles.insert(tiles.end(), progress_.wallDraws.begin(), progress_.wallDraws.end());
    tiles.insert(tiles.end(), table.stackPiList.begin(), table.stackPiList.end());
    tiles.insert(tiles.end(), table.setAsideList.rbegin(), table.setAsideList.rend());
    if (tiles.size() != Structs::Deal::kTiles) return where_ + ": the deal does not add up to 136 tiles";
    std::copy(tiles.begin(), tiles.end(), deal.tiles.begin());
    out.actions = std::move(progress_.actions);
    // The log's own point changes beside the ones this table pays. Tables differ on who
    // takes the honba of a double ron: each winner, as this table pays it, or the first
    // winner alone; a log of either rule agrees.
    const model::HandEnd& end = *model_->handEnd();
    Structs::ScoreFluctuation firstTakesHonba = end.payments;
    for (const auto& more : end.moreWins) {
        firstTakesHonba.at(more.winner.position) -= 300 * hand_.honba;
        firstTakesHonba.at(end.from) += 300 * hand_.honba;
    }
    bool asEach = true, asFirst = true;
    for (int p = 0; p < 4; ++p) {
        const PlayerPosition seat = seatOf(p);
        out.logDeltas.at(seat) = hand_.deltas[static_cast<std::size_t>(p)];
        out.logWinTexts[static_cast<std::size_t>(seat)] = hand_.winTexts[static_cast<std::size_t>(p)];
        asEach = asEach && out.logDeltas.at(seat) == end.payments.at(seat);
        asFirst = asFirst && out.logDeltas.at(seat) == firstTakesHonba.at(seat);
    }
    out.pointsDiffer = !asEach && !asFirst;

    // The hand replays from its deal alone, every action taken and every invariant kept.
    model::MatchModel again(table);
    startHand(again, out);
    for (std::size_t k = 0; k < out.actions.size(); ++k) {
        std::string fault = again.apply(out.actions[k]);
        if (fault.empty()) fault = again.check();
        if (!fault.empty()) return where_ + ", step " + std::to_string(k + 1) + ": " + fault;
    }
    return "";
}

/// Every hand of the log with player 0 at firstLead; otherTable: by the answers of another table.
std::string readHands(const array& hands, PlayerPosition firstLead, bool otherTable, std::vector<ReplayHand>& out) {
    out.clear();
    for (std::size_t h = 0; h < hands.size(); ++h) {
        const LogHand hand = readHand(hands[h].get<array>());
        ReplayHand replay;
        const std::string where = "hand " + std::to_string(h + 1) + " (" + kStageNames[hand.kyoku & 3] + " " +
                                  std::to_string(hand.honba) + "本場)";
        const std::string fault = HandDriver(hand, firstLead, otherTable, where).run(replay);
        if (!fault.empty()) return fault;
        out.push_back(std::move(replay));
    }
    return "";
}

}  // namespace

std::string handName(const ReplayHand& hand) {
    return std::string(kStageNames[hand.kyoku & 3]) + " " + std::to_string(hand.honba) + "本場";
}

void startHand(model::MatchModel& model, const ReplayHand& hand) {
    GameManager& table = *GameManager::getInstance();
    model.startMatch(hand.lead, hand.deal);
    model.acceptOtherTablesKans(true);
    model.acceptOtherTablesAnswers(hand.otherTable);
    table.stageNumber = hand.kyoku + 1;
    table.hundredStick = hand.honba;
    table.thousandStick = hand.sticks;
    table.allScore = hand.scores;
}

std::string replayTo(model::MatchModel& model, const ReplayLog& log, int hand, int step) {
    if (hand < 0 || static_cast<std::size_t>(hand) >= log.hands.size()) {
        return "the log has " + std::to_string(log.hands.size()) + " hands; there is no hand " + std::to_string(hand + 1);
    }
    const ReplayHand& h = log.hands[static_cast<std::size_t>(hand)];
    if (step < 0 || static_cast<std::size_t>(step) > h.actions.size()) {
        return "hand " + std::to_string(hand + 1) + " has " + std::to_string(h.actions.size()) + " steps; there is no step " +
               std::to_string(step);
    }
    startHand(model, h);
    for (int k = 0; k < step; ++k) {
        const std::string refused = model.apply(h.actions[static_cast<std::size_t>(k)]);
        if (!refused.empty()) return "hand " + std::to_string(hand + 1) + ", step " + std::to_string(k + 1) + ": " + refused;
    }
    return "";
}

ReadReplay readReplay(const std::string& json) {
    ReadReplay read;
    const LogCheck check = checkMatchLog(json);
    if (!check.ok()) {
        read.error = check.problems.front();
        return read;
    }
    std::string error;
    const std::optional<value> root = services::parseJson(json, &error);
    const array& hands = root->get("log").get<array>();
    if (hands.empty()) {
        read.error = "the log holds no hand";
        return read;
    }
    ReplayLog log;
    const array& names = root->get("name").get<array>();
    const array& title = root->get("title").get<array>();
    log.title = title[1].get<std::string>();
    // This game's own logs replay by its own table's answers; any other by another table's.
    log.otherTable = title[0].get<std::string>() != kMatchLogTitle;
    int human = -1;
    for (std::size_t i = 0; i < 4; ++i) {
        if (names[i].get<std::string>() == "あなた") human = static_cast<int>(i);
    }
    // Reading plays the hands on the table state; it is put back as it was.
    const GameManager saved = *GameManager::getInstance();
    std::string firstFault;
    for (int k = 0; k < 4; ++k) {
        const int bottom = human >= 0 ? human : k;
        log.firstLead = static_cast<PlayerPosition>((4 - bottom) % 4);
        const std::string fault = readHands(hands, log.firstLead, log.otherTable, log.hands);
        if (fault.empty()) {
            firstFault.clear();
            break;
        }
        if (firstFault.empty()) firstFault = fault;
        // Another table's answers give no seat a first claim: the bottom seat changes nothing.
        if (human >= 0 || log.otherTable) break;
    }
    *GameManager::getInstance() = saved;
    if (!firstFault.empty()) {
        read.error = firstFault;
        return read;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        log.names[static_cast<std::size_t>((log.firstLead + static_cast<int>(i)) % 4)] = names[i].get<std::string>();
    }
    read.log = std::move(log);
    return read;
}
