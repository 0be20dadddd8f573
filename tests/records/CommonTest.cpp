#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "records/Common.h"
#include "records/HandNotation.h"

namespace {

TEST(TileSet, HasFourCopiesOfEveryFaceAndThreeRedFives) {
    const auto tiles = Common::getAllPi();
    ASSERT_EQ(tiles.size(), 136u);
    int copies[kPiKinds] = {};
    for (const auto& pi : tiles) {
        // Used as an index without a check, which relies on the parser refusing orders outside 0
        // to 33.
        ++copies[pi.order];
        EXPECT_EQ(pi.type, Common::kPiTypeByOrder[pi.order]);
        EXPECT_EQ(pi.number, Common::kPiNumberByOrder[pi.order]);
    }
    for (int count : copies) EXPECT_EQ(count, 4);

    std::vector<int> redOrders;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i].isRed) continue;
        redOrders.push_back(tiles[i].order);
        // The red five is the first loaded copy of its face.
        const auto first = std::find_if(tiles.begin(), tiles.end(),
                                        [&](const auto& pi) { return pi.order == tiles[i].order; });
        EXPECT_EQ(first - tiles.begin(), static_cast<std::ptrdiff_t>(i));
    }
    // Sorted so that the order of faces in the catalogue doesn't matter. The fives are the fifth
    // tile of each suit: 0+4, 9+4 and 18+4.
    std::sort(redOrders.begin(), redOrders.end());
    EXPECT_EQ(redOrders, (std::vector<int>{4, 13, 22}));
}

// A broken catalogue is refused with a message naming the fault; no partial set.
struct BrokenCatalogue {
    std::string text;
    // A fragment to be found in the error, not the full text, so a message may carry more detail
    // around it.
    const char* message;
};

/// n arrays or objects nested in one another.
std::string nested(int n, bool objects) {
    // With n = 2 and objects this gives {"a":{"a":0}}: n openings, a 0 at the centre, and n
    // closings to match.
    std::string text;
    for (int i = 0; i < n; ++i) text += objects ? "{\"a\":" : "[";
    return text + "0" + std::string(static_cast<size_t>(n), objects ? '}' : ']');
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BrokenCatalogue.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCatalogue& c, std::ostream* os) { *os << c.message; }

class BrokenCatalogueTest : public ::testing::TestWithParam<BrokenCatalogue> {};

TEST_P(BrokenCatalogueTest, IsRefusedWithItsFault) {
    std::string error;
    EXPECT_TRUE(Common::parseAllPi(GetParam().text, &error).empty());
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// The face count is tested before the faces themselves, so rows about a single face carry 34
// entries, most of them a bare 1. Faces are read in order: a fault in face 0 is reported before
// the first 1 is reached, and with a good face 0 that 1 becomes the fault of face 1. In the
// nested(64, true) row the outer object adds a level, which makes 65, one above the limit. 1e999
// is valid JSON but exceeds the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenCatalogueTest,
    ::testing::Values(BrokenCatalogue{"{\"data\": [", "not valid JSON"},
                      BrokenCatalogue{"[1, 2]", "top level is not an object"},
                      BrokenCatalogue{"{\"faces\": []}", "\"data\" is missing"},
                      BrokenCatalogue{"{\"data\": {}}", "not an array"},
                      BrokenCatalogue{"{\"data\": [{\"type\": 0, \"number\": 1, \"order\": 0}]}", "lists 1 faces"},
                      BrokenCatalogue{"{\"data\": [" /* 34 entries, the first without "order" */
                                      "{\"type\": 0, \"number\": 1}"
                                      ",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}",
                                      "face 0 has no \"order\""},
                      BrokenCatalogue{"{\"data\": [{\"type\": \"0\", \"number\": 1, \"order\": 0}"
                                      ",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}",
                                      "\"type\" is not a number"},
                      BrokenCatalogue{"{\"data\": [{\"type\": 0, \"number\": 1, \"order\": 0}"
                                      ",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}",
                                      "face 1 is not an object"},
                      // Too deep to read safely, however it nests; a number beyond a double.
                      BrokenCatalogue{"{\"data\": [], \"x\": " + nested(64, true) + "}", "nested deeper than 64 levels"},
                      BrokenCatalogue{nested(100000, true), "nested deeper than 64 levels"},
                      BrokenCatalogue{nested(100000, false), "nested deeper than 64 levels"},
                      BrokenCatalogue{"{\"data\": [{\"type\": 1e999, \"number\": 1, \"order\": 0}"
                                      ",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}",
                                      "face 0: \"type\" is out of range"},
                      BrokenCatalogue{"{\"data\": []} trailing", "not valid JSON: text after the JSON value"}));

