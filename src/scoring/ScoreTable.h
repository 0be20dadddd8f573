#pragma once

#include "records/Enums.h"
#include "records/Structs.h"

/// The point table by han, fu and dealer, and the payments of a win.
/// Built on first use and never changed.
class ScoreTable {
public:
    static ScoreTable* getInstance();

    /// Points for han and fu (fu rounded up to ten, above 110 as 110, below 20 none;
    /// han of 13 and more as 13).
    int getScoreFromPointAndMark(int point, int mark, bool isLead) const;
    /// Points of seven pairs from the 25 fu row.
    int getScoreFromChitoitsu(int point, bool isLead) const;

    /// What each seat pays on a self-drawn win of score points, sticks aside: a dealer's
    /// win takes `child` from every seat (`dealer` is 0); a non-dealer's takes `child` from
    /// the other non-dealers and `dealer` from the dealer.
    struct TsumoShares {
        int child = 0;
        int dealer = 0;
    };
    static TsumoShares getTsumoShares(int score, bool winnerIsLead);

    /// The payments of a self-drawn win by winner (its piState.score holds the points).
    Structs::ScoreFluctuation getFructurationTsumo(const Structs::PlayerData& winner) const;
    /// The payments of a non-dealer's self-drawn win of score points.
    Structs::ScoreFluctuation getChildFluctuation(int score, Enums::PlayerPosition lead,
                                                  Enums::PlayerPosition winner) const;
    /// The payments of a win on discarder's tile.
    Structs::ScoreFluctuation getFructurationRon(const Structs::PlayerData& winner,
                                                 Enums::PlayerPosition discarder) const;

    static constexpr int kRows = 22;
    static constexpr int kColumns = 14;
    /// The table: rows non-dealer 20, 25, 30, 40, ... 110 fu, then dealer; columns han 0..13.
    const int (&table() const)[kRows][kColumns] { return table_; }

private:
    ScoreTable();
    int table_[kRows][kColumns] = {};
};
