// Yaku detection: the catalogue of names and han, the ordinary checks of a reading, the
// yakuman, seven pairs and thirteen orphans, and the dora count.
//
// No check depends on the order of the reading's sets: three colours, the straight and
// identical runs are found wherever their sets stand. A reading holds a set for every
// meld; checks that must tell them apart (concealed triplets, closed-hand yaku, fu) read
// the melds, and the triplet a discard completed (ronTriplet) counts as open.
#include "scoring/RoleManager.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "records/Common.h"
#include "table_state/GameManager.h"

namespace {

using Enums::Role;
using RoleList = RoleManager::RoleList;
using Structs::CombinationData;

struct RoleEntry {
    const char* roman;  ///< the enumerator's name, used by the tools and the tests
    const char* name;   ///< the display name
    int closed;
    int open;
};

/// The catalogue, indexed by Role.
constexpr RoleEntry kRoles[Enums::kRoleCount] = {
    {"Reach", "立直", 1, 1},
    {"Ippatsu", "一発", 1, 1},
    {"MenzenTsumo", "門前清自摸和", 1, 1},
    {"Pinfu", "平和", 1, 1},
    {"Tanyao", "断么九", 1, 1},
    {"IPeiko", "一盃口", 1, 1},
    {"YakuHaiHaku", "役牌（白）", 1, 1},
    {"YakuHaiHatsu", "役牌（發）", 1, 1},
    {"YakuHaiTyun", "役牌（中）", 1, 1},
    {"JikazeHai", "自風牌", 1, 1},
    {"BakazeHai", "場風牌", 1, 1},
    {"RinshanKaihou", "嶺上開花", 1, 1},
    {"Chankan", "槍槓", 1, 1},
    {"Haitei", "海底摸月", 1, 1},
    {"Houtei", "河底撈魚", 1, 1},
    {"Dora", "ドラ", 1, 1},
    {"UraDora", "裏ドラ", 1, 1},
    {"DoubleReach", "ダブル立直", 2, 2},
    {"Chanta", "混全帯么九", 2, 1},
    {"Honroutou", "混老頭", 2, 2},
    {"SanshokuDojun", "三色同順", 2, 1},
    {"IkkiThukan", "一気通貫", 2, 1},
    {"ToiToiHo", "対々和", 2, 2},
    {"SanshokuDoko", "三色同刻", 2, 2},
    {"SanAnko", "三暗刻", 2, 2},
    {"SanKantsu", "三槓子", 2, 2},
    {"ShoSangen", "小三元", 2, 2},
    {"ChiToitsu", "七対子", 2, 2},
    {"RyanPeiko", "二盃口", 3, 3},
    {"JunChan", "純全帯么九", 3, 2},
    {"HonItsu", "混一色", 3, 2},
    {"ChinItsu", "清一色", 6, 5},
    {"SuAnko", "四暗刻", 13, 13},
    {"DaiSangen", "大三元", 13, 13},
    {"TsuIso", "字一色", 13, 13},
    {"ShoSushi", "小四喜", 13, 13},
    {"DaiSushi", "大四喜", 13, 13},
    {"RyuIso", "緑一色", 13, 13},
    {"ChurenPoto", "九蓮宝燈", 13, 13},
    {"ChinRoto", "清老頭", 13, 13},
    {"SuKantsu", "四槓子", 13, 13},
    {"KokushiMuso", "国士無双", 13, 13},
    {"Tenho", "天和", 13, 13},
    {"Chiho", "地和", 13, 13},
};

constexpr bool inCatalogue(Role role) {
    return static_cast<int>(role) >= 0 && static_cast<int>(role) < Enums::kRoleCount;
}

constexpr bool isDragon(int order) { return order >= kWhite && order <= kRed; }
constexpr bool isWind(int order) { return order >= kEast && order <= kNorth; }
constexpr bool isGreen(int order) {
    return std::find(std::begin(kGreenTiles), std::end(kGreenTiles), order) != std::end(kGreenTiles);
}
constexpr int suitOf(int order) { return order / 9; }

inline bool isTriplet(const std::vector<int>& set) { return set[0] == set[1] && set[1] == set[2]; }

/// The pair's tile, or -1 for a reading without one (a malformed record).
inline int pairOf(const CombinationData& c) { return c.headList.empty() ? -1 : c.headList[0]; }

/// A triplet of the reading that counts as concealed: no pon, open or added kan of its
/// face, and not the triplet a discard completed.
inline bool isConcealedTriplet(const CombinationData& c, const std::vector<int>& set) {
    return Common::isAnko(set, c.squealList) && set[0] != c.ronTriplet;
}

/// The most sets a reading holds that the checks look at (a well-formed one has four).
constexpr int kMaxSets = 8;

/// The first tiles of the reading's triplets (or runs), in reading order, into out (room
/// for kMaxSets); returns how many.
inline int firstTilesOf(const CombinationData& c, bool triplets, int* out) {
    int n = 0;
    for (const auto& set : c.setList) {
        if (isTriplet(set) == triplets && n < kMaxSets) out[n++] = set[0];
    }
    return n;
}

/// One bit per suit order (below kEast) at which a triplet (or a run) of the reading starts.
inline std::uint32_t suitStartsOf(const CombinationData& c, bool triplets) {
    std::uint32_t held = 0;
    for (const auto& set : c.setList) {
        if (isTriplet(set) == triplets && set[0] < kEast) held |= 1u << set[0];
    }
    return held;
}
/// The nine orders of one suit.
constexpr std::uint32_t kSuitMask = (1u << kSuitSize) - 1;

template <typename Predicate>
bool allSets(const CombinationData& c, Predicate predicate) {
    return std::all_of(c.setList.begin(), c.setList.end(), predicate);
}

template <typename Predicate>
bool anyTile(const std::vector<int>& set, Predicate predicate) {
    return std::any_of(set.begin(), set.end(), predicate);
}

constexpr auto kYaochu = [](int order) { return Common::isYaochu(order); };
constexpr auto kTerminal = [](int order) { return Common::isRotohai(order); };

template <typename Predicate>
int countSets(const CombinationData& c, Predicate predicate) {
    return static_cast<int>(std::count_if(c.setList.begin(), c.setList.end(), predicate));
}

/// Appends role count times.
void appendTimes(RoleList& roles, Role role, int count) {
    for (int i = 0; i < count; ++i) roles.push_back(role);
}

/// Appends role once for every indicator match of every tile. Equal tiles stand next to
/// each other in a hand and a meld, so the last answer is reused for a repeat.
template <typename Count>
void appendPerTile(RoleList& roles, Role role, const Structs::PlayerData& player, Count count) {
    int lastOrder = -1;
    int lastCount = 0;
    const auto add = [&](const Structs::PiData& pi) {
        if (pi.order != lastOrder) {
            lastOrder = pi.order;
            lastCount = count(pi.order);
        }
        appendTimes(roles, role, lastCount);
    };
    for (const auto& pi : player.piList) add(pi);
    for (const auto& meld : player.squealList) {
        for (const auto& pi : meld.piList) add(pi);
    }
}

}  // namespace

