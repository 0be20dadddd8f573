#include <gtest/gtest.h>

#include <set>
#include <string>

#include "records/HandNotation.h"
#include "scoring/ReadingFixture.h"
#include "scoring/RoleManager.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using Enums::Role;
using Enums::WaitType;
using scoring_test::Hand;
using scoring_test::roleNames;
using namespace scoring_test;  // the flags and meld kinds

/// Seat 0 deals (East); seats 1, 2, 3 sit South, West, North. No dora unless a test sets them.
class RoleTest : public testing_support::TableTest {
protected:
    // The indicators are cleared after the base set-up, so nothing that set-up leaves in them can
    // add dora to a test's expected list.
    void SetUp() override {
        TableTest::SetUp();
        setIndicators({});
    }
};

// One row of the table below. An empty role string with 0 han stands for a complete hand that
// earns no yaku.
struct ReadingCase {
    const char* name;
    Hand hand;
    bool lastTile;      ///< the live wall is empty
    const char* roles;  ///< expected role list in order
    int han;
};

TEST_F(RoleTest, ReadingsEarnTheirRolesInCheckOrder) {
    const WaitType ryanmen = WaitType::Ryanmen;
    const WaitType shabo = WaitType::Shabo;
    const WaitType tanki = WaitType::Tanki;
    const std::vector<const char*> pinfuSets = {"234m", "567p", "345s", "678s"};
    const ReadingCase cases[] = {
        // riichi and the closed-hand yaku
        {"closed ron, pinfu shape", {"22m", pinfuSets, {}, ryanmen}, false, "Pinfu Tanyao", 2},
        {"riichi, ippatsu, tsumo", {"22m", pinfuSets, {}, ryanmen, Enums::Right, Tsumo | Reach | Ippatsu}, false,
         "Reach Ippatsu MenzenTsumo Pinfu Tanyao", 5},
        {"double riichi", {"22m", pinfuSets, {}, ryanmen, Enums::Right, Reach | DoubleReach | Ippatsu}, false,
         "DoubleReach Ippatsu Pinfu Tanyao", 5},
        {"ippatsu without riichi", {"22m", pinfuSets, {}, ryanmen, Enums::Right, Ippatsu}, false, "Pinfu Tanyao", 2},
        {"dragon pair: no pinfu, no yaku", {"55z", pinfuSets, {}, ryanmen}, false, "", 0},
        {"an East pair scores fu: no pinfu", {"11z", pinfuSets, {}, ryanmen, Enums::Self}, false, "", 0},
        {"kanchan wait: no pinfu", {"22m", pinfuSets, {}, WaitType::Kanchan}, false, "Tanyao", 1},
        {"one pon: no closed yaku", {"22s", {"234m", "234m", "678s", "555p"}, {{"555p", kPon}}, ryanmen,
          Enums::Right, Tsumo}, false, "Tanyao", 1},
        {"a concealed kan keeps the hand closed", {"22s", {"234m", "234m", "678s", "555p"}, {{"5555p", kAnkan}}, ryanmen,
          Enums::Right, Tsumo}, false, "MenzenTsumo IPeiko Tanyao", 3},
        {"haitei", {"22m", pinfuSets, {}, ryanmen, Enums::Right, Tsumo}, true, "MenzenTsumo Pinfu Tanyao Haitei", 4},
        {"houtei", {"22m", pinfuSets, {}, ryanmen}, true, "Pinfu Tanyao Houtei", 3},

        // winds: the prevailing wind is always East
        {"dealer's East triplet", {"88s", {"234m", "567p", "345s", "111z"}, {}, shabo, Enums::Self}, false,
         "JikazeHai BakazeHai", 2},
        {"non-dealer's East triplet", {"88s", {"234m", "567p", "345s", "111z"}, {}, shabo}, false, "BakazeHai", 1},
        {"South seat's South triplet", {"88s", {"234m", "567p", "345s", "222z"}, {}, shabo}, false, "JikazeHai", 1},

        // identical runs, wherever they stand
        {"A A B triplet", {"55p", {"234m", "234m", "678p", "777s"}, {}, shabo}, false, "IPeiko Tanyao", 2},
        {"A A B B", {"55s", {"234m", "234m", "678p", "678p"}, {}, ryanmen}, false, "Pinfu RyanPeiko Tanyao", 5},
        {"A A A x is one pair", {"55s", {"234m", "234m", "234m", "678p"}, {}, ryanmen}, false,
         "Pinfu IPeiko Tanyao", 3},
        {"A A A A is two pairs", {"55s", {"234m", "234m", "234m", "234m"}, {}, ryanmen}, false,
         "Pinfu RyanPeiko Tanyao", 5},
        {"A B B A is two pairs", {"55s", {"234m", "678p", "678p", "234m"}, {}, ryanmen}, false,
         "Pinfu RyanPeiko Tanyao", 5},

        // dragons
        {"two dragon triplets", {"99m", {"234m", "678m", "555z", "777z"}, {}, shabo}, false,
         "YakuHaiHaku YakuHaiTyun HonItsu", 5},
        {"little three dragons", {"66z", {"234m", "678m", "555z", "777z"}, {}, shabo}, false,
         "YakuHaiHaku YakuHaiTyun ShoSangen HonItsu", 7},

        // terminals and honours in every set
        {"East pair, terminal triplets", {"11z", {"111m", "999m", "999s", "111p"}, {{"999s", kPon}}, shabo}, false,
         "Honroutou ToiToiHo", 4},  // the discard completed 111p
        {"terminal in every set", {"11m", {"123m", "789m", "123p", "999s"}, {}, tanki}, false, "JunChan", 3},
        {"East pair: chanta, not junchan", {"11z", {"123m", "789s", "111p", "999p"}, {}, tanki}, false, "Chanta", 2},

        // three colours and the straight, wherever the sets stand
        {"123 in three suits", {"55m", {"123m", "123s", "123p", "789p"}, {}, ryanmen}, false,
         "Pinfu SanshokuDojun", 3},
        {"567 in three suits after 123m", {"99p", {"123m", "567m", "567s", "567p"}, {}, ryanmen}, false,
         "Pinfu SanshokuDojun", 3},
        {"222 in three suits", {"55s", {"345m", "222m", "222s", "222p"}, {}, shabo, Enums::Right, Tsumo}, false,
         "MenzenTsumo Tanyao SanshokuDoko SanAnko", 6},
        {"222 in three suits after 111m", {"55s", {"111m", "222m", "222s", "222p"}, {{"222p", kPon}}, shabo}, false,
         "SanshokuDoko ToiToiHo", 4},
        {"an East triplet is no third colour", {"55m", {"234m", "111s", "111p", "111z"}, {}, shabo, Enums::Right,
          Tsumo}, false, "BakazeHai MenzenTsumo SanAnko", 4},

        // straight: 123, 456, 789 of one suit, other runs anywhere
        {"straight with a run between", {"55p", {"123s", "234m", "456s", "789s"}, {}, ryanmen}, false,
         "Pinfu IkkiThukan", 3},
        {"456 before 123", {"55p", {"456s", "123s", "789s", "234m"}, {}, ryanmen}, false, "Pinfu IkkiThukan", 3},

        // triplets
        // kans, open or concealed
        {"three kans, one open", {"22m", {"234m", "555p", "666s", "777s"}, {{"5555p", kAnkan}, {"6666s", kMinkan},
          {"7777s", kChakan}}, ryanmen}, false, "Tanyao SanKantsu", 3},
        {"three concealed kans", {"22m", {"234m", "555p", "666s", "777s"}, {{"5555p", kAnkan}, {"6666s", kAnkan},
          {"7777s", kAnkan}}, ryanmen}, false, "Tanyao SanAnko SanKantsu", 5},
        {"four kans", {"22m", {"111m", "555p", "666s", "777s"}, {{"1111m", kAnkan}, {"5555p", kMinkan},
          {"6666s", kMinkan}, {"7777s", kChakan}}, tanki}, false, "SuKantsu", 13},
        {"concealed kan and three concealed triplets",
         {"22m", {"111m", "555p", "777s", "333z"}, {{"1111m", kAnkan}}, shabo}, false, "ToiToiHo SanAnko", 4},
        {"pons are not concealed", {"11z", {"555m", "222p", "777s", "999s"}, {{"555m", kPon}, {"222p", kPon}}, shabo},
         false, "ToiToiHo", 2},

        // one suit
        {"one suit", {"22s", {"234s", "456s", "678s", "888s"}, {}, shabo}, false, "Tanyao ChinItsu", 7},
        {"one suit, open", {"22s", {"234s", "456s", "678s", "888s"}, {{"234s", kTi}}, shabo}, false,
         "Tanyao ChinItsu", 6},
        {"bamboo and a dragon pair", {"66z", {"123s", "345s", "678s", "999s"}, {}, tanki}, false, "HonItsu", 3},

        // yakuman
        {"dealer's first draw", {"22m", pinfuSets, {}, ryanmen, Enums::Self, Tsumo | FirstTurn | Reach}, false,
         "Tenho", 13},
        {"non-dealer's first draw", {"22m", pinfuSets, {}, ryanmen, Enums::Right, Tsumo | FirstTurn}, false, "Chiho",
         13},
        {"first-turn ron", {"22m", pinfuSets, {}, ryanmen, Enums::Right, FirstTurn}, false, "Pinfu Tanyao", 2},
        {"first draw, four concealed triplets", {"22m", {"111m", "555p", "777s", "333z"}, {}, tanki, Enums::Self,
          Tsumo | FirstTurn}, false, "Tenho SuAnko", 26},
        {"four concealed triplets, the last on a discard", {"22m", {"111m", "555p", "777s", "333z"}, {}, shabo},
         false, "ToiToiHo SanAnko", 4},
        {"big three dragons", {"22m", {"234m", "555z", "666z", "777z"}, {}, shabo}, false, "DaiSangen", 13},
        {"big three dragons, all honours", {"11z", {"222z", "555z", "666z", "777z"}, {{"777z", kPon}}, shabo}, false,
         "DaiSangen TsuIso", 26},
        {"little four winds", {"44z", {"234m", "111z", "222z", "333z"}, {}, shabo}, false, "ShoSushi", 13},
        {"three winds, dragon pair", {"55z", {"234m", "111z", "222z", "333z"}, {}, shabo}, false,
         "JikazeHai BakazeHai HonItsu", 5},  // the discard completed 333z
        {"big four winds", {"55m", {"111z", "222z", "333z", "444z"}, {{"444z", kPon}}, shabo}, false, "DaiSushi", 13},
        {"all terminals", {"11m", {"999m", "111s", "999s", "111p"}, {{"111p", kPon}}, shabo}, false, "ChinRoto", 13},
        {"all green", {"66z", {"234s", "234s", "666s", "888s"}, {}, shabo}, false, "RyuIso", 13},
        {"a 5s is not green", {"66z", {"234s", "567s", "666s", "888s"}, {}, shabo}, false, "HonItsu", 3},
        {"nine gates", {"55m", {"234m", "678m", "111m", "999m"}, {}, tanki}, false, "ChurenPoto", 13},
        {"four 1s: nine gates", {"99m", {"123m", "456m", "789m", "111m"}, {}, tanki}, false, "ChurenPoto", 13},
        {"nine gates, open: one suit only", {"55m", {"234m", "678m", "111m", "999m"}, {{"234m", kTi}}, tanki}, false,
         "ChinItsu", 5},
    };
    GameManager* table = GameManager::getInstance();
    const auto wall = table->stackPiList;
    for (const auto& c : cases) {
        table->stackPiList = c.lastTile ? std::vector<Structs::PiData>{} : wall;
        const auto reading = scoring_test::readingOf(c.hand);
        EXPECT_EQ(roleNames(reading.roleList), c.roles) << c.name;
        EXPECT_EQ(reading.point, c.han) << c.name;
    }
}

