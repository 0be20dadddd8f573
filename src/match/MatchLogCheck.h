#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// Reads a tenhou.net/6 match log back and replays it as a viewer would, checking what a
// log must pass to be replayed to the end: its structure, every discard a tile in that
// player's hand, every call legal for its position, each player's tiles adding up, no tile
// more often than the set holds it (hands, draws and indicators together), and the points
// of each hand following from the hand before.

/// What one hand of a log says, as read back.
struct ReadHand {
    int kyoku = 0, honba = 0, sticks = 0;
    std::array<int, 4> scores{};  ///< in the log's player order
    std::array<int, 4> deltas{};  ///< every win's together
    bool win = false;   ///< a win; otherwise an exhaustive draw
    int winner = -1;    ///< log index
    int from = -1;      ///< log index of the discarder (the winner for a tsumo)
    std::vector<int> moreWinners;  ///< further rons on the same discard (another table's log)
    int riichi = 0;     ///< riichi declared in the hand that paid their stick
    std::array<bool, 4> riichiBy{};  ///< who paid one (a declaring tile won on pays none)
    int kans = 0;
    int draws = 0;      ///< tiles taken from the wall, replacement tiles included
    std::vector<std::string> yaku;  ///< the yaku entries as written
};

struct LogCheck {
    std::vector<std::string> problems;  ///< empty when the log replays; each names the hand
    std::vector<ReadHand> hands;
    bool ok() const { return problems.empty(); }
    /// All problems on one line each.
    std::string report() const;
};

/// Reads and replays a whole log.
LogCheck checkMatchLog(const std::string& json);

/// A call string of the log, read: two digits a tile, one letter before the marked tile.
enum class LogCallKind { Chi, Pon, OpenKan, ConcealedKan, AddedKan };
struct LogCall {
    LogCallKind kind = LogCallKind::Chi;
    std::vector<int> tiles;  ///< every tile in the string, in order
    int marked = 0;          ///< the tile after the letter: the called, added or fourth tile
    int source = 0;          ///< the seat it came from, seen from the caller: 3 before, 2 opposite, 1 after
};
/// The call of a string, or nullopt with *why saying what is wrong with it.
std::optional<LogCall> parseLogCall(const std::string& text, std::string* why);