// --- Catalogue ----------------------------------------------------------------------

namespace Structs {

RoleDirection::RoleDirection(Enums::Role role, bool isOpen)
    : name(inCatalogue(role) ? kRoles[static_cast<int>(role)].name : ""), point(hanOf(role, isOpen)) {}

const char* RoleDirection::romanOf(Enums::Role role) {
    return inCatalogue(role) ? kRoles[static_cast<int>(role)].roman : "";
}

int RoleDirection::hanOf(Enums::Role role, bool isOpen) {
    if (!inCatalogue(role)) return 0;
    const RoleEntry& entry = kRoles[static_cast<int>(role)];
    return isOpen ? entry.open : entry.closed;
}

}  // namespace Structs

bool RoleManager::findRole(const RoleList& roles, Role role) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

bool Common::isAnko(const std::vector<int>& set, const std::vector<Structs::SquealData>& melds) {
    if (set.size() < 3 || !isTriplet(set)) return false;
    return std::none_of(melds.begin(), melds.end(), [&](const Structs::SquealData& meld) {
        const bool shown = meld.squealType == Structs::SquealType::Pon ||
                           meld.squealType == Structs::SquealType::Minkan ||
                           meld.squealType == Structs::SquealType::Chakan;
        return shown && !meld.piList.empty() && meld.piList[0].order == set[0];
    });
}

