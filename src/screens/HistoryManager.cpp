#include "screens/HistoryManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>

#include "model/MatchSave.h"
#include "scoring/RoleManager.h"
#include "services/SettingsStore.h"

namespace {

// The stored suffix of every yaku, by value. Spelled as the records on players' devices
// spell them ("bakze_hai", "yaku_hai_tyun", "ikki_thukan" included): a corrected spelling
// would lose those records.
constexpr std::array<const char*, Enums::kRoleCount> kRoleSuffixes = {
    "reach",          "ippatsu",       "menzen_tsumo",   "pinfu",        "tanyao",
    "i_peiko",        "yaku_hai_haku", "yaku_hai_hatsu", "yaku_hai_tyun", "jikaze_hai",
    "bakze_hai",      "rinshan_kaihou", "chankan",       "haitei",       "houtei",
    "dora",           "ura_dora",      "double_reach",   "chanta",       "honroutou",
    "sanshoku_dojun", "ikki_thukan",   "toi_toi_ho",     "sanshoku_doko", "san_anko",
    "san_kantsu",     "sho_sangen",    "chi_toitsu",     "ryan_peiko",   "jun_chan",
    "hon_itsu",       "chin_itsu",     "su_anko",        "dai_sangen",   "tsu_iso",
    "sho_sushi",      "dai_sushi",     "ryu_iso",        "chu_ren_poto", "chin_roto",
    "su_kantsu",      "kokushi_muso",  "tenho",          "chiho",
};

services::SettingsStore* g_store = nullptr;

// Where the records of the kept match stand (see keepRecordsOf).
struct KeptRecords {
    std::shared_ptr<const model::MatchSaveFile> save;
    bool known = false;             // match and stored are those of the match being saved
    std::int32_t match = 0;
    long long stored = -1;          // the stamp the store held when the match was first met
    std::size_t actions = SIZE_MAX;  // the action count the records below follow
    int place = 0;                  // records written since that action
    int depth = 0;                  // records within a record (play count within a match's end)
    bool skipping = false;
};
KeptRecords g_kept;

// Records per action at most (the final standings write six).
constexpr long long kPlacesPerAction = 64;

}  // namespace

// One record: within a batch of its own with its stamp, or skipped when the store holds it.
class HistoryManager::Record {
public:
    Record() {
        if (g_kept.depth++ > 0) return;
        g_kept.skipping = false;
        const model::MatchSaveFile* save = g_kept.save.get();
        if (save == nullptr || !save->isActive()) return;
        services::SettingsStore& records = store();
        if (!g_kept.known || g_kept.match != save->matchId()) {
            g_kept.known = true;
            g_kept.match = save->matchId();
            g_kept.stored = records.getInteger(kKeptMatchKey, -1) == g_kept.match ? records.getInteger(kKeptRecordKey, -1) : -1;
            g_kept.actions = SIZE_MAX;
        }
        if (save->actionCount() != g_kept.actions) {
            g_kept.actions = save->actionCount();
            g_kept.place = 0;
        }
        const long long at = static_cast<long long>(g_kept.actions) * kPlacesPerAction + std::min<long long>(g_kept.place++, kPlacesPerAction - 1);
        g_kept.skipping = at <= g_kept.stored;
        if (g_kept.skipping || at > INT_MAX) return;
        batch_.emplace(records);
        records.setInteger(kKeptMatchKey, g_kept.match);
        records.setInteger(kKeptRecordKey, static_cast<int>(at));
    }
    ~Record() { --g_kept.depth; }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    bool skipped() const { return g_kept.skipping; }

private:
    std::optional<services::SettingsStore::Batch> batch_;
};

void HistoryManager::keepRecordsOf(std::shared_ptr<const model::MatchSaveFile> save) {
    g_kept = KeptRecords{};
    g_kept.save = std::move(save);
}

void HistoryManager::setStore(services::SettingsStore* store) { g_store = store; }

services::SettingsStore& HistoryManager::store() {
    return g_store != nullptr ? *g_store : services::SettingsStore::shared();
}