TEST(TileSet, RefusesOrdersOutOfRangeRepeatedOrMismatched) {
    auto catalogue = [](const std::string& firstFace, const std::string& secondFace) {
        std::string text = "{\"data\": [" + firstFace + "," + secondFace;
        for (int order = 2; order < 34; ++order) {
            text += ",{\"type\":" + std::to_string(Common::kPiTypeByOrder[order]) +
                    ",\"number\":" + std::to_string(Common::kPiNumberByOrder[order]) +
                    ",\"order\":" + std::to_string(order) + "}";
        }
        return text + "]}";
    };
    const std::string one = "{\"type\":0,\"number\":1,\"order\":0}";
    const std::string two = "{\"type\":0,\"number\":2,\"order\":1}";
    std::string error;
    EXPECT_EQ(Common::parseAllPi(catalogue(one, two), &error).size(), 136u) << error;
    EXPECT_TRUE(Common::parseAllPi(catalogue(one, "{\"type\":0,\"number\":2,\"order\":99}"), &error).empty());
    EXPECT_NE(error.find("order 99 is not 0..33"), std::string::npos);
    EXPECT_TRUE(Common::parseAllPi(catalogue(one, one), &error).empty());
    EXPECT_NE(error.find("listed twice"), std::string::npos);
    EXPECT_TRUE(Common::parseAllPi(catalogue(one, "{\"type\":1,\"number\":2,\"order\":1}"), &error).empty());
    EXPECT_NE(error.find("do not match order 1"), std::string::npos);
}

#if GTEST_HAS_DEATH_TEST  // a browser's WebAssembly cannot start the fresh process
TEST(TileSetDeathTest, MissingCatalogueStopsTheProgram) {
    // The catalogue is loaded once per process, so the check runs in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* previous = std::getenv("MAHJONG_RESOURCES");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("MAHJONG_RESOURCES", "/nonexistent-resources", 1);
    EXPECT_EXIT(Common::getAllPi(), ::testing::ExitedWithCode(EXIT_FAILURE),
                "cannot load the tile catalogue pi.json: not found");
    if (previous != nullptr) {
        setenv("MAHJONG_RESOURCES", saved.c_str(), 1);
    } else {
        unsetenv("MAHJONG_RESOURCES");
    }
}
#endif

TEST(TilePredicates, MatchTheirDefinitionForEveryOrder) {
    for (int order = 0; order < kPiKinds; ++order) {
        const bool honour = order >= 27;
        // Within a suit, remainder 0 is the one and 8 the nine, so 17 is a terminal. Honours must
        // be excluded first: 27 also leaves remainder 0.
        const bool terminal = !honour && (order % 9 == 0 || order % 9 == 8);
        EXPECT_EQ(Common::isJihai(order), honour) << order;
        EXPECT_EQ(Common::isRotohai(order), terminal) << order;
        EXPECT_EQ(Common::isYaochu(order), honour || terminal) << order;
    }
    // The terminals spelled out, since the rule above restates the code.
    for (int order : {0, 8, 9, 17, 18, 26}) EXPECT_TRUE(Common::isRotohai(order));
    for (int order : {1, 7, 10, 16, 19, 25, 27, 33}) EXPECT_FALSE(Common::isRotohai(order));
}

TEST(CommonHelpers, NamesAndSmallArrays) {
    EXPECT_EQ(Common::getTypeString(0), "wz");
    EXPECT_EQ(Common::getTypeString(4), "sg");
    // Values outside the known range, below or above, give an empty string rather than an error.
    EXPECT_EQ(Common::getTypeString(5), "");
    EXPECT_EQ(Common::getTypeString(-1), "");
    EXPECT_EQ(Common::getPlayerName(Enums::Self), "あなた");
    EXPECT_EQ(Common::getPlayerName(Enums::Left), "上家");
    EXPECT_EQ(Common::getPlayerName(static_cast<Enums::PlayerPosition>(4)), "");
    EXPECT_EQ(Common::getStageString(Enums::StageType::East), "東");
    EXPECT_EQ(Common::getStageString(Enums::StageType::South), "南");
    EXPECT_TRUE(Common::isMulti({5, 5, 5}));
    EXPECT_FALSE(Common::isMulti({5, 6, 7}));

    int src[3] = {1, 0, 2};
    // The nines mark slots that must stay untouched: a length of 0 copies nothing, and a length of
    // 2 leaves the third slot alone.
    int dst[3] = {9, 9, 9};
    Common::copyIntArray(dst, src, 0);
    EXPECT_EQ(dst[0], 9);
    Common::copyIntArray(dst, src, 2);
    EXPECT_EQ(dst[1], 0);
    EXPECT_EQ(dst[2], 9);
    EXPECT_FALSE(Common::isEmptyIntArray(src, 3));
    // A negative entry counts as empty too; it takes a value above zero to make an array
    // non-empty.
    int zeros[2] = {0, -1};
    EXPECT_TRUE(Common::isEmptyIntArray(zeros, 2));
}