// --- A reading and its yaku -----------------------------------------------------------

int RoleManager::getRonTriplet(const CombinationData& c, bool isTsumo, const Structs::PlayerData& player) {
    if (isTsumo || player.piList.empty()) return -1;
    const int won = player.piList.back().order;
    // The discard completes the pair, or a concealed run, when the reading has one: the
    // reading that favours the player.
    if (pairOf(c) == won) return -1;
    int runs = 0;
    for (const auto& set : c.setList) {
        if (!isTriplet(set) && set[0] <= won && won <= set[2]) ++runs;
    }
    for (const auto& meld : c.squealList) {
        if (meld.squealType != Structs::SquealType::Ti || meld.piList.size() < 3) continue;
        const int low = std::min({meld.piList[0].order, meld.piList[1].order, meld.piList[2].order});
        if (low <= won && won <= low + 2) --runs;  // a chi's run is not the hand's to complete
    }
    if (runs > 0) return -1;
    for (const auto& set : c.setList) {
        if (isTriplet(set) && set[0] == won && Common::isAnko(set, c.squealList)) return won;
    }
    return -1;
}

namespace {
/// The dora entries that end a non-yakuman role list: dora, red fives, and ura dora after
/// riichi, one entry per indicator match of every tile the seat holds or has melded.
void countDora(const Structs::PlayerData& player, RoleList& roles) {
    RoleManager::checkDora(player, roles);
    RoleManager::checkAkaDora(player, roles);
    if (player.isReach) RoleManager::checkUraDora(player, roles);
}

/// getRole's checks, appending to roles; with dora, the seat's dora are counted once there.
void appendRoles(const CombinationData& c, bool isTsumo, const Structs::PlayerData& player, RoleList& roles,
                 RoleManager::DoraMemo* dora = nullptr);
/// getData into c, reusing its lists' storage.
void packData(CombinationData& c, const std::vector<int>& head, const std::vector<int>& runs,
              const std::vector<int>& triplets, Enums::WaitType waitType,
              const std::vector<Structs::SquealData>& melds, bool isTsumo, const Structs::PlayerData& player,
              RoleManager::DoraMemo* dora);
}  // namespace

CombinationData RoleManager::getData(const std::vector<int>& head, const std::vector<int>& runs,
                                     const std::vector<int>& triplets, Enums::WaitType waitType,
                                     const std::vector<Structs::SquealData>& melds, bool isTsumo,
                                     const Structs::PlayerData& player) {
    CombinationData c;
    fillData(c, head, runs, triplets, waitType, melds, isTsumo, player);
    return c;
}

void RoleManager::fillData(CombinationData& c, const std::vector<int>& head, const std::vector<int>& runs,
                           const std::vector<int>& triplets, Enums::WaitType waitType,
                           const std::vector<Structs::SquealData>& melds, bool isTsumo,
                           const Structs::PlayerData& player) {
    packData(c, head, runs, triplets, waitType, melds, isTsumo, player, nullptr);
}

void RoleManager::fillData(CombinationData& c, const std::vector<int>& head, const std::vector<int>& runs,
                           const std::vector<int>& triplets, Enums::WaitType waitType,
                           const std::vector<Structs::SquealData>& melds, bool isTsumo,
                           const Structs::PlayerData& player, DoraMemo& memo) {
    packData(c, head, runs, triplets, waitType, melds, isTsumo, player, &memo);
}

