#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "screens/HistoryManager.h"
#include "services/SettingsStore.h"
#include "support/TestSupport.h"

namespace {

using Enums::Role;

// Every test writes to a store of its own.
class History : public ::testing::Test {
protected:
    void SetUp() override { HistoryManager::setStore(&store); }
    void TearDown() override { HistoryManager::setStore(nullptr); }

    testing_support::TempDir dir;
    services::SettingsStore store{dir.path() / "settings.db"};
};

// The keys are what earlier versions wrote on players' devices, misspellings included.
TEST_F(History, KeysAreSpelledAsStoredRecordsSpellThem) {
    const char* expected =
        "reach ippatsu menzen_tsumo pinfu tanyao i_peiko yaku_hai_haku yaku_hai_hatsu yaku_hai_tyun "
        "jikaze_hai bakze_hai rinshan_kaihou chankan haitei houtei dora ura_dora double_reach chanta "
        "honroutou sanshoku_dojun ikki_thukan toi_toi_ho sanshoku_doko san_anko san_kantsu sho_sangen "
        "chi_toitsu ryan_peiko jun_chan hon_itsu chin_itsu su_anko dai_sangen tsu_iso sho_sushi "
        "dai_sushi ryu_iso chu_ren_poto chin_roto su_kantsu kokushi_muso tenho chiho";
    std::string actual;
    for (int r = 0; r < Enums::kRoleCount; ++r) {
        const std::string key = HistoryManager::getRoleKeyName(static_cast<Role>(r));
        ASSERT_EQ(key.rfind("history_key_", 0), 0u) << key;
        actual += (r == 0 ? "" : " ") + key.substr(12);
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(HistoryManager::getRoleKeyName(static_cast<Role>(44)), "history_key_");
    EXPECT_EQ(HistoryManager::getRankKeyName(3), "history_key_rank_3");

    // What the records screen and the final standings read, under their stored names.
    HistoryManager::saveHistoryData(2, 32100);
    HistoryManager::addTotalPoint(32100);
    EXPECT_EQ(store.getInteger("history_key_play_count"), 1);
    EXPECT_EQ(store.getInteger("history_key_rank_2"), 1);
    EXPECT_EQ(store.getInteger("history_key_max_score"), 32100);
    EXPECT_EQ(store.getInteger("history_key_min_score"), 32100);
    EXPECT_EQ(store.getInteger("total_point"), 32100);
}

TEST_F(History, AFreshStoreReadsZeroEverywhere) {
    for (int t = 0; t <= 7; ++t) EXPECT_EQ(HistoryManager::loadHistoryData(static_cast<Enums::HistoryType>(t)), 0);
    for (int r = 0; r < Enums::kRoleCount; ++r) EXPECT_EQ(HistoryManager::loadRoleData(static_cast<Role>(r)), 0);
    EXPECT_EQ(HistoryManager::loadPlayCountForAnalytics(), 0);
}

// Best and worst after whole sequences of matches. A stored 0 is no "none yet": the
// first match sets both, whatever its sign, and a later higher score never replaces a
// real worst of 0.
TEST_F(History, BestAndWorstFollowEveryMatchFromTheFirst) {
    struct Case {
        std::vector<int> scores;
        int best, worst;
    };
    const Case cases[] = {
        {{-3000}, -3000, -3000},
        {{0, 12000}, 12000, 0},
        {{0}, 0, 0},
        {{32100}, 32100, 32100},
        {{25000, -500, 40000, 0}, 40000, -500},
        {{-8000, -2000}, -2000, -8000},
    };
    for (const Case& c : cases) {
        testing_support::TempDir fresh;
        services::SettingsStore own(fresh.path() / "settings.db");
        HistoryManager::setStore(&own);
        int rank = 1;
        for (int score : c.scores) HistoryManager::saveHistoryData(rank++ % 4 + 1, score);
        SCOPED_TRACE(::testing::PrintToString(c.scores));
        EXPECT_EQ(HistoryManager::loadMaxScore(), c.best);
        EXPECT_EQ(HistoryManager::loadMinScore(), c.worst);
        EXPECT_EQ(HistoryManager::loadPlayCount(), static_cast<int>(c.scores.size()));
    }
}

TEST_F(History, RanksAreCountedByPlace) {
    for (int rank : {1, 3, 3, 4}) HistoryManager::saveHistoryData(rank, 1000);
    EXPECT_EQ(HistoryManager::loadHistoryData(Enums::HistoryType::PlayCount), 4);
    EXPECT_EQ(HistoryManager::loadHistoryData(Enums::HistoryType::Rank1), 1);
    EXPECT_EQ(HistoryManager::loadHistoryData(Enums::HistoryType::Rank2), 0);
    EXPECT_EQ(HistoryManager::loadHistoryData(Enums::HistoryType::Rank3), 2);
    EXPECT_EQ(HistoryManager::loadHistoryData(Enums::HistoryType::Rank4), 1);
    EXPECT_EQ(HistoryManager::loadHistoryData(Enums::HistoryType::RoleTitle), 0);
}

// Dora and ura dora count the hands that hold them; every other entry counts itself.
TEST_F(History, AWinningHandCountsItsYakuAndOnceItsDora) {
    HistoryManager::saveRoleData({Role::Reach, Role::MenzenTsumo, Role::Dora, Role::Dora, Role::Dora});
    HistoryManager::saveRoleData({Role::Reach, Role::Pinfu, Role::UraDora, Role::UraDora, Role::Dora});
    HistoryManager::saveRoleData({Role::YakuHaiHaku, Role::YakuHaiHaku});
    HistoryManager::saveRoleData(std::vector<Role>{});  // an empty list changes nothing
    EXPECT_EQ(HistoryManager::loadRoleData(Role::Reach), 2);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::MenzenTsumo), 1);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::Pinfu), 1);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::Dora), 2);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::UraDora), 1);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::YakuHaiHaku), 2);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::Tanyao), 0);
}

TEST_F(History, TotalPointAddsNegativeScoresAndStopsAtTheEndOfTheRange) {
    HistoryManager::addTotalPoint(32100);
    HistoryManager::addTotalPoint(-5400);
    EXPECT_EQ(HistoryManager::loadTotalPoint(), 26700);
    store.setInteger("total_point", 2147480000);
    HistoryManager::addTotalPoint(32100);
    EXPECT_EQ(HistoryManager::loadTotalPoint(), 2147483647);
}

// A record acknowledged to the game is on disk: a process killed right after writing it
// loses nothing.
TEST_F(History, ARecordSurvivesTheProcessBeingKilledRightAfterIt) {
    const auto file = dir.path() / "killed.db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        services::SettingsStore own(file);
        HistoryManager::setStore(&own);
        HistoryManager::saveHistoryData(2, -1200);
        HistoryManager::saveRoleData({Role::Reach, Role::Dora});
        HistoryManager::addTotalPoint(-1200);
        raise(SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    services::SettingsStore reopened(file);
    HistoryManager::setStore(&reopened);
    EXPECT_EQ(HistoryManager::loadPlayCount(), 1);
    EXPECT_EQ(HistoryManager::loadRank(2), 1);
    EXPECT_EQ(HistoryManager::loadMaxScore(), -1200);
    EXPECT_EQ(HistoryManager::loadMinScore(), -1200);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::Reach), 1);
    EXPECT_EQ(HistoryManager::loadRoleData(Role::Dora), 1);
    EXPECT_EQ(HistoryManager::loadTotalPoint(), -1200);
}

}  // namespace