TEST_F(RoleTest, GetDataPacksRunsBeforeTriplets) {
    const Structs::PlayerData player;
    const std::vector<Structs::SquealData> melds{{HandNotation::tiles("777s"), kPon, Enums::Left}};
    // Runs and triplets arrive as flat lists with three numbers to a set. Tiles are numbered from
    // 0, with manzu at 0 to 8, souzu at 9 to 17, pinzu at 18 to 26 and honours at 27 to 33, so 4
    // is 5m, 15 is 7s and 20 is 3p.
    const auto reading = RoleManager::getData({4, 4}, {0, 1, 2, 0, 1, 2}, {15, 15, 15, 20, 20, 20},
                                              WaitType::Kanchan, melds, false, player);
    EXPECT_EQ(reading.headList, (std::vector<int>{4, 4}));
    // Six numbers in each list become two sets apiece, runs first. The equal runs stay separate
    // entries, which the yaku of identical runs depend on.
    EXPECT_EQ(reading.setList, (std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 2}, {15, 15, 15}, {20, 20, 20}}));
    EXPECT_EQ(reading.waitType, WaitType::Kanchan);
    ASSERT_EQ(reading.squealList.size(), 1u);
    EXPECT_EQ(reading.squealList[0].squealType, kPon);
}

TEST(IsAnko, OnlyShownMeldsOfTheSameTileDisqualify) {
    // Number 4 is the 5m, so this is the triplet 555m.
    const std::vector<int> fives{4, 4, 4};
    const auto meld = [](const char* tiles, int type) {
        return std::vector<Structs::SquealData>{{HandNotation::tiles(tiles), type, Enums::Left}};
    };
    EXPECT_TRUE(Common::isAnko(fives, {}));
    EXPECT_FALSE(Common::isAnko(fives, meld("555m", kPon)));
    // A kan has four tiles but still matches the three-tile set; only the type of the meld decides
    // whether the set counts as concealed.
    EXPECT_FALSE(Common::isAnko(fives, meld("5555m", Structs::SquealType::Minkan)));
    EXPECT_FALSE(Common::isAnko(fives, meld("5555m", Structs::SquealType::Chakan)));
    EXPECT_TRUE(Common::isAnko(fives, meld("5555m", kAnkan)));
    // The 5p shares the digit but is another tile, so a pon of it says nothing about the 5m
    // triplet.
    EXPECT_TRUE(Common::isAnko(fives, meld("555p", kPon)));
    // A run is no triplet at all, even with no melds.
    EXPECT_FALSE(Common::isAnko({3, 4, 5}, {}));
}