namespace {

void packData(CombinationData& c, const std::vector<int>& head, const std::vector<int>& runs,
              const std::vector<int>& triplets, Enums::WaitType waitType,
              const std::vector<Structs::SquealData>& melds, bool isTsumo, const Structs::PlayerData& player,
              RoleManager::DoraMemo* dora) {
    c.headList.assign(head.begin(), head.end());
    // assign() on the kept inner lists reuses their storage.
    c.setList.resize(runs.size() / 3 + triplets.size() / 3);
    size_t set = 0;
    for (size_t i = 0; i + 2 < runs.size(); i += 3) c.setList[set++].assign({runs[i], runs[i + 1], runs[i + 2]});
    for (size_t i = 0; i + 2 < triplets.size(); i += 3) {
        c.setList[set++].assign({triplets[i], triplets[i + 1], triplets[i + 2]});
    }
    c.squealList = melds;
    c.waitType = waitType;
    // On a ron, the triplet the discard completes counts as open: the pair-to-triplet
    // place of the winning tile; with no place given, the triplet it can complete alone.
    if (waitType == Enums::WaitType::None) {
        c.ronTriplet = RoleManager::getRonTriplet(c, isTsumo, player);
    } else {
        c.ronTriplet = !isTsumo && waitType == Enums::WaitType::Shabo && !player.piList.empty()
                           ? player.piList.back().order
                           : -1;
    }
    // No check reads the record's own role list, so it can be filled in place.
    c.roleList.clear();
    appendRoles(c, isTsumo, player, c.roleList, dora);
    const bool isOpen = !Common::isClosedHand(c.squealList);
    c.point = 0;
    for (const Role role : c.roleList) c.point += Structs::RoleDirection::hanOf(role, isOpen);
}

}  // namespace

RoleList RoleManager::getRole(const CombinationData& c, bool isTsumo, const Structs::PlayerData& player) {
    RoleList roles;
    roles.reserve(12);
    appendRoles(c, isTsumo, player, roles);
    return roles;
}

namespace {

void appendRoles(const CombinationData& c, bool isTsumo, const Structs::PlayerData& player, RoleList& roles,
                 RoleManager::DoraMemo* dora) {
    using M = RoleManager;
    // A yakuman hand carries its yakuman alone: no riichi, no dora.
    if (M::checkYakuman(c, roles, player, isTsumo)) return;

    if (player.isReach) {
        roles.push_back(player.isDoubleReach ? Role::DoubleReach : Role::Reach);
        if (player.isIppatsu) roles.push_back(Role::Ippatsu);
    }
    M::checkJikaze(c, roles, player);
    M::checkBakaze(c, roles, player);
    // Concealed kans keep a hand closed.
    if (Common::isClosedHand(c.squealList)) {
        if (isTsumo) roles.push_back(Role::MenzenTsumo);
        M::checkPinfu(c, roles, player);
        M::checkIPeikoAndRyanPeko(c, roles);
    }
    M::checkTanyao(c, roles);
    M::checkYakuHai(c, roles);
    M::checkHaiteiAndHoutei(roles, isTsumo);
    M::checkHonroutou(c, roles);
    M::checkJunChan(c, roles);
    M::checkChanta(c, roles);
    M::checkSanshoku(c, roles, true);
    M::checkSanshoku(c, roles, false);
    M::checkIkkiThukan(c, roles);
    M::checkToiToiHo(c, roles);
    M::checkSanAnko(c, roles);
    M::checkSanKantsu(c, roles);
    M::checkShoSangen(c, roles);
    M::checkChinItsu(c, roles);
    M::checkHonItsu(c, roles);
    if (dora == nullptr) {
        countDora(player, roles);
        return;
    }
    if (!dora->counted) {
        dora->roles.clear();
        countDora(player, dora->roles);
        dora->counted = true;
    }
    roles.insert(roles.end(), dora->roles.begin(), dora->roles.end());
}

}  // namespace

// --- Ordinary checks --------------------------------------------------------------------

void RoleManager::checkJikaze(const CombinationData& c, RoleList& roles, const Structs::PlayerData& player) {
    const int wind = GameManager::getInstance()->getJikazeOrder(player.position);
    if (std::any_of(c.setList.begin(), c.setList.end(),
                    [&](const std::vector<int>& set) { return isTriplet(set) && set[0] == wind; })) {
        roles.push_back(Role::JikazeHai);
    }
}

