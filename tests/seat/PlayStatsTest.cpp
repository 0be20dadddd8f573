#include <gtest/gtest.h>

#include <filesystem>

#include "seat/PlayStats.h"
#include "support/TestSupport.h"

namespace {

using PlayStats::Figures;
using PlayStats::YakuCount;

// The fixture folder: two matches of the human and two logs that cannot be read.
//   0101 (あなた is log index 2): a riichi ron worth 3900 (4900 with its own stick back),
//        a pon then a deal-in of 7700, an all-noten-or-all-tenpai draw with the human
//        waiting on East and South (tenpai); ends 21200, third.
//   0102 (あなた is index 0, dealer): an all-zero draw with a scattered hand (noten),
//        then a chi and a ron at 1 honba with another seat's riichi stick on the table:
//        3300 gained, 2000 the hand's value; ends 28300, first.
//   0103 is cut off mid-file, 0104 has no seat named あなた; notes.txt is no log.
const std::filesystem::path kFolder = MAHJONG_PLAY_LOGS;

std::string fixture(const char* name) { return testing_support::readFile(kFolder / name); }

TEST(PlayStats, TheFixtureFolderGivesTheFiguresWorkedOutByHand) {
    const Figures f = PlayStats::computeFolder(kFolder, {});
    EXPECT_EQ(f.matches, 2);
    EXPECT_EQ(f.skipped, 2);
    EXPECT_EQ(f.hands, 5);
    EXPECT_EQ(f.wins, 2);
    EXPECT_EQ(f.dealIns, 1);
    EXPECT_EQ(f.riichi, 1);
    EXPECT_EQ(f.calls, 2);
    EXPECT_EQ(f.winPoints, 3900 + 2000);
    EXPECT_EQ(f.dealInPoints, 7700);
    EXPECT_EQ(f.draws, 2);
    EXPECT_EQ(f.drawTenpai, 1);
    EXPECT_EQ(f.recentPoints, (std::vector<int>{21200, 28300}));
    EXPECT_FALSE(f.ranksFromRecords);
    EXPECT_EQ(f.ranks, (std::array<int, 4>{1, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(*f.averageRank(), 2.0);
    // Dora, red fives and ura dora are no yaku; equal counts go by name.
    EXPECT_EQ(f.topYaku, (std::vector<YakuCount>{{"平和", 1}, {"断幺九", 1}, {"立直", 1}}));
    EXPECT_DOUBLE_EQ(*Figures::ratio(f.wins, f.hands), 0.4);
}

// At a draw that pays nothing (everyone tenpai, or nobody) the human's hand is read from
// its own draws and discards: tsumogiri, riichi, calls and kans with their replacement draws.
TEST(PlayStats, AtADrawThatPaysNothingTheHandAsItStandsSaysTenpai) {
    const auto log = [](const std::string& dealt, const std::string& draws, const std::string& discards) {
        return R"({"name":["あなた","B","C","D"],"log":[[[0,0,0],[25000,25000,25000,25000],[24],[],)" "[" + dealt +
               "],[" + draws + "],[" + discards + R"(],[],[],[],[],[],[],[],[],[],["流局",[0,0,0,0]]]]})";
    };
    const struct {
        const char* name;
        std::string json;
        int tenpai, riichi, calls;
    } cases[] = {
        {"riichi, then a tsumogiri; waits on East and South",
         log("11,12,13,24,25,26,37,38,39,41,41,42,43", "42,44", R"("r43",60)"), 1, 1, 0},
        {"a pon made an added kan; a single wait on East",
         log("23,23,11,12,13,24,25,26,37,38,41,42,45", R"("23p2323",23,39)", R"(45,"23k232323",42)"), 1, 0, 1},
        {"a concealed kan; a single wait on East",
         log("33,33,33,11,12,13,24,25,26,37,38,41,45", "33,39", R"("333333a33",45)"), 1, 0, 0},
        {"a chi and a scattered hand", log("12,13,15,17,21,24,27,31,34,37,41,43,45", R"("c111213")", "45"), 0, 0, 1},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto match = PlayStats::readMatch(c.json, &why);
        ASSERT_TRUE(match.has_value()) << c.name << ": " << why;
        EXPECT_EQ(match->draws, 1) << c.name;
        EXPECT_EQ(match->drawTenpai, c.tenpai) << c.name;
        EXPECT_EQ(match->riichi, c.riichi) << c.name;
        EXPECT_EQ(match->calls, c.calls) << c.name;
    }
}

TEST(PlayStats, AnUnreadableLogIsRefusedWithItsReason) {
    const struct {
        std::string json;
        const char* reason;
    } cases[] = {
        {fixture("20270103-100000-0001.json"), "not JSON"},
        {fixture("20270104-100000-0001.json"), "あなた"},
        {R"({"name":["あなた","あなた","C","D"],"log":[]})", "one seat named あなた"},
        {R"({"name":["あなた","B","C","D"],"log":[]})", "no hands"},
        {R"({"name":["あなた","B","C","D"],"log":[[[0,0,0]]]})", "17 entries"},
        // The human's tiles at an all-zero draw must add up: it discards a tile it never had.
        {R"({"name":["あなた","B","C","D"],"log":[[[0,0,0],[25000,25000,25000,25000],[24],[],
            [11,12,13,14,15,16,17,18,19,21,22,23,24],[25],[26],[],[],[],[],[],[],[],[],[],
            ["流局",[0,0,0,0]]]]})",
         "do not add up"},
        {R"({"name":["あなた","B","C","D"],"log":[[[0,0,0],[25000,25000,25000,25000],[24],[],
            [],[],[],[],[],[],[],[],[],[],[],[],["和了",[0,0,0,0]]]]})",
         "winner"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(PlayStats::readMatch(c.json, &why).has_value()) << c.json;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// The records keep every match; the logs only the newest. Whichever covers more gives the
