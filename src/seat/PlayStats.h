#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The human's play statistics, worked out from the saved tenhou.net/6 logs of its matches
// (the seat named あなた) and, for what the logs no longer hold, from the lifetime play
// records. Pure: logs go in as text, figures come out; reading the folder is apart.
namespace PlayStats {

/// A yaku and how many of the human's winning hands held it.
struct YakuCount {
    std::string name;
    int count = 0;
    bool operator==(const YakuCount&) const = default;
};

/// The lifetime play records, as the records store holds them.
struct StoredRecords {
    std::array<int, 4> ranks{};    ///< finishes in 1st .. 4th place
    std::vector<YakuCount> yaku;   ///< by display name; dora entries may be among them
};

/// What one log says about the human.
struct MatchFigures {
    int hands = 0;
    int wins = 0, dealIns = 0, riichi = 0, calls = 0;  ///< hands with each
    int winPoints = 0;     ///< the won hands' value: the gain less honba and riichi sticks
    int dealInPoints = 0;  ///< the value paid on a deal-in, honba left out
    int draws = 0, drawTenpai = 0;  ///< exhaustive draws, and those the human was tenpai at
    int finalPoints = 0;
    int rank = 0;  ///< 1..4, a tie taking the better place, as the match ranks it
    std::vector<std::string> yaku;  ///< of every winning hand, dora entries left out
};

/// The whole page's figures.
struct Figures {
    int matches = 0;   ///< logs read
    int skipped = 0;   ///< logs that could not be read
    int hands = 0;
    int wins = 0, dealIns = 0, riichi = 0, calls = 0;
    int winPoints = 0, dealInPoints = 0;
    int draws = 0, drawTenpai = 0;
    /// The human's final points of the newest matches (at most kRecentMatches), oldest first.
    std::vector<int> recentPoints;

    /// Finishes in each place, from the records when they cover at least as many matches
    /// as the logs (they keep every match), else from the logs.
    std::array<int, 4> ranks{};
    bool ranksFromRecords = false;
    /// The five yaku held most often, most first, from the same source (ties in the yaku
    /// table's order from the records, by name from the logs); dora entries are no yaku.
    std::vector<YakuCount> topYaku;

    int rankedMatches() const { return ranks[0] + ranks[1] + ranks[2] + ranks[3]; }
    /// Average place; nullopt with no match.
    std::optional<double> averageRank() const;
    /// part / whole; nullopt when whole is 0.
    static std::optional<double> ratio(int part, int whole);
};

inline constexpr int kRecentMatches = 20;
inline constexpr int kTopYaku = 5;
/// How many logs of played matches the data folder keeps.
inline constexpr int kKeptLogs = 100;

/// One log's figures, or nullopt with the reason in *why: not JSON, no seat named
/// あなた, no hands, a hand or a result of the wrong shape.
std::optional<MatchFigures> readMatch(const std::string& json, std::string* why = nullptr);

/// The figures of these logs (oldest first) and records; a log readMatch refuses is
/// counted in skipped and adds nothing else.
Figures compute(const std::vector<std::string>& logs, const StoredRecords& records);

/// The texts of the newest `keep` logs of folder ("*.json", names sorting by time),
/// oldest first; a file that cannot be read is counted in unreadable. A missing folder
/// holds no logs.
struct LogTexts {
    std::vector<std::string> texts;
    int unreadable = 0;
};
LogTexts readLogFolder(const std::filesystem::path& folder, int keep);
/// The newest `keep` logs of folder ("*.json", names sorting by time), oldest first.
std::vector<std::filesystem::path> logFiles(const std::filesystem::path& folder, int keep);

/// compute over the newest kKeptLogs logs of folder, its unreadable files counted as skipped.
Figures computeFolder(const std::filesystem::path& folder, const StoredRecords& records);

/// The logs of played matches: "logs" beside the settings store.
std::filesystem::path playLogFolder();

}  // namespace PlayStats