void RoleManager::checkBakaze(const CombinationData& c, RoleList& roles, const Structs::PlayerData&) {
    // A match is East only, so the prevailing wind is always East.
    if (std::any_of(c.setList.begin(), c.setList.end(),
                    [](const std::vector<int>& set) { return isTriplet(set) && set[0] == kEast; })) {
        roles.push_back(Role::BakazeHai);
    }
}

void RoleManager::checkPinfu(const CombinationData& c, RoleList& roles, const Structs::PlayerData& player) {
    // The pair must score no fu: not a dragon, not the seat wind, not East (the round wind).
    const int pair = pairOf(c);
    if (c.waitType != Enums::WaitType::Ryanmen || pair < 0 || isDragon(pair) || pair == kEast ||
        pair == GameManager::getInstance()->getJikazeOrder(player.position)) {
        return;
    }
    if (allSets(c, [](const std::vector<int>& set) { return !isTriplet(set); })) roles.push_back(Role::Pinfu);
}

void RoleManager::checkIPeikoAndRyanPeko(const CombinationData& c, RoleList& roles) {
    // Pairs of identical runs, wherever they stand: three alike are one pair, four two.
    int starts[kMaxSets];
    const int n = firstTilesOf(c, false, starts);
    int pairs = 0;
    bool counted[kMaxSets] = {};
    for (int i = 0; i < n; ++i) {
        if (counted[i]) continue;
        int alike = 1;
        for (int j = i + 1; j < n; ++j) {
            if (!counted[j] && starts[j] == starts[i]) {
                counted[j] = true;
                ++alike;
            }
        }
        pairs += alike / 2;
    }
    if (pairs == 1) roles.push_back(Role::IPeiko);
    if (pairs == 2) roles.push_back(Role::RyanPeiko);
}

void RoleManager::checkTanyao(const CombinationData& c, RoleList& roles) {
    const int pair = pairOf(c);
    if (pair < 0 || Common::isYaochu(pair)) return;
    if (allSets(c, [](const std::vector<int>& set) { return !anyTile(set, kYaochu); })) {
        roles.push_back(Role::Tanyao);
    }
}

void RoleManager::checkYakuHai(const CombinationData& c, RoleList& roles) {
    for (const auto& set : c.setList) {
        if (!isTriplet(set)) continue;
        if (set[0] == kWhite) roles.push_back(Role::YakuHaiHaku);
        if (set[0] == kGreen) roles.push_back(Role::YakuHaiHatsu);
        if (set[0] == kRed) roles.push_back(Role::YakuHaiTyun);
    }
}

void RoleManager::checkHaiteiAndHoutei(RoleList& roles, bool isTsumo) {
    const GameManager* table = GameManager::getInstance();
    // A kan's replacement tile comes from the dead wall: its win is RinshanKaihou, also
    // when the live wall is empty, and never Haitei.
    if (isTsumo && table->rinshanDraw) {
        roles.push_back(Role::RinshanKaihou);
        return;
    }
    if (!table->stackPiList.empty()) return;
    roles.push_back(isTsumo ? Role::Haitei : Role::Houtei);
}

void RoleManager::checkHonroutou(const CombinationData& c, RoleList& roles) {
    const int pair = pairOf(c);
    if (pair < 0 || !Common::isYaochu(pair)) return;
    if (allSets(c, [](const std::vector<int>& set) { return isTriplet(set) && Common::isYaochu(set[0]); })) {
        roles.push_back(Role::Honroutou);
    }
}

void RoleManager::checkJunChan(const CombinationData& c, RoleList& roles) {
    const int pair = pairOf(c);
    if (pair < 0 || !Common::isRotohai(pair)) return;
    if (allSets(c, [](const std::vector<int>& set) { return anyTile(set, kTerminal); })) {
        roles.push_back(Role::JunChan);
    }
}

void RoleManager::checkChanta(const CombinationData& c, RoleList& roles) {
    if (findRole(roles, Role::Honroutou) || findRole(roles, Role::JunChan)) return;
    const int pair = pairOf(c);
    if (pair < 0 || !Common::isYaochu(pair)) return;
    if (allSets(c, [](const std::vector<int>& set) { return anyTile(set, kYaochu); })) {
        roles.push_back(Role::Chanta);
    }
}

