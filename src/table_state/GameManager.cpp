#include "table_state/GameManager.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "services/Random.h"
#include "services/SettingsStore.h"
#include "records/Common.h"

namespace {

constexpr Enums::PlayerPosition kSouthOf[4] = {Enums::Right, Enums::Front, Enums::Left, Enums::Self};
constexpr Enums::PlayerPosition kWestOf[4] = {Enums::Front, Enums::Left, Enums::Self, Enums::Right};
constexpr Enums::PlayerPosition kNorthOf[4] = {Enums::Left, Enums::Self, Enums::Right, Enums::Front};

/// Removes and returns a uniformly random entry of the pool: index = random mod size,
/// the later entries shifting down. The pool must not be empty.
std::uint8_t takeRandom(std::vector<std::uint8_t>& pool) {
    const size_t index = services::random32() % pool.size();
    const std::uint8_t entry = pool[index];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    return entry;
}

const char* soundKey(Enums::SoundType t) {
    switch (t) {
        case Enums::SoundType::Bgm: return "bgm_enable";
        case Enums::SoundType::Se: return "se_enable";
    }
    return nullptr;
}

const char* aidKey(GameManager::Aid aid) {
    switch (aid) {
        case GameManager::Aid::AutoWin: return "aid_auto_win";
        case GameManager::Aid::NoCalls: return "aid_no_calls";
        case GameManager::Aid::Tsumogiri: return "aid_tsumogiri";
        case GameManager::Aid::Fast: return "aid_fast";
        case GameManager::Aid::Waits: return "aid_waits";
        case GameManager::Aid::FuritenMark: return "aid_furiten";
    }
    return "aid_unknown";
}

/// The dora of an indicator: the next face, winds and dragons wrapping round.
constexpr int doraOf(int order) {
    if (order == kRed) return kWhite;  // red dragon points at white
    if (order == kNorth) return kEast;  // North points at East
    if (order < kEast && order % kSuitSize == kSuitSize - 1) return order - (kSuitSize - 1);  // a nine at its one
    return order + 1;
}

/// doraOf for every face, worked out once: the dora are counted for every tile of a hand
/// at every analysis.
constexpr std::array<int, kPiKinds> kDoraOf = [] {
    std::array<int, kPiKinds> table{};
    for (int order = 0; order < kPiKinds; ++order) table[static_cast<size_t>(order)] = doraOf(order);
    return table;
}();

/// Counts the indicators 0..rinshanCount whose dora is order.
int countIndicators(const std::vector<Structs::PiData>& indicators, int rinshanCount, int order) {
    const size_t shown = rinshanCount < 0 ? 0 : std::min(static_cast<size_t>(rinshanCount) + 1, indicators.size());
    int count = 0;
    for (size_t i = 0; i < shown; ++i) {
        const int indicator = indicators[i].order;
        const int dora = indicator >= 0 && indicator < kPiKinds ? kDoraOf[static_cast<size_t>(indicator)]
                                                                : doraOf(indicator);
        count += dora == order;
    }
    return count;
}

}  // namespace

GameManager* GameManager::getInstance() {
    static GameManager* instance = new GameManager();  // lives as long as the process
    return instance;
}

GameManager::GameManager() {
    initializeStackPi();
    hundredStick = 0;
    thousandStick = 0;
    stage = Enums::StageType::East;
    stageNumber = 1;
    squealEnable = true;
    initializeScore();
    playCount = 0;
}

void GameManager::initializeStackPi() { startDeal(shuffleDeal()); }

Structs::Deal GameManager::shuffleDeal() {
    const std::vector<Structs::PiData> all = Common::getAllPi();
    // The pool holds indices into the set, so each draw moves bytes, not tiles; the draws
    // are those of taking tiles out of the set one by one, dead wall first.
    std::vector<std::uint8_t> pool(all.size());
    for (size_t i = 0; i < pool.size(); ++i) pool[i] = static_cast<std::uint8_t>(i);
    Structs::Deal deal;
    for (Structs::PiData& tile : deal.tiles) {
        if (pool.empty()) break;  // a tile set short of 136 leaves default tiles at the end
        tile = all[takeRandom(pool)];
    }
    return deal;
}

