#pragma once

#include <memory>
#include <string>
#include <vector>

#include "records/Enums.h"
#include "seat/PlayStats.h"

namespace model {
class MatchSaveFile;
}  // namespace model
namespace services {
class SettingsStore;
}  // namespace services

/// The human's lifetime play records: matches played, finishes in each place, best and
/// worst final score, and how many winning hands held each yaku. Integers in the
/// settings store under fixed keys; a missing key reads as 0 and nothing is ever deleted.
/// The key names are a file format: records of earlier versions are found by them.
class HistoryManager {
public:
    static constexpr const char* kPlayCountKey = "history_key_play_count";
    static constexpr const char* kMaxScoreKey = "history_key_max_score";
    static constexpr const char* kMinScoreKey = "history_key_min_score";
    static constexpr const char* kPlayCountForAnalyticsKey = "play_count_for_analytics";
    /// The sum of the human's final scores; written by the final standings.
    static constexpr const char* kTotalPointKey = "total_point";
    /// Call presses by the human; written by the call panel.
    static constexpr const char* kTotalNakiKey = "total_Naki";

    /// The end of a match, once per match: play count + 1, then the rank's count, then
    /// best and worst.
    static void saveHistoryData(int rank, int score);
    /// "history_key_rank_<rank>" + 1.
    static void saveRank(int rank);
    /// Best and worst final score. The first match (a play count of at most 1, the match
    /// being already counted) sets both to its score; later ones take the max and the min.
    static void saveScore(int score);
    /// Play count + 1 (the game counts matches through saveHistoryData).
    static void savePlayCount();

    /// The value behind a row of the records screen: PlayCount, Rank1..Rank4, MaxScore,
    /// MinScore; 0 for RoleTitle and any other value.
    static int loadHistoryData(Enums::HistoryType type);
    static int loadPlayCount();
    static int loadRank(int rank);
    static int loadMaxScore();
    static int loadMinScore();

    /// One winning hand of the human: +1 per yaku entry (twice listed, twice counted),
    /// then +1 for "dora" and +1 for "ura_dora" when the hand holds any: those two count
    /// hands with dora, not dora.
    static void saveRoleData(const std::vector<Enums::Role>& roles);
    /// The yaku's key + 1.
    static void saveRoleData(Enums::Role role);
    static int loadRoleData(Enums::Role role);
    /// "history_key_" and the yaku's suffix ("history_key_bakze_hai"); the bare prefix for
    /// a value outside 0..43.
    static std::string getRoleKeyName(Enums::Role role);
    /// "history_key_rank_<rank>".
    static std::string getRankKeyName(int rank);

    /// Every key a play record is kept under (the kept match's stamp aside).
    static std::vector<std::string> recordKeys();

    /// The finishes in each place and every yaku's count under its display name, for
    /// the statistics the match logs no longer hold.
    static PlayStats::StoredRecords loadStoredRecords();

    /// "play_count_for_analytics" + 1 / its value: hands played over all matches.
    static void savePlayCountForAnalytics();
    static int loadPlayCountForAnalytics();

    /// "total_Naki" + 1: the human pressed a call button.
    static void saveCallPress();

    /// Adds score to "total_point" (0 when absent).
    static void addTotalPoint(int score);
    static int loadTotalPoint();

    /// The match being kept for continuing (null: none; the shell sets it for every
    /// match). While it is saved, every record is written in one batch with a stamp of
    /// where the match stood: its action count, and the record's place among those
    /// written since that action. A continued match writes only the records that come
    /// after the stamp the store holds for it, so a match taken up again after a kill
    /// counts nothing twice (a result screen or the final standings shown again, say).
    static void keepRecordsOf(std::shared_ptr<const model::MatchSaveFile> save);
    /// The stamp: the kept match's number, and the place of its last record in the store.
    static constexpr const char* kKeptMatchKey = "kept_match";
    static constexpr const char* kKeptRecordKey = "kept_match_record";

    /// The store the records go to; null puts back the player's own store (the default).
    /// For tests.
    static void setStore(services::SettingsStore* store);
    static services::SettingsStore& store();

private:
    class Record;
    static void increment(const std::string& key, int by = 1);
};