void HistoryManager::increment(const std::string& key, int by) {
    const Record record;
    if (record.skipped()) return;
    const long long next = static_cast<long long>(store().getInteger(key, 0)) + by;
    // Counts are 32-bit; a sum that would wrap stays at the end of the range instead.
    store().setInteger(key, static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
}

void HistoryManager::saveHistoryData(int rank, int score) {
    const Record record;
    if (record.skipped()) return;
    services::SettingsStore::Batch batch(store());
    savePlayCount();
    saveRank(rank);
    saveScore(score);
}

void HistoryManager::saveRank(int rank) { increment(getRankKeyName(rank)); }

void HistoryManager::saveScore(int score) {
    const Record record;
    if (record.skipped()) return;
    // A stored 0 cannot tell "no match yet" from a real 0, so the play count (already
    // counting this match) says which match is the first: it sets both values, so a
    // first match below 0 is its own best, and a real worst of 0 stays the worst.
    if (loadPlayCount() <= 1) {
        store().setInteger(kMaxScoreKey, score);
        store().setInteger(kMinScoreKey, score);
        return;
    }
    store().setInteger(kMaxScoreKey, std::max(loadMaxScore(), score));
    store().setInteger(kMinScoreKey, std::min(loadMinScore(), score));
}

void HistoryManager::savePlayCount() { increment(kPlayCountKey); }

int HistoryManager::loadHistoryData(Enums::HistoryType type) {
    switch (type) {
        case Enums::HistoryType::PlayCount: return loadPlayCount();
        case Enums::HistoryType::Rank1: return loadRank(1);
        case Enums::HistoryType::Rank2: return loadRank(2);
        case Enums::HistoryType::Rank3: return loadRank(3);
        case Enums::HistoryType::Rank4: return loadRank(4);
        case Enums::HistoryType::MaxScore: return loadMaxScore();
        case Enums::HistoryType::MinScore: return loadMinScore();
        default: return 0;
    }
}

int HistoryManager::loadPlayCount() { return store().getInteger(kPlayCountKey, 0); }
int HistoryManager::loadRank(int rank) { return store().getInteger(getRankKeyName(rank), 0); }
int HistoryManager::loadMaxScore() { return store().getInteger(kMaxScoreKey, 0); }
int HistoryManager::loadMinScore() { return store().getInteger(kMinScoreKey, 0); }

void HistoryManager::saveRoleData(const std::vector<Enums::Role>& roles) {
    const Record record;
    if (record.skipped()) return;
    services::SettingsStore::Batch batch(store());
    bool dora = false;
    bool uraDora = false;
    for (const Enums::Role role : roles) {
        if (role == Enums::Role::Dora) {
            dora = true;
        } else if (role == Enums::Role::UraDora) {
            uraDora = true;
        } else {
            saveRoleData(role);
        }
    }
    if (dora) saveRoleData(Enums::Role::Dora);
    if (uraDora) saveRoleData(Enums::Role::UraDora);
}

void HistoryManager::saveRoleData(Enums::Role role) { increment(getRoleKeyName(role)); }

int HistoryManager::loadRoleData(Enums::Role role) { return store().getInteger(getRoleKeyName(role), 0); }

std::string HistoryManager::getRoleKeyName(Enums::Role role) {
    const int value = static_cast<int>(role);
    std::string key = "history_key_";
    if (value >= 0 && value < Enums::kRoleCount) key += kRoleSuffixes[static_cast<size_t>(value)];
    return key;
}

std::string HistoryManager::getRankKeyName(int rank) { return "history_key_rank_" + std::to_string(rank); }

std::vector<std::string> HistoryManager::recordKeys() {
    std::vector<std::string> keys = {kPlayCountKey,  kMaxScoreKey,    kMinScoreKey, kPlayCountForAnalyticsKey,
                                     kTotalPointKey, kTotalNakiKey};
    for (int rank = 1; rank <= 4; ++rank) keys.push_back(getRankKeyName(rank));
    for (int value = 0; value < Enums::kRoleCount; ++value) keys.push_back(getRoleKeyName(static_cast<Enums::Role>(value)));
    return keys;
}

PlayStats::StoredRecords HistoryManager::loadStoredRecords() {
    PlayStats::StoredRecords records;
    for (int rank = 1; rank <= 4; ++rank) records.ranks[static_cast<size_t>(rank - 1)] = loadRank(rank);
    for (int value = 0; value < Enums::kRoleCount; ++value) {
        const auto role = static_cast<Enums::Role>(value);
        records.yaku.push_back({Structs::RoleDirection(role, false).name, loadRoleData(role)});
    }
    return records;
}

void HistoryManager::savePlayCountForAnalytics() { increment(kPlayCountForAnalyticsKey); }
int HistoryManager::loadPlayCountForAnalytics() { return store().getInteger(kPlayCountForAnalyticsKey, 0); }

void HistoryManager::saveCallPress() { increment(kTotalNakiKey); }

void HistoryManager::addTotalPoint(int score) { increment(kTotalPointKey, score); }
int HistoryManager::loadTotalPoint() { return store().getInteger(kTotalPointKey, 0); }