void RoleManager::checkSanshoku(const CombinationData& c, RoleList& roles, bool isRuns) {
    // The same numbers in characters, bamboo and circles, wherever the sets stand; honour
    // triplets never take part.
    const std::uint32_t held = suitStartsOf(c, !isRuns);
    if ((held & (held >> kSuitSize) & (held >> (2 * kSuitSize)) & kSuitMask) != 0) {
        roles.push_back(isRuns ? Role::SanshokuDojun : Role::SanshokuDoko);
    }
}

void RoleManager::checkIkkiThukan(const CombinationData& c, RoleList& roles) {
    // 1-2-3, 4-5-6 and 7-8-9 of one suit, wherever they stand.
    constexpr std::uint32_t kStraight = 1u | 1u << 3 | 1u << 6;
    const std::uint32_t held = suitStartsOf(c, false);
    for (const int one : {kCharacters, kBamboo, kCircles}) {
        if (((held >> one) & kStraight) == kStraight) {
            roles.push_back(Role::IkkiThukan);
            return;
        }
    }
}

void RoleManager::checkToiToiHo(const CombinationData& c, RoleList& roles) {
    if (!c.setList.empty() && allSets(c, isTriplet)) roles.push_back(Role::ToiToiHo);
}

namespace {
/// The kans among the melds: concealed, open or added.
int kansOf(const CombinationData& c) {
    return static_cast<int>(std::count_if(c.squealList.begin(), c.squealList.end(), [](const Structs::SquealData& meld) {
        return meld.squealType == Structs::SquealType::Ankan || meld.squealType == Structs::SquealType::Minkan ||
               meld.squealType == Structs::SquealType::Chakan;
    }));
}
}  // namespace

void RoleManager::checkSanKantsu(const CombinationData& c, RoleList& roles) {
    if (kansOf(c) == 3) roles.push_back(Role::SanKantsu);
}

void RoleManager::checkSuKantsu(const CombinationData& c, RoleList& roles) {
    // Four kans leave the pair alone in the hand: it is always won on the pair.
    if (kansOf(c) == 4) roles.push_back(Role::SuKantsu);
}

void RoleManager::checkSanAnko(const CombinationData& c, RoleList& roles) {
    const int concealed = countSets(c, [&](const std::vector<int>& set) { return isConcealedTriplet(c, set); });
    if (concealed >= 3) roles.push_back(Role::SanAnko);
}

void RoleManager::checkShoSangen(const CombinationData& c, RoleList& roles) {
    if (!isDragon(pairOf(c))) return;
    const int dragons = countSets(c, [](const std::vector<int>& set) { return isTriplet(set) && isDragon(set[0]); });
    if (dragons >= 2) roles.push_back(Role::ShoSangen);
}

void RoleManager::checkChinItsu(const CombinationData& c, RoleList& roles) {
    const int pair = pairOf(c);
    if (pair < 0 || Common::isJihai(pair)) return;
    const int suit = suitOf(pair);
    if (allSets(c, [&](const std::vector<int>& set) { return !Common::isJihai(set[0]) && suitOf(set[0]) == suit; })) {
        roles.push_back(Role::ChinItsu);
    }
}

void RoleManager::checkHonItsu(const CombinationData& c, RoleList& roles) {
    if (findRole(roles, Role::ChinItsu)) return;
    int suit = -1;
    const auto sameSuit = [&suit](int order) {
        if (Common::isJihai(order)) return true;
        if (suit < 0) suit = suitOf(order);
        return suitOf(order) == suit;
    };
    if (!c.headList.empty() && !sameSuit(c.headList[0])) return;
    if (allSets(c, [&](const std::vector<int>& set) { return sameSuit(set[0]); })) roles.push_back(Role::HonItsu);
}

// --- Yakuman ----------------------------------------------------------------------------

