#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/PiCheckUtil.h"
#include "records/Common.h"
#include "records/HandNotation.h"

namespace {

using Structs::TenpiData;

std::string waitName(Enums::WaitType type) {
    switch (type) {
        case Enums::WaitType::None: return "None";
        case Enums::WaitType::Ryanmen: return "Ryanmen";
        case Enums::WaitType::Kanchan: return "Kanchan";
        case Enums::WaitType::Penchan: return "Penchan";
        case Enums::WaitType::Shabo: return "Shabo";
        case Enums::WaitType::Tanki: return "Tanki";
    }
    return "?";
}

std::string orderNames(const std::vector<int>& orders) {
    std::string text;
    for (int order : orders) text += HandNotation::nameOfOrder(order);
    return text;
}

/// "Ryanmen 1m4m/9m Shabo 5p/3p": each wait as type, wait tiles and throw tiles, in list order.
std::string describe(const std::vector<TenpiData>& waits) {
    std::string text;
    for (const auto& wait : waits) {
        if (!text.empty()) text += ' ';
        text += waitName(wait.waitType) + ' ' + orderNames(wait.waitPiList) + '/' + orderNames(wait.throwPiList);
    }
    return text;
}

std::vector<int> orders(const std::string& text) {
    std::string error;
    return *HandNotation::parseOrders(text, &error);
}

TEST(IsWait, RemaindersGiveTheirWaitsInOrderWithoutCoveredRepeats) {
    struct Case {
        const char* remainder;
        const char* waits;  // "" for no wait
    };
    const Case cases[] = {
        // two-sided: seen again from 3m ([4m, 1m], [9m]) it is covered and dropped
        {"239m", "Ryanmen 1m4m/9m"},
        // edge: 2s does not make a two-sided wait with 1s
        {"12s7p", "Penchan 3s/7p"},
        {"89m", "Penchan 7m/"},
        // a doubled shape tile is the one to throw
        {"899m", "Shabo 9m/8m Penchan 7m/9m"},
        {"355p", "Kanchan 4p/5p Shabo 5p/3p"},
        // 5p meets 3p first, which repeats the 4p wait
        {"357p", "Kanchan 4p/7p Kanchan 6p/3p"},
        {"46m", "Kanchan 5m/"},
        {"115z", "Shabo 1z/5z"},
        // adjacent orders across a suit border or among honours are no shape
        {"9m1s", ""},
        {"9s1p", ""},
        {"12z", ""},
        {"19m5z", ""},
    };
    for (const auto& c : cases) {
        std::vector<TenpiData> waits;
        const bool found = PiCheckUtil::isWait(orders(c.remainder), waits);
        EXPECT_EQ(describe(waits), c.waits) << c.remainder;
        EXPECT_EQ(found, !waits.empty()) << c.remainder;
    }
}

TEST(IsWait, KeepsWaitsAlreadyInTheList) {
    std::vector<TenpiData> waits{{Enums::WaitType::Ryanmen, {0, 3}, {8, 17}}};
    EXPECT_TRUE(PiCheckUtil::isWait(orders("239m"), waits));  // covered by the entry already there
    EXPECT_EQ(describe(waits), "Ryanmen 1m4m/9m9s");
}

// --- The shapes against a plain reading of the rules ---------------------------------

/// The wait shapes written the plain way: every throw list and entry built as a vector
/// and handed to addUniqueValue, which drops it when covered.
namespace plain {

int count(const std::vector<int>& tiles, int order) {
    return static_cast<int>(std::count(tiles.begin(), tiles.end(), order));
}

std::vector<int> throwList(const std::vector<int>& tiles, int a, int b) {
    if (a != b && count(tiles, a) == 2) return {a};
    if (a != b && count(tiles, b) == 2) return {b};
    std::vector<int> rest;
    for (int t : tiles) {
        if (t != a && t != b) rest.push_back(t);
    }
    return rest;
}

void add(std::vector<TenpiData>& tenpi, Enums::WaitType type, std::vector<int> wait, std::vector<int> throws) {
    Common::addUniqueValue(tenpi, TenpiData{type, wait, throws});
}

bool isWait(const std::vector<int>& tiles, std::vector<TenpiData>& tenpi) {
    using Enums::WaitType;
    const auto has = [&](int order) { return count(tiles, order) > 0; };
    bool found = false;
    for (int v : tiles) {
        const int face = v % 9 + 1;
        const bool honour = v > 26;
        if (count(tiles, v) == 2) {
            add(tenpi, WaitType::Shabo, {v}, throwList(tiles, v, v));
            found = true;
        }
        if (!honour && face == 9 && has(v - 1)) {
            add(tenpi, WaitType::Penchan, {v - 2}, throwList(tiles, v, v - 1));
            found = true;
        } else if (!honour && face == 1 && has(v + 1)) {
            add(tenpi, WaitType::Penchan, {v + 2}, throwList(tiles, v, v + 1));
            found = true;
        }
        if (!honour && face != 1 && face != 9) {
            for (int l : tiles) {
                if ((face == 2 && l == v - 1) || (face == 8 && l == v + 1)) break;
                if (l == v + 1 || l == v - 1) {
                    add(tenpi, WaitType::Ryanmen, l == v + 1 ? std::vector<int>{v - 1, v + 2} : std::vector<int>{v + 1, v - 2},
                        throwList(tiles, v, l));
                    found = true;
                    break;
                }
            }
        }
        if (!honour) {
            for (int l : tiles) {
                const bool low = face >= 8 && l == v - 2;
                const bool middleUp = face >= 3 && face <= 7 && l == v + 2;
                const bool middleDown = face >= 3 && face <= 7 && l == v - 2;
                const bool high = face <= 2 && l == v + 2;
                if (!(low || middleUp || middleDown || high)) continue;
                add(tenpi, WaitType::Kanchan, {low || middleDown ? v - 1 : v + 1}, throwList(tiles, v, l));
                found = true;
                break;
            }
        }
    }
    return found;
}

}  // namespace plain

/// Every ascending remainder of one to three tiles from the given orders.
std::vector<std::vector<int>> remainders(const std::vector<int>& pool) {
    std::vector<std::vector<int>> all;
    for (size_t i = 0; i < pool.size(); ++i) {
        all.push_back({pool[i]});
        for (size_t j = i; j < pool.size(); ++j) {
            all.push_back({pool[i], pool[j]});
            for (size_t k = j; k < pool.size(); ++k) all.push_back({pool[i], pool[j], pool[k]});
        }
    }
    return all;
}

TEST(IsWait, AgreesWithThePlainShapesOnEveryRemainder) {
    // One suit whole (every face, so every edge and middle shape), a few tiles of the
    // next suit and of the honours for shapes that must not cross a suit.
    const std::vector<int> pool = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 26, 27, 31, 33};
    // Lists already holding waits, so that covered entries are dropped the same way.
    const std::vector<std::vector<TenpiData>> starts = {
        {},
        {{Enums::WaitType::Ryanmen, {0, 3}, {8}}, {Enums::WaitType::Shabo, {5}, {}}},
        {{Enums::WaitType::Kanchan, {4, 6}, {3, 5, 7}}, {Enums::WaitType::Penchan, {2}, {0, 1, 9}}},
    };
    for (const auto& tiles : remainders(pool)) {
        for (const auto& start : starts) {
            std::vector<TenpiData> fast = start;
            std::vector<TenpiData> expected = start;
            const bool found = PiCheckUtil::isWait(tiles, fast);
            ASSERT_EQ(found, plain::isWait(tiles, expected)) << orderNames(tiles);
            ASSERT_EQ(describe(fast), describe(expected)) << orderNames(tiles);
        }
    }
}