// --- Dora -------------------------------------------------------------------------------

TEST_F(RoleTest, DoraRedFivesAndUraDoraAreCountedPerTile) {
    setIndicators({21}, {0});  // 4p: the 5p is dora; 1m: the 2m is ura dora
    // The 0 writes a red five, so 406p is the run 456p. Its 5p earns one dora from the indicator
    // and one for being red.
    Hand hand{"22m", {"234m", "406p", "345s", "678s"}, {}, WaitType::Ryanmen};
    EXPECT_EQ(roleNames(scoring_test::readingOf(hand).roleList), "Pinfu Tanyao Dora Dora");  // red 5p counts twice

    // Riichi is the only change, and it brings the ura dora into play: the pair 22m and the run
    // 234m hold three 2m, hence three UraDora.
    hand.flags = Reach;
    EXPECT_EQ(roleNames(scoring_test::readingOf(hand).roleList),
              "Reach Pinfu Tanyao Dora Dora UraDora UraDora UraDora");
}

TEST_F(RoleTest, EveryTileOfAKanAndEveryMatchingIndicatorCounts) {
    Structs::PlayerData player;
    // The kan lies in the meld list and not among the concealed tiles, so its four 5m are found
    // only if the melds are counted as well. The 1p and 9p in hand match nothing yet.
    player.squealList = {{HandNotation::tiles("5555m"), kAnkan, Enums::Self}};
    player.piList = HandNotation::tiles("19p");
    setIndicators({3});  // 4m
    RoleManager::RoleList roles;
    RoleManager::checkDora(player, roles);
    EXPECT_EQ(roles.size(), 4u);

    // Two face-up indicators of 8p make every 9p worth two dora.
    setIndicators({25, 25});
    // The second indicator is meant to count as well, which goes with a rinshanCount of 1. The
    // hand has a single 9p, so two matching indicators give two dora.
    GameManager::getInstance()->rinshanCount = 1;
    // The check appends to the list it is given, so the four dora found before have to be removed
    // first.
    roles.clear();
    RoleManager::checkDora(player, roles);
    EXPECT_EQ(roleNames(roles), "Dora Dora");

    // Without riichi the ura-dora indicators are not read.
    setIndicators({}, {25});  // 8p: the 9p is ura dora
    roles.clear();
    RoleManager::checkUraDora(player, roles);
    EXPECT_TRUE(roles.empty());
    // The list is still empty from the call before, so the one UraDora must come from this change
    // alone.
    player.isReach = true;
    RoleManager::checkUraDora(player, roles);
    EXPECT_EQ(roleNames(roles), "UraDora");
}

