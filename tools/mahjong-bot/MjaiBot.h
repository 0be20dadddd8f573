#pragma once

#include <memory>
#include <optional>
#include <string>

#include "records/Structs.h"
#include "seat/SeatPolicy.h"

// One seat played through mjai lines: every event of the match comes in as a JSON line,
// one answer line goes out for each. The bot keeps its own view of the table from the
// events, asks its policy at each of its decisions and checks every event against what it
// holds: a line it cannot read or an event that does not fit its hand is answered with an
// error line naming the fault, and changes nothing.
namespace mahjong_bot {

/// The longest line read, in bytes: 64 KB.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

/// An mjai tile name ("1m".."9m", "1p".."9p", "1s".."9s", "5mr" "5pr" "5sr", "E" "S" "W"
/// "N" "P" "F" "C"); nullopt for anything else, "?" included.
std::optional<Structs::PiData> parseTile(const std::string& name);
/// The mjai name of a tile.
std::string tileName(const Structs::PiData& tile);

class Bot {
public:
    /// The bot plays with this policy; it is asked only at the bot's own decisions.
    explicit Bot(std::unique_ptr<SeatPolicy> policy);
    /// Reads one event line and returns the answer line (no newline).
    std::string handle(const std::string& line);
    /// The table as the bot sees it now.
    const Structs::SeatView& view() const { return view_; }

private:
    struct Event;
    std::string startGame(const Event& e);
    std::string startKyoku(const Event& e);
    std::string tsumo(const Event& e);
    std::string dahai(const Event& e);
    std::string call(const Event& e, int type);
    std::string kakan(const Event& e);
    std::string ankan(const Event& e);
    std::string reach(const Event& e);
    std::string reachAccepted(const Event& e);
    std::string endOfHand(const Event& e);

    /// The bot's own turn: after its draw, or after its chi or pon (afterCall).
    std::string decideTurn(bool afterCall);
    /// Another seat's discard: ron, a call or nothing.
    std::string decideCall(const Structs::PiData& tile, int from);
    /// The concealed tiles and three per meld: 13 between turns, 14 on the seat's turn.
    int countedTiles() const;
    /// The seat's record as the rules engine reads it.
    Structs::PlayerData ownPlayer() const;
    /// Sets the table state the rules engine reads (dora, dealer, wall, kans) from the view.
    void syncTable() const;
    /// Removes these tiles from the hand, or nothing when one is not held (false).
    bool takeFromHand(const std::vector<Structs::PiData>& tiles);
    std::string discardAnswer(int handIndex, bool afterCall) const;

    std::unique_ptr<SeatPolicy> policy_;
    Structs::SeatView view_;
    int id_ = -1;
    bool inHand_ = false;
    // The bot's own flags, as the rules read them.
    bool reach_ = false;
    bool ippatsu_ = false;
    bool doubleReach_ = false;
    bool firstTurn_ = true;
    bool passedRon_ = false;
    bool reachWasFirstTurn_ = false;
    std::optional<Structs::PiData> reachDiscard_;  ///< the tile chosen to declare riichi with
    bool rinshan_ = false;   ///< the next draw of this seat is a kan's replacement tile
    bool mustDiscard_ = false;
    int kans_ = 0;
    int lastKanActor_ = -1;
};

}  // namespace mahjong_bot
