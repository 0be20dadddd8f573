#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"
#include "seat/PlayStats.h"

class GameManager;

// The match log: every match, played or simulated, written as one tenhou.net/6 JSON
// object that common log viewers and reviewers replay. The match flow feeds it events in
// the order they happen, naming seats as the game does (0 you, 1 right, 2 opposite,
// 3 left); the log writes them in its own player order, index 0 being the first dealer.

/// What the log knows when a hand starts.
struct LogHandStart {
    Enums::PlayerPosition lead = Enums::Self;  ///< the dealer of this hand
    int honba = 0;                             ///< 100-point sticks (hundredStick)
    int sticks = 0;                            ///< riichi sticks on the table (thousandStick)
    Structs::AllScore scores;                  ///< points at the start of the hand
    std::vector<Structs::PiData> doraIndicators;  ///< those face up at the start (one)
    std::array<std::vector<Structs::PiData>, 4> hands;  ///< the 13 tiles dealt, by seat, in the order dealt
};

/// A win as it is paid.
struct LogWin {
    /// The winner's record as the result shows it: the winning tile last in piList, its
    /// melds, and piState holding the yaku, han (point), fu (mark) and points (score).
    Structs::PlayerData winner;
    Enums::PlayerPosition from = Enums::Self;  ///< the discarder; the winner itself for a tsumo
    bool tsumo = false;
    Structs::ScoreFluctuation payments;  ///< the changes applied to the standings
    /// The ura-dora indicators that count (as many as the dora indicators face up);
    /// written only when the winner is in riichi.
    std::vector<Structs::PiData> uraIndicators;
};

class MatchLog {
public:
    /// firstLead: the dealer of East 1. title: the game's title line; subtitle: the date
    /// and time of the match and, for a simulated one, its seed.
    MatchLog(Enums::PlayerPosition firstLead, std::string title, std::string subtitle);

    /// The seat's name in the log; the seat names of the table until one is set.
    void setName(Enums::PlayerPosition seat, std::string name) { names_[static_cast<std::size_t>(seat) & 3u] = std::move(name); }

    // The events, in the order they happen. A seat is the game's seat 0..3.

    /// A hand is dealt.
    void startHand(const LogHandStart& start);
    /// seat takes a tile from the wall, or a replacement tile after its kan.
    void draw(Enums::PlayerPosition seat, const Structs::PiData& tile);
    /// seat discards tile; tsumogiri: the tile it has just drawn; riichi: the discard
    /// declares riichi. A riichi whose declaring tile is won on pays no stick.
    void discard(Enums::PlayerPosition seat, const Structs::PiData& tile, bool tsumogiri, bool riichi);
    /// seat calls a discard or declares a kan: meld is the meld as added to the seat (for
    /// an added kan the meld after the fourth tile went in), with the called tile first
    /// for a chi, pon or open kan and position the seat it came from. ownTiles are the
    /// tiles that left the seat's hand for it (two for a chi or pon, three for an open
    /// kan, four for a concealed kan, the added one for an added kan), when they differ
    /// from the meld's, as a red five the meld carries as a plain one; empty means the
    /// meld's own tiles. A kan is followed by newDora, then the replacement draw.
    void call(Enums::PlayerPosition seat, const Structs::SquealData& meld,
              const std::vector<Structs::PiData>& ownTiles = {});
    /// A kan turned one more dora indicator face up.
    void newDora(const Structs::PiData& indicator);
    /// The hand ends in a win.
    void win(const LogWin& win);
    /// The hand ends in an exhaustive draw with these tenpai payments.
    void exhaustiveDraw(const Structs::ScoreFluctuation& payments);
    /// The match is over with these final points (which must follow from the last hand).
    void endMatch(const Structs::AllScore& finalScores);

    /// The log index of a seat: 0 for the first dealer, then in turn order.
    int logIndex(Enums::PlayerPosition seat) const { return Enums::seatsFrom(firstLead_, seat); }
    /// The first fault in the order of events ("" when none): an event out of place,
    /// such as a draw before a hand starts or an added kan without its pon, or final
    /// points that do not follow from the last hand.
    const std::string& error() const { return error_; }
    /// Hands written so far (a hand counts once its result is in).
    int handCount() const { return static_cast<int>(hands_.size()); }
    bool isFinished() const { return finished_; }
    const std::optional<Structs::AllScore>& finalScores() const { return final_; }