TEST_F(RoleTest, AYakumanCarriesNoDora) {
    setIndicators({32});  // green dragon: red dragon is dora
    // Without the yakuman this hand would list riichi and three dora for its 777z; with it, both
    // disappear and DaiSangen stands alone.
    const Hand hand{"22m", {"234m", "555z", "666z", "777z"}, {}, WaitType::Shabo, Enums::Right, Reach};
    EXPECT_EQ(roleNames(scoring_test::readingOf(hand).roleList), "DaiSangen");
}

// --- Seven pairs and thirteen orphans ---------------------------------------------------

TEST_F(RoleTest, SpecialHandsHaveTheirOwnShortLists) {
    setIndicators({2});  // 3m: the 4m is dora
    // The whole hand is a single text, since these shapes have neither sets nor melds to write
    // separately.
    struct Case {
        const char* hand;
        unsigned flags;
        const char* roles;
        int han;
    };
    // These lists have their own order: MenzenTsumo comes before Reach and ChiToitsu at the end,
    // unlike in the readings above. The first row adds up as 1 + 1 + 2 dora for 44m + 2 = 6, and
    // the single-suit row as 2 dora + 6 + 2 = 10.
    const Case cases[] = {
        {"1144m55s77p22z66z99m", Tsumo | Reach, "MenzenTsumo Reach Dora Dora ChiToitsu", 6},
        // double riichi, ippatsu and red fives count as in any closed hand
        {"1199m55s77p22z66z05p", Reach | DoubleReach | Ippatsu, "DoubleReach Ippatsu Dora ChiToitsu", 6},
        {"11223344556677z", Tsumo, "MenzenTsumo TsuIso", 14},  // the list ends at TsuIso
        {"11223344556677z", Tsumo | FirstTurn, "Tenho TsuIso", 26},  // a yakuman list
        {"11224455779933m", 0, "Dora Dora ChinItsu ChiToitsu", 10},
        {"1199m112233z5566z", 0, "HonItsu Honroutou ChiToitsu", 7},
        {"226688m3355p7788s", 0, "Tanyao ChiToitsu", 3},
        {"1111m33m55s77p22z66z", 0, "", 0},  // four of a kind is not two pairs
        {"1133m55s77p22z66z9m9p", 0, "", 0},
        // thirteen orphans stands alone whatever the flags
        {"119m19s19p1234567z", Tsumo | Reach | FirstTurn, "KokushiMuso", 13},
        {"19m19s19p12345677z", 0, "KokushiMuso", 13},
        {"19m19s19p1234567z5m", 0, "", 0},
    };
    for (const auto& c : cases) {
        // A new player for each row, so that no flag or tile carries over from the row before.
        Structs::PlayerData player;
        player.isReach = c.flags & Reach;
        player.isDoubleReach = c.flags & DoubleReach;
        player.isIppatsu = c.flags & Ippatsu;
        player.isFirstTurn = c.flags & FirstTurn;
        player.piList = HandNotation::tiles(c.hand);
        // The counts and the player's tiles are made from the same text, so the two views of the
        // hand cannot disagree.
        const auto reading = RoleManager::getSpecialRoleData(HandNotation::counts(c.hand), c.flags & Tsumo, player);
        EXPECT_EQ(roleNames(reading.roleList), c.roles) << c.hand;
        EXPECT_EQ(reading.point, c.han) << c.hand;
        // These fields stay empty in rows without a yaku as well, so callers cannot use them to
        // tell whether a special hand was found.
        EXPECT_TRUE(reading.headList.empty() && reading.setList.empty() && reading.squealList.empty());
        EXPECT_EQ(reading.waitType, WaitType::None);
    }
}

