// Whole matches played on the rules alone, with no scene: every seat plays by the computer
// policy, takes every win it is offered, calls some discards and declares every kan and
// riichi it can. Each step is checked against the table invariants, and every match's log
// must replay. This exercises the log writer and reader on every kind of event as real
// hands bring them, not only the ones a fixture thought of.
#include <gtest/gtest.h>

#include <algorithm>

#include "seat/PlayerManager.h"
#include "model/MatchInvariants.h"
#include "match/MatchLog.h"
#include "match/MatchLogCheck.h"
#include "model/MatchRules.h"
#include "seat/AIManager.h"
#include "scoring/ScoreTable.h"
#include "services/Random.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using Enums::PlayerPosition;
using Structs::PiData;
using Structs::PlayerData;

bool sameTile(const PiData& a, const PiData& b) { return a.order == b.order && a.isRed == b.isRed; }

/// Takes one tile out of the hand: that very tile (a red five as a red five) when the
/// hand holds it, else any tile of its face. Returns the tile taken.
PiData takeTile(std::vector<PiData>& hand, const PiData& wanted) {
    auto it = std::find_if(hand.begin(), hand.end(), [&](const PiData& pi) { return sameTile(pi, wanted); });
    if (it == hand.end()) {
        it = std::find_if(hand.begin(), hand.end(), [&](const PiData& pi) { return pi.order == wanted.order; });
    }
    EXPECT_NE(it, hand.end()) << "no tile of order " << wanted.order << " to take";
    if (it == hand.end()) return wanted;
    const PiData taken = *it;
    hand.erase(it);
    return taken;
}

class RulesMatch {
public:
    RulesMatch(std::uint32_t seed, std::string* fault) : fault_(fault), log_(Enums::Self, "Riichi mahjong", "seed " + std::to_string(seed)) {}

    /// Plays a whole match; false at the first broken invariant (named in *fault).
    bool play() {
        GameManager* table = GameManager::getInstance();
        table->initializeStackPi();
        table->initializePointStick();
        table->initializeStage();
        table->setLead(static_cast<PlayerPosition>(services::randomInt(0, 3)));
        log_ = MatchLog(table->lead, "Riichi mahjong", "rules match");
        for (int hand = 0; hand < 40; ++hand) {
            bool keep = false;
            if (!playHand(&keep)) return false;
            const auto decision = MatchRules::decideNextStage(keep, table->allScore, table->lead, table->stageNumber);
            ++hands_;
            if (decision.next == MatchRules::NextStage::EndMatch) {
                log_.endMatch(table->allScore);
                return log_.error().empty() || failed("log: " + log_.error());
            }
            MatchRules::applyNextStage(*table, decision.next);
        }
        return failed("the match does not end");
    }

    const MatchLog& log() const { return log_; }
    int hands() const { return hands_; }
    int wins = 0, tsumo = 0, draws = 0, calls = 0, kans = 0, riichi = 0;

private:
    bool failed(const std::string& what) {
        *fault_ = what;
        return false;
    }

    bool checkStep(const char* step) {
        const GameManager* table = GameManager::getInstance();
        std::array<MatchInvariants::SeatTiles, 4> tiles;
        for (int s = 0; s < 4; ++s) {
            tiles[s].hand = seats_[s].piList;
            tiles[s].melds = seats_[s].squealList;
            tiles[s].river = rivers_[s];
        }
        std::string fault = MatchInvariants::checkTiles(MatchInvariants::tableTilesOf(*table, tiles));
        if (fault.empty()) fault = MatchInvariants::checkPoints(table->allScore, table->thousandStick);
        if (fault.empty() && !log_.error().empty()) fault = "log: " + log_.error();
        return fault.empty() || failed(std::string(step) + ": " + fault);
    }

    std::vector<PiData> riverOf(int seat) const {
        std::vector<PiData> river;
        for (const auto& tile : rivers_[seat]) river.push_back(tile.pi);
        return river;
    }

    void settle(const Structs::ScoreFluctuation& payments) {
        GameManager* table = GameManager::getInstance();
        for (int s = 0; s < 4; ++s) {
            table->allScore.at(static_cast<PlayerPosition>(s)).score += payments.at(static_cast<PlayerPosition>(s));
        }
        table->allScore.setRank();
    }

    void win(PlayerData winner, PlayerPosition from, bool isTsumo, bool* keep) {
        GameManager* table = GameManager::getInstance();
        LogWin record;
        record.winner = winner;
        record.from = from;
        record.tsumo = isTsumo;
        record.payments = isTsumo ? ScoreTable::getInstance()->getFructurationTsumo(winner)
                                  : ScoreTable::getInstance()->getFructurationRon(winner, from);
        record.uraIndicators = countedUraIndicators(*table);
        log_.win(record);
        settle(record.payments);
        table->thousandStick = 0;
        *keep = MatchRules::keepsDealAfterWin(winner.position, table->lead);
        ++wins;
        tsumo += isTsumo;
    }