TEST(CommonHelpers, GroupsDigitsWithCommas) {
    // The sign must not count as a digit, or -100 would become "-,100". INT32_MIN is here because
    // its positive value doesn't fit in an int, so plain negation would overflow.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},          {100, "100"},       {999, "999"},           {1000, "1,000"},
        {25000, "25,000"}, {1234567, "1,234,567"}, {-100, "-100"},     {-300, "-300"},
        {-1200, "-1,200"}, {-25000, "-25,000"}, {INT32_MIN, "-2,147,483,648"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Common::getIntForStringWithComma(value), text) << value;
}

TEST(CommonHelpers, AddUniqueValueDropsCoveredWaits) {
    using Enums::WaitType;
    std::vector<Structs::TenpiData> list;
    Common::addUniqueValue(list, {WaitType::Ryanmen, {0, 3}, {8}});
    Common::addUniqueValue(list, {WaitType::Ryanmen, {3, 0}, {8}});  // same wait, other order: covered
    Common::addUniqueValue(list, {WaitType::Ryanmen, {3}, {}});       // subsets: covered
    EXPECT_EQ(list.size(), 1u);
    // Tile 3 is already among the waits of the first entry, but coverage applies within one wait
    // type only, so this one is kept.
    Common::addUniqueValue(list, {WaitType::Kanchan, {3}, {8}});  // another shape
    Common::addUniqueValue(list, {WaitType::Ryanmen, {0, 3, 6}, {8}});  // an extra wait tile
    ASSERT_EQ(list.size(), 3u);
    // The wider wait is appended as a new entry; the narrower {0, 3} stays in the list and is
    // neither merged nor replaced.
    EXPECT_EQ(list[2].waitPiList, (std::vector<int>{0, 3, 6}));
}

TEST(Tiles, SortByOrderAloneWithFivesBetweenFoursAndSixes) {
    // 0m is the red five and has the same order as 5m. The two tie, and std::sort doesn't promise
    // which comes first, so only their order is checked.
    auto hand = HandNotation::tiles("6m5m0m4m");
    std::sort(hand.begin(), hand.end());
    EXPECT_EQ(hand.front().order, 3);
    EXPECT_EQ(hand[1].order, 4);
    EXPECT_EQ(hand[2].order, 4);
    EXPECT_EQ(hand.back().order, 5);
}

TEST(HandNotation, ParsesAndNamesTiles) {
    std::string error;
    const auto tiles = HandNotation::parse("123m406p1z7z", &error);
    ASSERT_TRUE(tiles) << error;
    ASSERT_EQ(tiles->size(), 8u);
    // The p suit starts at 18, so 4p is 21 and the red five, written 0p, is 22 like a plain one.
    EXPECT_EQ((*tiles)[3].order, 21);
    EXPECT_EQ((*tiles)[4].order, 22);
    EXPECT_TRUE((*tiles)[4].isRed);
    EXPECT_EQ((*tiles)[7].order, 33);
    EXPECT_EQ((*tiles)[7].type, 4);
    // The number restarts within each honour type, so 7z has number 3 and not the 7 of its
    // notation.
    EXPECT_EQ((*tiles)[7].number, 3);
    EXPECT_EQ(HandNotation::names(*tiles), "1m2m3m4p0p6p1z7z");
    // In turn: digits without a suit, a suit without digits, an honour above 7, a red honour, an
    // unknown suit, and a space inside.
    for (const char* bad : {"12", "m", "8z", "0z", "1x", "1 m"}) {
        EXPECT_FALSE(HandNotation::parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