TEST_F(RoleTest, ThirteenOrphansWithThePairOnAnyOrphan) {
    setIndicators({26});  // 9p: the 1p is dora, and it is not counted
    Structs::PlayerData player;
    player.isReach = true;
    // The numbers are the first and last tile of each suit, 0 and 8, 9 and 17, 18 and 26, followed
    // by the seven honours 27 to 33.
    for (const int pair : {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33}) {
        PiCounts counts = HandNotation::counts("19m19s19p1234567z");
        // The text gives one of each orphan, thirteen tiles; this adds the fourteenth and makes
        // the pair.
        ++counts[pair];
        EXPECT_EQ(roleNames(RoleManager::getSpecialRoleData(counts, true, player).roleList), "KokushiMuso") << pair;
    }
}

// --- Catalogue --------------------------------------------------------------------------

TEST(RoleDirection, CatalogueNamesAndHan) {
    // Being a set, it drops repeats, so its final size shows whether two roles share a name.
    std::set<std::string> names;
    std::set<int> openLosesHan;
    for (int value = 0; value < Enums::kRoleCount; ++value) {
        const auto role = static_cast<Role>(value);
        const Structs::RoleDirection closed(role, false);
        const Structs::RoleDirection open(role, true);
        EXPECT_FALSE(closed.name.empty()) << value;
        // The open flag may change the han but not the name.
        EXPECT_EQ(closed.name, open.name);
        // The constructor and the static lookup must agree, because callers may use either to
        // learn a role's value.
        EXPECT_EQ(closed.point, Structs::RoleDirection::hanOf(role, false));
        EXPECT_EQ(open.point, Structs::RoleDirection::hanOf(role, true));
        names.insert(closed.name);
        if (open.point != closed.point) openLosesHan.insert(value);
        // Roles from SuAnko onwards are the yakuman, so the numeric order of the enum matters: an
        // ordinary yaku added after SuAnko would fail here.
        if (value >= static_cast<int>(Role::SuAnko)) {
            EXPECT_EQ(closed.point, 13) << value;
        }
    }
    EXPECT_EQ(names.size(), 44u);
    // These are the only roles worth less in an open hand, given by enum number; Chanta, for one,
    // falls from 2 to 1. Renumbering the enum means updating this set.
    EXPECT_EQ(openLosesHan, (std::set<int>{18, 20, 21, 29, 30, 31}));

    struct Named {
        Role role;
        const char* name;
        int closed;
        int open;
    };
    // The loop above mostly compares the catalogue with itself, so these literal names and han
    // anchor it to fixed values.
    const Named samples[] = {
        {Role::Reach, "立直", 1, 1},
        {Role::MenzenTsumo, "門前清自摸和", 1, 1},
        {Role::YakuHaiHatsu, "役牌（發）", 1, 1},
        {Role::UraDora, "裏ドラ", 1, 1},
        {Role::DoubleReach, "ダブル立直", 2, 2},
        {Role::Chanta, "混全帯么九", 2, 1},
        {Role::RyanPeiko, "二盃口", 3, 3},
        {Role::ChinItsu, "清一色", 6, 5},
        {Role::Chiho, "地和", 13, 13},
    };
    for (const auto& s : samples) {
        EXPECT_EQ(Structs::RoleDirection(s.role, false).name, s.name);
        EXPECT_EQ(Structs::RoleDirection(s.role, false).point, s.closed);
        EXPECT_EQ(Structs::RoleDirection(s.role, true).point, s.open);
    }

    // 44 is one past the last role. The result must be an empty name and 0 han, so a number
    // outside the catalogue adds nothing to a score.
    const Structs::RoleDirection outside(static_cast<Role>(44), false);
    EXPECT_EQ(outside.name, "");
    EXPECT_EQ(outside.point, 0);
}

// Covers an empty list, a match in the last place, so the search cannot stop at the first entry,
// and a role that is absent.
TEST(FindRole, TestsMembership) {
    EXPECT_FALSE(RoleManager::findRole({}, Role::Pinfu));
    EXPECT_TRUE(RoleManager::findRole({Role::Pinfu, Role::Tanyao}, Role::Tanyao));
    EXPECT_FALSE(RoleManager::findRole({Role::Pinfu, Role::Tanyao}, Role::MenzenTsumo));
}

}  // namespace