    /// The whole log as one JSON object (hands without a result yet are left out).
    std::string toJson() const;

    /// The log's tile code: 11-19 characters, 21-29 circles, 31-39 bamboo, 41-47 honours,
    /// 51 52 53 the red fives of characters, circles, bamboo.
    static int tileCode(const Structs::PiData& pi);
    /// Whether a number is one of those codes.
    static bool isTileCode(int code);
    /// The tile of a code isTileCode accepts (a red five is marked red).
    static Structs::PiData tileOfCode(int code);

private:
    struct PonRecord {
        int order = 0;
        std::string text;  ///< the pon's call string
    };
    /// A draw or discard list: tile codes and 0 as numbers, call strings and riichi
    /// discards as JSON strings kept aside.
    struct Stream {
        std::vector<int> items;          ///< a number, or -(k + 1) for texts[k]
        std::vector<std::string> texts;  ///< JSON strings, quoted and escaped
        void number(int n) { items.push_back(n); }
        void text(std::string json) {
            texts.push_back(std::move(json));
            items.push_back(-static_cast<int>(texts.size()));
        }
    };
    struct Hand {
        int kyoku = 0, honba = 0, sticks = 0;
        std::array<int, 4> scores{};
        std::vector<int> dora, ura;
        std::array<std::vector<int>, 4> haipai;
        std::array<Stream, 4> draws, discards;
        std::array<std::vector<PonRecord>, 4> pons;
        std::array<bool, 4> riichiBy{};  ///< riichi sticks paid, by log index
        int declaredLast = -1;           ///< the log index whose last discard declared riichi, else -1
        std::array<int, 4> deltas{};     ///< by log index
        std::string result;  ///< the result entry as JSON; empty while the hand runs
    };

    static void appendStream(std::string& out, const Stream& stream);
    void fail(const std::string& what);
    bool inHand(const char* event);
    std::string winText(const LogWin& win) const;

    int firstLead_;
    std::string title_, subtitle_;
    std::array<std::string, 4> names_;  ///< by seat
    std::vector<Hand> hands_;
    std::optional<Hand> current_;
    std::optional<Structs::AllScore> final_;
    bool finished_ = false;
    std::string error_;
};

/// A hand's start as the table state has it (dealer, sticks, points, the first dora
/// indicator), with the four hands as dealt, by seat.
LogHandStart handStartOf(const GameManager& table, const std::array<std::vector<Structs::PiData>, 4>& dealt);

/// The ura-dora indicators that count for a riichi win: as many as dora indicators are up.
std::vector<Structs::PiData> countedUraIndicators(const GameManager& table);

/// The title line of the game's logs.
inline constexpr const char* kMatchLogTitle = "Riichi Mahjong";

/// The second line of a log's title: the time the match starts, "2026-01-01 09:30 UTC",
/// then ", " and the note when there is one ("seed 7, match 3").
std::string matchLogSubtitle(std::chrono::system_clock::time_point start, const std::string& note);

/// How many logs of played matches the data folder keeps.
inline constexpr int kKeptMatchLogs = PlayStats::kKeptLogs;

/// The data folder's log folder, "logs" beside the settings store.
std::filesystem::path defaultLogFolder();

/// Where a saved log went, or why it could not be saved.
struct SavedLog {
    std::filesystem::path path;  ///< empty when nothing was written
    std::string error;           ///< "" on success
};

/// Writes the log as a new file in folder (made when missing): named by the time in UTC
/// and a counter, "20261223-185736-0001.json", so names sort by time; written to a
/// temporary file first and renamed into place, so a file of that name is always whole.
/// keepNewest > 0 then removes the oldest of the folder's logs beyond that many (only
/// files named like a log; nothing else in the folder is touched).
SavedLog saveMatchLog(const MatchLog& log, const std::filesystem::path& folder,
                      std::chrono::system_clock::time_point when, int keepNewest);
