// The point table and the payments of a win.
#include "scoring/ScoreTable.h"

#include <algorithm>

#include "table_state/GameManager.h"

namespace {

constexpr int kFuRows[] = {20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 110};
constexpr int kRowsPerRole = 11;  // one block of fu rows for the non-dealer, one for the dealer
constexpr int kMaxHan = 13;

constexpr int roundUp100(int value) { return (value + 99) / 100 * 100; }

/// The basic points of han and fu before the non-dealer or dealer multiple.
constexpr int basePoints(int han, int fu) {
    if (han >= 13) return 8000;
    if (han >= 11) return 6000;
    if (han >= 8) return 4000;
    if (han >= 6) return 3000;
    if (han == 5) return 2000;
    return std::min(2000, fu << (han + 2));  // no rounding of 4 han 30 fu up to a mangan
}

constexpr int kMaxFu = 110;

/// The row of a fu value already rounded to ten (20..110); 25 is seven pairs' own row.
int rowOf(int fu, bool isLead) {
    const int row = fu == 20 ? 0 : fu / 10 - 1;  // 30 -> 2, 40 -> 3, ... 110 -> 10
    return row + (isLead ? kRowsPerRole : 0);
}

}  // namespace

ScoreTable* ScoreTable::getInstance() {
    static ScoreTable* instance = new ScoreTable();  // lives as long as the process
    return instance;
}

ScoreTable::ScoreTable() {
    for (int role = 0; role < 2; ++role) {
        const int multiple = role == 0 ? 4 : 6;
        for (int f = 0; f < kRowsPerRole; ++f) {
            const int fu = kFuRows[f];
            for (int han = 1; han < kColumns; ++han) {
                // One han at 20 or 25 fu does not occur (those need pinfu tsumo or seven pairs).
                if (han == 1 && fu < 30) continue;
                table_[role * kRowsPerRole + f][han] = roundUp100(multiple * basePoints(han, fu));
            }
        }
    }
}

int ScoreTable::getScoreFromPointAndMark(int point, int mark, bool isLead) const {
    const int fu = std::min(kMaxFu, (mark + 9) / 10 * 10);
    if (fu < 20 || point <= 0) return 0;
    return table_[rowOf(fu, isLead)][std::min(point, kMaxHan)];
}

int ScoreTable::getScoreFromChitoitsu(int point, bool isLead) const {
    if (point <= 0) return 0;
    return table_[1 + (isLead ? kRowsPerRole : 0)][std::min(point, kMaxHan)];
}

ScoreTable::TsumoShares ScoreTable::getTsumoShares(int score, bool winnerIsLead) {
    if (winnerIsLead) return {roundUp100(score / 3), 0};
    return {roundUp100(score / 4), roundUp100(score / 2)};
}

Structs::ScoreFluctuation ScoreTable::getFructurationTsumo(const Structs::PlayerData& winner) const {
    const GameManager* table = GameManager::getInstance();
    const int score = winner.piState.score;
    if (winner.position != table->lead) return getChildFluctuation(score, table->lead, winner.position);

    Structs::ScoreFluctuation result;
    const int share = getTsumoShares(score, true).child + 100 * table->hundredStick;
    for (const auto seat : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) result.at(seat) = -share;
    // The winner gains what the others pay, so the points on the table always add up.
    result.at(winner.position) = 3 * share + 1000 * table->thousandStick;
    return result;
}

Structs::ScoreFluctuation ScoreTable::getChildFluctuation(int score, Enums::PlayerPosition lead,
                                                          Enums::PlayerPosition winner) const {
    const GameManager* table = GameManager::getInstance();
    const int honba = 100 * table->hundredStick;
    Structs::ScoreFluctuation result;
    const TsumoShares shares = getTsumoShares(score, false);
    for (const auto seat : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) result.at(seat) = -(shares.child + honba);
    result.at(lead) = -(shares.dealer + honba);
    result.at(winner) = 0;
    int paid = 0;
    for (const auto seat : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) paid -= result.at(seat);
    result.at(winner) = paid + 1000 * table->thousandStick;  // what the others pay, and the sticks
    return result;
}

Structs::ScoreFluctuation ScoreTable::getFructurationRon(const Structs::PlayerData& winner,
                                                         Enums::PlayerPosition discarder) const {
    const GameManager* table = GameManager::getInstance();
    const int score = winner.piState.score;
    Structs::ScoreFluctuation result;
    result.at(discarder) = -(score + 300 * table->hundredStick);
    result.at(winner.position) = score + 300 * table->hundredStick + 1000 * table->thousandStick;
    return result;
}