    /// The kan's replacement draw; true when it completes the hand.
    bool replacementDraw(int seat) {
        GameManager* table = GameManager::getInstance();
        const PiData tile = table->getRinshanHai();
        log_.newDora(table->doraList[table->rinshanCount]);
        log_.draw(static_cast<PlayerPosition>(seat), tile);
        seats_[seat].piList.push_back(tile);
        seats_[seat].piState = PlayerManager::getPiState(seats_[seat], true);
        ++kans;
        return MatchRules::isWin(seats_[seat].piState);
    }

    /// A concealed or an added kan, when the seat has one and another kan is allowed.
    bool selfKan(int seat) {
        GameManager* table = GameManager::getInstance();
        PlayerData& player = seats_[seat];
        if (player.isReach || !table->canDrawRinshan() || table->stackPiList.empty()) return false;
        std::vector<Structs::SquealData> options;
        const auto state = PlayerManager::getSelfSquealState(player, options, player.position);
        if (!state.canAnkan && !state.canChakan) return false;
        Structs::SquealData meld = options.front();
        std::vector<PiData> own;
        if (state.canAnkan) {
            for (const auto& pi : meld.piList) own.push_back(takeTile(player.piList, pi));
            meld.piList = own;  // the meld keeps the very tiles, a red five included
            meld.position = player.position;
            player.squealList.push_back(meld);
        } else {
            const int order = meld.piList.front().order;
            own.push_back(takeTile(player.piList, meld.piList.back()));
            for (auto& pon : player.squealList) {
                if (pon.squealType == Structs::SquealType::Pon && pon.piList.front().order == order) {
                    pon.piList.push_back(own.front());
                    pon.squealType = Structs::SquealType::Chakan;
                    meld = pon;
                }
            }
        }
        log_.call(player.position, meld, own);
        endFirstTurnsAndIppatsu();
        return true;
    }

    /// Every call and every kan, by anyone.
    void endFirstTurnsAndIppatsu() {
        for (auto& each : seats_) {
            each.isIppatsu = false;
            each.isFirstTurn = false;
        }
    }

    /// A call on seat's discard by another seat (one time in four); the caller, or -1.
    int callOn(int discarder, const PiData& tile) {
        GameManager* table = GameManager::getInstance();
        if (services::randomInt(0, 3) != 0) return -1;
        for (int step = 1; step <= 3; ++step) {
            const int seat = (discarder + step) % 4;
            PlayerData& player = seats_[seat];
            if (player.isReach) continue;
            std::vector<Structs::SquealData> options;
            const auto state = PlayerManager::getSquealState(tile, player, options, static_cast<PlayerPosition>(discarder));
            const bool kanAllowed = table->canDrawRinshan() && !table->stackPiList.empty();
            int kind = 0;
            if (state.canTi) kind = Structs::SquealType::Ti;
            else if (state.canMinkan && kanAllowed) kind = Structs::SquealType::Minkan;
            else if (state.canPon) kind = Structs::SquealType::Pon;
            if (!kind) continue;
            Structs::SquealData meld = *std::find_if(options.begin(), options.end(),
                                                     [&](const Structs::SquealData& o) { return o.squealType == kind; });
            std::vector<PiData> own;
            for (size_t i = 1; i < meld.piList.size(); ++i) own.push_back(takeTile(player.piList, meld.piList[i]));
            meld.piList.resize(1);
            meld.piList.insert(meld.piList.end(), own.begin(), own.end());
            meld.position = static_cast<PlayerPosition>(discarder);
            player.squealList.push_back(meld);
            rivers_[discarder].back().called = true;
            log_.call(player.position, meld, own);
            endFirstTurnsAndIppatsu();
            ++calls;
            return seat;
        }
        return -1;
    }