void GameManager::startDeal(const Structs::Deal& deal) {
    deal_ = deal;
    using Structs::Deal;
    const auto at = [&deal](int i) { return deal.tiles.begin() + i; };
    doraList.assign(at(0), at(Deal::kIndicators));
    uraDoraList.assign(at(Deal::kIndicators), at(2 * Deal::kIndicators));
    rinshanList.assign(at(2 * Deal::kIndicators), at(Deal::kLiveWall));
    stackPiList.assign(at(Deal::kLiveWall), deal.tiles.end());
    setAsideList.clear();
    rinshanCount = 0;
    rinshanDraw = false;
}

Structs::PiData GameManager::getPiData() {
    rinshanDraw = false;
    if (stackPiList.empty()) return Structs::PiData{};
    const Structs::PiData tile = stackPiList.front();
    stackPiList.erase(stackPiList.begin());
    return tile;
}

Structs::PiData GameManager::getPiDataWithOrder(int order) {
    rinshanDraw = false;
    for (auto it = stackPiList.begin(); it != stackPiList.end(); ++it) {
        if (it->order == order) {
            const Structs::PiData tile = *it;
            stackPiList.erase(it);
            return tile;
        }
    }
    return stackPiList.empty() ? Structs::PiData{} : stackPiList.back();
}

Structs::PiData GameManager::getRinshanHai() {
    if (!canDrawRinshan()) return Structs::PiData{};
    const Structs::PiData tile = rinshanList.front();
    rinshanList.erase(rinshanList.begin());
    if (!stackPiList.empty()) {  // the dead wall stays at 14 tiles
        setAsideList.push_back(stackPiList.back());
        stackPiList.pop_back();
    }
    ++rinshanCount;
    rinshanDraw = true;
    return tile;
}

int GameManager::isDora(int order) const { return countIndicators(doraList, rinshanCount, order); }

int GameManager::isUraDora(int order) const { return countIndicators(uraDoraList, rinshanCount, order); }

int GameManager::getDoraOrder(int order) { return doraOf(order); }

void GameManager::setLead(Enums::PlayerPosition d) {
    lead = d;
    if (d < 0 || d > 3) return;
    southPosition = kSouthOf[d];
    westPosition = kWestOf[d];
    northPosition = kNorthOf[d];
}

void GameManager::changeLead() { setLead(southPosition); }

int GameManager::getJikazeOrder(Enums::PlayerPosition p) const {
    if (p == lead) return kEast;
    if (p == southPosition) return kSouth;
    if (p == westPosition) return kWest;
    return kNorth;
}

void GameManager::nextStage() {
    if (stageNumber == 4) {
        initializeStage();
    } else {
        ++stageNumber;
    }
}

void GameManager::initializeStage() {
    stage = Enums::StageType::East;
    stageNumber = 1;
    initializeScore();
}

void GameManager::initializeScore() {
    for (Enums::PlayerPosition p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        allScore.at(p) = Structs::PlayerScore{25000, 1};
    }
}

void GameManager::initializePointStick() {
    hundredStick = 0;
    thousandStick = 0;
}

void GameManager::reachChangeScore(Enums::PlayerPosition p) {
    if (p < 0 || p > 3) return;
    allScore.at(p).score -= 1000;
}

bool GameManager::getSoundEnable(Enums::SoundType t) const {
    const char* key = soundKey(t);
    if (key == nullptr) return true;
    // Read from the store once, then remembered: only this class writes the switches, and
    // every sound effect asks for one.
    std::optional<bool>& known = soundSwitches_[static_cast<std::size_t>(t)];
    if (!known) known = services::SettingsStore::shared().getBool(key, true);
    return *known;
}

void GameManager::setSoundEnable(bool on, Enums::SoundType t) {
    const char* key = soundKey(t);
    if (key == nullptr) return;
    soundSwitches_[static_cast<std::size_t>(t)] = on;
    services::SettingsStore::shared().setBool(key, on);
}

bool GameManager::getAid(Aid aid) const {
    std::optional<bool>& known = aids_.at(static_cast<std::size_t>(aid));
    if (!known) {
        // What only shows something is on for a new player; what plays for them is not.
        const bool shownOnly = aid == Aid::Waits || aid == Aid::FuritenMark;
        known = services::SettingsStore::shared().getBool(aidKey(aid), shownOnly);
    }
    return *known;
}

void GameManager::setAid(Aid aid, bool on) {
    aids_.at(static_cast<std::size_t>(aid)) = on;
    services::SettingsStore::shared().setBool(aidKey(aid), on);
    if (aid == Aid::NoCalls) squealEnable = !on;
}