TEST(GetThrowPiList, ThrowsTheDoubledShapeTileOrEverythingOutsideTheShape) {
    struct Case {
        const char* tiles;
        const char* a;
        const char* b;
        const char* throws;
    };
    const Case cases[] = {
        {"122m", "1m", "2m", "2m"},
        {"112m", "1m", "2m", "1m"},
        {"128m", "1m", "2m", "8m"},
        {"557p", "5p", "5p", "7p"},  // a pair's own shape: the rest
        {"55p", "5p", "5p", ""},
        {"35p", "3p", "5p", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orderNames(PiCheckUtil::getThrowPiList(orders(c.tiles), orders(c.a)[0], orders(c.b)[0])), c.throws)
            << c.tiles << " " << c.a << c.b;
    }
}

TEST(SpecialWaits, ThirteenOrphansAndSevenPairs) {
    struct Case {
        const char* hand;  // 14 tiles
        const char* waits;
    };
    const Case cases[] = {
        // every orphan present and one stray tile: the thirteen-sided wait
        {"19m19s19p1234567z5m", "None 1m9m1s9s1p9p1z2z3z4z5z6z7z/5m"},
        {"19m199s19p1234z67z5m", "None 5z/5m"},
        {"119m199s19p1234z67z", "None 5z/1m9s"},  // two pairs: either gives one up
        {"19m19s19p1234z677z5m", "None 5z/5m"},
        {"19m19s19p1234z6z777z", "None 5z/7z"},   // a triplet gives one up
        // seven pairs
        {"1144m55s77p22z66z39m", "Tanki 3m/9m Tanki 9m/3m"},
        {"1133m55s77p22z666z9m", "Tanki 9m/6z"},
        {"1133m55s777p666z", ""},                 // two triplets
        {"113333m5555s77p22z", ""},               // a wait on a fifth tile is no wait
        {"123456m789s1122z3p", ""},
    };
    for (const auto& c : cases) {
        std::vector<TenpiData> waits;
        const bool found = PiCheckUtil::isWaitSpecialRole(HandNotation::counts(c.hand), waits);
        EXPECT_EQ(describe(waits), c.waits) << c.hand;
        EXPECT_EQ(found, !waits.empty()) << c.hand;
    }
}

TEST(SpecialWaits, AppendWithoutTheCoverTest) {
    const PiCounts counts = HandNotation::counts("1144m55s77p22z66z39m");
    std::vector<TenpiData> waits;
    PiCheckUtil::isWaitChitoitsu(counts, waits);
    PiCheckUtil::isWaitChitoitsu(counts, waits);
    EXPECT_EQ(waits.size(), 4u);
}

}  // namespace