bool RoleManager::checkYakuman(const CombinationData& c, RoleList& roles, const Structs::PlayerData& player,
                               bool isTsumo) {
    if (player.isFirstTurn && isTsumo) {
        roles.push_back(player.position == GameManager::getInstance()->lead ? Role::Tenho : Role::Chiho);
    }
    if (Common::isClosedHand(c.squealList)) checkSuAnko(c, roles);
    // Three dragons and the winds need three honour triplets; all honours and all
    // terminals need every set to be a yaochu triplet. Most readings have neither.
    const int yaochuTriplets =
        countSets(c, [](const std::vector<int>& set) { return isTriplet(set) && Common::isYaochu(set[0]); });
    if (yaochuTriplets >= 3 || yaochuTriplets == static_cast<int>(c.setList.size())) {
        checkDaiSangen(c, roles);
        checkTsuIso(c, roles);
        checkSushiHo(c, roles);
        checkChinRoto(c, roles);
    }
    checkRyuIso(c, roles);
    checkChurenPoto(c, roles);
    checkSuKantsu(c, roles);
    return !roles.empty();
}

void RoleManager::checkSuAnko(const CombinationData& c, RoleList& roles) {
    // Four concealed triplets or concealed kans; a triplet a discard completed is open.
    if (!c.setList.empty() && allSets(c, [&](const std::vector<int>& set) { return isConcealedTriplet(c, set); })) {
        roles.push_back(Role::SuAnko);
    }
}

void RoleManager::checkDaiSangen(const CombinationData& c, RoleList& roles) {
    const int pair = pairOf(c);
    if (pair < 0 || isDragon(pair)) return;
    const int dragons = countSets(c, [](const std::vector<int>& set) { return isTriplet(set) && isDragon(set[0]); });
    if (dragons == 3) roles.push_back(Role::DaiSangen);
}

void RoleManager::checkTsuIso(const CombinationData& c, RoleList& roles) {
    if (!Common::isJihai(pairOf(c))) return;
    if (allSets(c, [](const std::vector<int>& set) { return isTriplet(set) && Common::isJihai(set[0]); })) {
        roles.push_back(Role::TsuIso);
    }
}

void RoleManager::checkSushiHo(const CombinationData& c, RoleList& roles) {
    const int winds = countSets(c, [](const std::vector<int>& set) { return isTriplet(set) && isWind(set[0]); });
    if (winds == 4) {
        roles.push_back(Role::DaiSushi);
    } else if (winds == 3 && isWind(pairOf(c))) {
        roles.push_back(Role::ShoSushi);
    }
}

void RoleManager::checkChinRoto(const CombinationData& c, RoleList& roles) {
    const int pair = pairOf(c);
    if (pair < 0 || !Common::isRotohai(pair)) return;
    if (allSets(c, [](const std::vector<int>& set) { return isTriplet(set) && Common::isRotohai(set[0]); })) {
        roles.push_back(Role::ChinRoto);
    }
}

void RoleManager::checkRyuIso(const CombinationData& c, RoleList& roles) {
    if (!isGreen(pairOf(c))) return;
    if (allSets(c, [](const std::vector<int>& set) { return std::all_of(set.begin(), set.end(), isGreen); })) {
        roles.push_back(Role::RyuIso);
    }
}

void RoleManager::checkChurenPoto(const CombinationData& c, RoleList& roles) {
    // Closed only: 1112345678999 of one suit and any tile of that suit.
    if (!c.squealList.empty()) return;
    const int pair = pairOf(c);
    if (pair < 0 || Common::isJihai(pair)) return;
    const int suit = suitOf(pair);
    int numbers[kSuitSize] = {};
    numbers[pair % kSuitSize] += 2;
    for (const auto& set : c.setList) {
        for (const int order : set) {
            if (Common::isJihai(order) || suitOf(order) != suit) return;
            ++numbers[order % kSuitSize];
        }
    }
    if (numbers[0] < 3 || numbers[kSuitSize - 1] < 3) return;
    for (int i = 1; i < kSuitSize - 1; ++i) {
        if (numbers[i] < 1) return;
    }
    roles.push_back(Role::ChurenPoto);
}