    bool playHand(bool* keep) {
        GameManager* table = GameManager::getInstance();
        std::array<std::vector<PiData>, 4> dealt;
        for (const PlayerPosition seat : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
            seats_[seat] = PlayerManager::initData();
            seats_[seat].position = seat;
            dealt[seat] = seats_[seat].piList;
            rivers_[seat].clear();
        }
        log_.startHand(handStartOf(*table, dealt));
        if (!checkStep("deal")) return false;
        int turn = table->lead;
        bool draw = true;
        for (;;) {
            PlayerData& player = seats_[turn];
            const auto position = static_cast<PlayerPosition>(turn);
            bool drawn = false;
            if (draw) {
                if (table->stackPiList.empty()) break;
                const PiData tile = table->getPiData();
                player.piList.push_back(tile);
                log_.draw(position, tile);
                player.piState = PlayerManager::getPiState(player, true);
                drawn = true;
                if (MatchRules::isWin(player.piState)) {
                    win(player, position, true, keep);
                    return checkStep("tsumo");
                }
                while (selfKan(turn)) {
                    if (replacementDraw(turn)) {
                        win(player, position, true, keep);
                        return checkStep("tsumo on a replacement tile");
                    }
                    if (!checkStep("kan")) return false;
                }
            }
            // the discard
            int index;
            bool declare = false;
            if (player.isReach && drawn) {
                index = static_cast<int>(player.piList.size()) - 1;
            } else if (player.piState.handState == 1) {
                index = AIManager::getReachThrowPiIndex(player);
                declare = MatchRules::mayDeclareReach(player, *table);
            } else {
                index = AIManager::getThrowPiIndex(player);
            }
            const PiData tile = player.piList[index];
            const bool tsumogiri = drawn && index == static_cast<int>(player.piList.size()) - 1;
            log_.discard(position, tile, tsumogiri, declare);
            rivers_[turn].push_back({tile, false});
            player = PlayerManager::removePiData(index, player);
            player = MatchRules::afterOwnDiscard(player);
            player.isIppatsu = false;
            const bool firstTurn = player.isFirstTurn;
            player.isFirstTurn = false;
            if (!checkStep("discard")) return false;

            // ron: the human first, then right, opposite, left
            for (int seat : {0, 1, 2, 3}) {
                if (seat == turn) continue;
                const PlayerData& other = seats_[seat];
                if (!MatchRules::isWin(MatchRules::analyseWith(other, tile, false))) continue;
                if (MatchRules::isFuriten(other, riverOf(seat))) continue;
                win(MatchRules::withWinningTile(other, tile, false), position, false, keep);
                return checkStep("ron");  // a riichi won on with its declaring tile pays no stick
            }
            if (declare) {
                player.isDoubleReach = firstTurn;
                player.isReach = player.isIppatsu = true;
                table->reachChangeScore(position);
                ++table->thousandStick;
                ++riichi;
                if (!checkStep("riichi")) return false;
            }
            const int caller = callOn(turn, tile);
            if (caller >= 0) {
                turn = caller;
                PlayerData& taker = seats_[caller];
                if (taker.squealList.back().squealType == Structs::SquealType::Minkan) {
                    if (replacementDraw(caller)) {
                        win(taker, static_cast<PlayerPosition>(caller), true, keep);
                        return checkStep("tsumo on a replacement tile");
                    }
                } else {
                    taker.piState = PlayerManager::getPiState(taker, true);
                }
                draw = false;
                if (!checkStep("call")) return false;
                continue;
            }
            turn = (turn + 1) % 4;
            draw = true;
        }
        std::array<bool, 4> tenpai{};
        for (int s = 0; s < 4; ++s) tenpai[s] = MatchRules::isTenpai(seats_[s]);
        const auto payments = MatchRules::getRykyokuFluctuation(tenpai);
        log_.exhaustiveDraw(payments);
        settle(payments);
        *keep = tenpai[table->lead];
        ++draws;
        return checkStep("exhaustive draw");
    }

    std::string* fault_;
    MatchLog log_;
    std::array<PlayerData, 4> seats_;
    std::array<std::vector<MatchInvariants::RiverTile>, 4> rivers_;
    int hands_ = 0;
};

class RulesMatches : public testing_support::TableTest {};

TEST_F(RulesMatches, EveryStepKeepsTheInvariantsAndEveryLogReplays) {
    int hands = 0, wins = 0, tsumo = 0, draws = 0, calls = 0, kans = 0, riichi = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        services::ScopedRandomSource source(std::make_unique<services::SeededRandom>(seed));
        std::string fault;
        RulesMatch match(seed, &fault);
        ASSERT_TRUE(match.play()) << "seed " << seed << ", hand " << match.hands() + 1 << ": " << fault;
        const LogCheck check = checkMatchLog(match.log().toJson());
        ASSERT_TRUE(check.ok()) << "seed " << seed << ":\n" << check.report();
        EXPECT_EQ(check.hands.size(), static_cast<size_t>(match.hands()));
        hands += match.hands();
        wins += match.wins;
        tsumo += match.tsumo;
        draws += match.draws;
        calls += match.calls;
        kans += match.kans;
        riichi += match.riichi;
    }
    // the matches did bring every kind of event
    EXPECT_GT(tsumo, 0);
    EXPECT_GT(wins - tsumo, 0);
    EXPECT_GT(draws, 0);
    EXPECT_GT(calls, 0);
    EXPECT_GT(kans, 0);
    EXPECT_GT(riichi, 0);
    std::printf("%d hands: %d wins (%d tsumo), %d draws, %d calls, %d kans, %d riichi\n", hands, wins, tsumo, draws,
                calls, kans, riichi);
}

}  // namespace
