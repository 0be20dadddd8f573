#pragma once

#include <array>
#include <optional>
#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"

/// The table state: everything about the match that outlives a hand or a scene. The
/// wall of the current hand, the dealer and seat winds, stage and hand number, points
/// and ranks, the sticks on the table, the call-prompt switch and a play counter; the
/// two sound switches are read from and written to the settings store.
/// Created on first use and never destroyed. Main thread only.
class GameManager {
public:
    static GameManager* getInstance();

    // The wall of the current hand.
    std::vector<Structs::PiData> stackPiList;  ///< live wall in draw order: the next draw is the front
    int rinshanCount = 0;                      ///< replacement tiles drawn (0..4) = extra dora shown
    std::vector<Structs::PiData> doraList;     ///< five dora indicators; i is face up when i <= rinshanCount
    std::vector<Structs::PiData> uraDoraList;  ///< five ura-dora indicators, read for riichi wins
    std::vector<Structs::PiData> rinshanList;  ///< replacement tiles for kans, used from the front
    std::vector<Structs::PiData> setAsideList;  ///< live-wall tiles a kan moved out of play, one per replacement tile
    /// The tile taken last is a kan's replacement tile (until the next wall draw): a
    /// self-drawn win on it counts RinshanKaihou.
    bool rinshanDraw = false;

    int hundredStick = 0;   ///< honba counter
    int thousandStick = 0;  ///< riichi sticks on the table
    Enums::PlayerPosition lead = Enums::Self;  ///< the dealer, seat wind East
    Enums::PlayerPosition southPosition = Enums::Self;
    Enums::PlayerPosition westPosition = Enums::Self;
    Enums::PlayerPosition northPosition = Enums::Self;
    Structs::AllScore allScore;
    Enums::StageType stage = Enums::StageType::East;
    int stageNumber = 1;  ///< hand number within the stage, 1..4
    bool squealEnable = true;  ///< the human is offered calls on discards
    int playCount = 0;  ///< hands started since the game last came to the foreground

    /// How many replacement draws a hand allows: the dead wall holds four replacement
    /// tiles and five indicators of each kind.
    static constexpr int kMaxRinshan = 4;

    /// Builds a new wall from a new shuffled deal (shuffleDeal, then startDeal).
    void initializeStackPi();

    /// A new deal from the random source, shuffled once: the five dora and five ura-dora
    /// indicators and the four replacement tiles are drawn at random out of the full set,
    /// then each tile of the live wall in turn out of what is left, each draw uniform over
    /// the tiles not yet taken. So every later draw of the hand is distributed as a
    /// uniformly random draw from the wall as it stands.
    static Structs::Deal shuffleDeal();
    /// Lays out the wall of a deal: the dead wall, and 122 live-wall tiles in draw order.
    void startDeal(const Structs::Deal& deal);
    /// The deal the current wall was laid out from.
    const Structs::Deal& currentDeal() const { return deal_; }

    /// Draws the next tile of the live wall. The flow ends the hand before the wall runs
    /// dry; should it be called on an empty wall anyway, it returns a default tile
    /// (order 0) and changes nothing, so a slip can never read past the wall.
    Structs::PiData getPiData();

    /// Removes and returns the first live-wall tile of that order; when there is none,
    /// a copy of the last live-wall tile, removing nothing (a default tile when empty).
    Structs::PiData getPiDataWithOrder(int order);

    /// The replacement tile for a kan: the first of rinshanList; the last live-wall tile
    /// is set aside as well (when any is left), so the dead wall keeps 14 tiles, one more
    /// indicator turns face up, and rinshanDraw is set.
    /// The call options never offer a fifth kan; if one is asked for anyway, it returns
    /// a default tile (order 0) and changes nothing.
    Structs::PiData getRinshanHai();

    /// True when another kan may be made in this hand (a replacement tile is left).
    bool canDrawRinshan() const { return rinshanCount < kMaxRinshan && !rinshanList.empty(); }

    /// How many face-up dora indicators point at this order.
    int isDora(int order) const;
    /// How many counted ura-dora indicators point at this order.
    int isUraDora(int order) const;
    /// The dora of an indicator: the next face, winds and dragons wrapping round.
    static int getDoraOrder(int order);

    /// Makes d the dealer; for a seat 0..3 also sets the other seat winds.
    void setLead(Enums::PlayerPosition d);
    /// Passes the deal to the next seat in turn order.
    void changeLead();
    /// The tile order of p's seat wind (27 East .. 30 North); 30 for any other value.
    int getJikazeOrder(Enums::PlayerPosition p) const;

    /// The next hand number; after East 4 the stage starts over as a new match.
    void nextStage();
    /// East 1, every seat back to 25000 points and rank 1.
    void initializeStage();
    /// Every seat back to 25000 points and rank 1.
    void initializeScore();
    /// Both stick counters back to 0.
    void initializePointStick();
    /// Takes the 1000-point riichi deposit from p (points may go below zero).
    void reachChangeScore(Enums::PlayerPosition p);

    /// The stored switch ("bgm_enable", "se_enable"); true when absent or for another type.
    bool getSoundEnable(Enums::SoundType t) const;
    /// Stores a switch; other types are not stored.
    void setSoundEnable(bool on, Enums::SoundType t);
    bool getBgmEnable() const { return getSoundEnable(Enums::SoundType::Bgm); }
    bool getSeEnable() const { return getSoundEnable(Enums::SoundType::Se); }
    void setBgmEnable(bool on) { setSoundEnable(on, Enums::SoundType::Bgm); }
    void setSeEnable(bool on) { setSoundEnable(on, Enums::SoundType::Se); }

    /// The table aids the header's settings switch, each stored under its own key:
    /// AutoWin takes every win offered; NoCalls is the call switch (squealEnable) kept from
    /// match to match; Tsumogiri discards each drawn tile until a win, a riichi or a kan is
    /// offered; Fast halves the computer seats' pause and the declarations' holds (these
    /// four off until switched on). Waits shows the waits a discard leaves and those of a
    /// waiting hand; FuritenMark marks the human's hand while it is furiten (these two on
    /// until switched off).
    enum class Aid { AutoWin, NoCalls, Tsumogiri, Fast, Waits, FuritenMark };
    static constexpr int kAidCount = 6;
    /// The stored switch ("aid_auto_win", "aid_no_calls", "aid_tsumogiri", "aid_fast",
    /// "aid_waits", "aid_furiten"), or its default when none is stored. Read from the
    /// store once, then kept: the table asks at every step of the match.
    bool getAid(Aid aid) const;
    /// Stores it; NoCalls also sets squealEnable to its opposite.
    void setAid(Aid aid, bool on);
    /// squealEnable as a match begins: calls are offered unless NoCalls is stored.
    void resetSquealEnable() { squealEnable = !getAid(Aid::NoCalls); }
    /// seconds, halved when Fast is on.
    float paced(float seconds) const { return getAid(Aid::Fast) ? seconds / 2 : seconds; }

private:
    GameManager();
    mutable std::array<std::optional<bool>, kAidCount> aids_{};
    Structs::Deal deal_;
    mutable std::array<std::optional<bool>, 2> soundSwitches_;  ///< Bgm, Se as last read or set
};
