#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "model/MatchSave.h"
#include "screens/HistoryManager.h"
#include "services/SettingsStore.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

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

// A kept match killed after any of its steps and continued: the panel that was up when
// it was killed comes back and writes its records again (the yaku of a result screen, the
// match of the final standings, the next hand's count, a call button pressed again), then
// the match goes on. The store
// ends with every record as once, as an uninterrupted match leaves it.
TEST(KeptRecords, AMatchContinuedAfterAKillAtAnyStepCountsEveryRecordOnce) {
    struct Step {
        enum Kind { Action, NextHandCount, CallPress, Yaku, MatchEnd } kind;
        std::vector<Role> yaku = {};
    };
    const std::vector<Step> match = {
        {Step::NextHandCount}, {Step::Action}, {Step::Action}, {Step::Action},  // the deal, two discards
        {Step::Action}, {Step::Yaku, {Role::Reach, Role::Dora}}, {Step::NextHandCount},   // a win and its screen
        {Step::Action}, {Step::CallPress}, {Step::Action}, {Step::Action}, {Step::NextHandCount},  // a pon, a draw
        {Step::Action}, {Step::Action}, {Step::Yaku, {Role::Tanyao}}, {Step::Yaku, {Role::Pinfu}},
        {Step::Action}, {Step::MatchEnd},                                                 // the last hand
    };
    const Structs::Deal deal = GameManager::shuffleDeal();
    const auto play = [&](const std::shared_ptr<model::MatchSaveFile>& save, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            switch (match[i].kind) {
                case Step::Action: save->add(model::Action::draw(Enums::Self), "mt19937 1 0"); break;
                case Step::NextHandCount: HistoryManager::savePlayCountForAnalytics(); break;
                case Step::CallPress: HistoryManager::saveCallPress(); break;
                case Step::Yaku: HistoryManager::saveRoleData(match[i].yaku); break;
                case Step::MatchEnd:
                    HistoryManager::saveHistoryData(1, 41000);
                    HistoryManager::addTotalPoint(41000);
                    break;
            }
        }
    };
    const auto records = [](services::SettingsStore& store) {
        std::vector<int> values;
        for (const std::string& key : HistoryManager::recordKeys()) values.push_back(store.getInteger(key, -1));
        return values;
    };
    const auto newMatch = [&](const std::filesystem::path& folder) {
        auto save = std::make_shared<model::MatchSaveFile>(folder);
        save->begin("game cpu easy", Enums::Self, deal);
        HistoryManager::keepRecordsOf(save);
        return save;
    };

    testing_support::TempDir dir;
    std::vector<int> whole;
    {
        services::SettingsStore store(dir.path() / "whole" / "settings.db");
        HistoryManager::setStore(&store);
        play(newMatch(dir.path() / "whole"), 0, match.size());
        whole = records(store);
    }
    for (std::size_t killedAfter = 0; killedAfter < match.size(); ++killedAfter) {
        SCOPED_TRACE("killed after step " + std::to_string(killedAfter));
        const auto folder = dir.path() / ("killed-" + std::to_string(killedAfter));
        {
            services::SettingsStore store(folder / "settings.db");
            HistoryManager::setStore(&store);
            play(newMatch(folder), 0, killedAfter + 1);
        }
        services::SettingsStore store(folder / "settings.db");
        HistoryManager::setStore(&store);
        auto save = std::make_shared<model::MatchSaveFile>(folder);
        const model::DecodedSave kept = save->load();
        ASSERT_TRUE(kept.match) << kept.error;
        save->resumeWith(*kept.match);
        HistoryManager::keepRecordsOf(save);
        // The steps since the last action saved come again, then the rest.
        std::size_t lastAction = 0;
        for (std::size_t i = 0; i <= killedAfter; ++i) {
            if (match[i].kind == Step::Action) lastAction = i + 1;
        }
        play(save, lastAction, match.size());
        EXPECT_EQ(records(store), whole);
    }
    HistoryManager::keepRecordsOf(nullptr);
    HistoryManager::setStore(nullptr);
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