// --- Seven pairs and thirteen orphans -------------------------------------------------

CombinationData RoleManager::getSpecialRoleData(const PiCounts& counts, bool isTsumo,
                                                const Structs::PlayerData& player) {
    CombinationData c;
    checkKokushiMuso(counts, c.roleList);
    checkChiToitsu(counts, c.roleList, isTsumo, player);
    for (const Role role : c.roleList) c.point += Structs::RoleDirection::hanOf(role, false);
    return c;
}

void RoleManager::checkKokushiMuso(const PiCounts& counts, RoleList& roles) {
    int total = 0;
    for (int order = 0; order < kPiKinds; ++order) {
        if (!Common::isYaochu(order)) continue;
        if (counts[order] < 1) return;
        total += counts[order];
    }
    if (total == 14) roles.push_back(Role::KokushiMuso);
}

void RoleManager::checkChiToitsu(const PiCounts& counts, RoleList& roles, bool isTsumo,
                                 const Structs::PlayerData& player) {
    int pairs[7] = {};
    int found = 0;
    for (int order = 0; order < kPiKinds; ++order) {
        if (counts[order] == 1) return;
        if (counts[order] != 2) continue;  // four of a kind is not two pairs
        if (found == 7) return;
        pairs[found++] = order;
    }
    if (found != 7) return;

    // Seven pairs counts like any closed hand. A first-turn self-draw is a yakuman list:
    // the heavenly or earthly hand, with all honours when the pairs are all honours.
    const GameManager* table = GameManager::getInstance();
    if (player.isFirstTurn && isTsumo) {
        roles.push_back(player.position == table->lead ? Role::Tenho : Role::Chiho);
        if (std::all_of(std::begin(pairs), std::end(pairs), Common::isJihai)) roles.push_back(Role::TsuIso);
        return;
    }
    if (isTsumo) roles.push_back(Role::MenzenTsumo);
    if (player.isReach) {
        roles.push_back(player.isDoubleReach ? Role::DoubleReach : Role::Reach);
        if (player.isIppatsu) roles.push_back(Role::Ippatsu);
    }
    checkHaiteiAndHoutei(roles, isTsumo);
    countDora(player, roles);  // the hand holds all fourteen tiles: each pair counts twice

    bool groups[4] = {};
    bool allSimple = true;
    bool allYaochu = true;
    for (const int order : pairs) {
        groups[Common::isJihai(order) ? 3 : suitOf(order)] = true;
        if (Common::isYaochu(order)) {
            allSimple = false;
        } else {
            allYaochu = false;
        }
    }
    const int groupCount = groups[0] + groups[1] + groups[2] + groups[3];
    if (groupCount == 2 && groups[3]) roles.push_back(Role::HonItsu);
    if (groupCount == 1) {
        if (groups[3]) {
            roles.push_back(Role::TsuIso);  // seven honour pairs: the list ends here
            return;
        }
        roles.push_back(Role::ChinItsu);
    }
    if (allSimple) roles.push_back(Role::Tanyao);
    if (allYaochu) roles.push_back(Role::Honroutou);
    roles.push_back(Role::ChiToitsu);
}

// --- Dora ---------------------------------------------------------------------------------

void RoleManager::checkDora(const Structs::PlayerData& player, RoleList& roles) {
    const GameManager* table = GameManager::getInstance();
    appendPerTile(roles, Role::Dora, player, [table](int order) { return table->isDora(order); });
}

void RoleManager::checkAkaDora(const Structs::PlayerData& player, RoleList& roles) {
    for (const auto& pi : player.piList) {
        if (pi.isRed) roles.push_back(Role::Dora);
    }
    for (const auto& meld : player.squealList) {
        for (const auto& pi : meld.piList) {
            if (pi.isRed) roles.push_back(Role::Dora);
        }
    }
}

void RoleManager::checkUraDora(const Structs::PlayerData& player, RoleList& roles) {
    if (!player.isReach) return;
    const GameManager* table = GameManager::getInstance();
    appendPerTile(roles, Role::UraDora, player, [table](int order) { return table->isUraDora(order); });
}