// places and the yaku.
TEST(PlayStats, TheRecordsGiveThePlacesAndYakuOnceTheyCoverMoreMatches) {
    const std::vector<std::string> logs = {fixture("20270101-100000-0001.json"), fixture("20270102-100000-0001.json")};
    PlayStats::StoredRecords records;
    records.ranks = {3, 1, 0, 2};
    records.yaku = {{"立直", 4}, {"一発", 0}, {"平和", 2}, {"ドラ", 9}, {"断幺九", 3},
                    {"役牌（白）", 2}, {"混一色", 1}, {"七対子", 1}};
    const Figures f = PlayStats::compute(logs, records);
    EXPECT_TRUE(f.ranksFromRecords);
    EXPECT_EQ(f.ranks, records.ranks);
    EXPECT_NEAR(*f.averageRank(), (3 + 2 + 8) / 6.0, 1e-12);
    // Dora and a yaku never held left out; a tie keeps the records' order; five at most.
    EXPECT_EQ(f.topYaku,
              (std::vector<YakuCount>{{"立直", 4}, {"断幺九", 3}, {"平和", 2}, {"役牌（白）", 2}, {"混一色", 1}}));
    // The per-hand figures still come from the logs.
    EXPECT_EQ(f.hands, 5);

    // Records that lost matches (a store started afresh) leave the places to the logs.
    records.ranks = {1, 0, 0, 0};
    EXPECT_FALSE(PlayStats::compute(logs, records).ranksFromRecords);
    EXPECT_EQ(PlayStats::compute(logs, records).ranks, (std::array<int, 4>{1, 0, 1, 0}));
}

TEST(PlayStats, OnlyTheNewestLogsAndTheLastTwentyMatchesCount) {
    // 0102 is the newest log of the folder.
    const PlayStats::LogTexts newest = PlayStats::readLogFolder(kFolder, 3);
    ASSERT_EQ(newest.texts.size(), 3u);
    EXPECT_EQ(newest.texts.front(), fixture("20270102-100000-0001.json"));
    EXPECT_EQ(PlayStats::readLogFolder(kFolder / "missing", 100).texts.size(), 0u);

    std::vector<std::string> logs = {fixture("20270102-100000-0001.json")};
    for (int i = 0; i < PlayStats::kRecentMatches; ++i) logs.push_back(fixture("20270101-100000-0001.json"));
    const Figures f = PlayStats::compute(logs, {});
    EXPECT_EQ(f.matches, 21);
    EXPECT_EQ(f.recentPoints, std::vector<int>(PlayStats::kRecentMatches, 21200));
    EXPECT_EQ(f.ranks, (std::array<int, 4>{1, 0, 20, 0}));
}

TEST(PlayStats, NoLogsGiveNoRates) {
    const Figures f = PlayStats::compute({}, {});
    EXPECT_FALSE(f.averageRank().has_value());
    EXPECT_FALSE(Figures::ratio(f.wins, f.hands).has_value());
    EXPECT_TRUE(f.topYaku.empty());
}

}  // namespace
