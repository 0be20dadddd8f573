#include "MjaiBot.h"

#include <algorithm>
#include <cmath>

#include "model/MatchRules.h"
#include "records/Common.h"
#include "seat/PlayerManager.h"
#include "services/Json.h"
#include "table_state/GameManager.h"

using Structs::PiData;
using Structs::SquealData;

namespace mahjong_bot {
namespace {

constexpr const char* kHonourNames[] = {"E", "S", "W", "N", "P", "F", "C"};
constexpr int kLiveWall = 70;  // 136 tiles less the dead wall's 14 and the 52 dealt

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string errorLine(const std::string& message) { return "{\"type\":\"error\",\"message\":" + quote(message) + "}"; }
const std::string kNone = "{\"type\":\"none\"}";

std::string tileList(const std::vector<PiData>& tiles) {
    std::string out = "[";
    for (size_t i = 0; i < tiles.size(); ++i) out += (i ? "," : "") + quote(tileName(tiles[i]));
    return out + "]";
}

/// The index of a held tile: the same tile (a red five for a red five) first, else one of
/// its face; -1 when the face is not held.
int findTile(const std::vector<PiData>& hand, const PiData& tile, const std::vector<bool>* taken = nullptr) {
    int fallback = -1;
    for (size_t i = 0; i < hand.size(); ++i) {
        if (taken && (*taken)[i]) continue;
        if (hand[i].order != tile.order) continue;
        if (hand[i].isRed == tile.isRed) return static_cast<int>(i);
        if (fallback < 0) fallback = static_cast<int>(i);
    }
    return fallback;
}

}  // namespace

std::optional<PiData> parseTile(const std::string& name) {
    int order = -1;
    bool red = false;
    for (int i = 0; i < 7; ++i)
        if (name == kHonourNames[i]) order = kEast + i;
    if (order < 0) {
        if (name.size() == 3 && name[0] == '5' && name[2] == 'r') red = true;
        else if (name.size() != 2) return std::nullopt;
        if (name[0] < '1' || name[0] > '9') return std::nullopt;
        const int face = name[0] - '1';
        switch (name[1]) {
            case 'm': order = kCharacters + face; break;
            case 's': order = kBamboo + face; break;
            case 'p': order = kCircles + face; break;
            default: return std::nullopt;
        }
    }
    PiData pi = Common::makePi(order);
    pi.isRed = red;
    return pi;
}

std::string tileName(const PiData& tile) {
    if (tile.order < 0 || tile.order >= kPiKinds) return "?";
    if (tile.order >= kEast) return kHonourNames[tile.order - kEast];
    static constexpr char kSuit[] = {'m', 's', 'p'};
    std::string out(1, static_cast<char>('1' + tile.order % kSuitSize));
    out += kSuit[tile.order / kSuitSize];
    if (tile.isRed) out += 'r';
    return out;
}

/// One parsed event, with checked readers for its fields. A reader that fails records
/// the first fault, which becomes the answer.
struct Bot::Event {
    const picojson::object* fields = nullptr;
    std::string type;
    mutable std::string fault;

    const picojson::value* get(const char* key) const {
        const auto it = fields->find(key);
        if (it == fields->end()) {
            fail(type + " without \"" + key + "\"");
            return nullptr;
        }
        return &it->second;
    }
    void fail(const std::string& message) const {
        if (fault.empty()) fault = message;
    }
    int integer(const char* key, int low, int high) const {
        const picojson::value* v = get(key);
        if (!v) return low;
        if (!v->is<double>() || std::floor(v->get<double>()) != v->get<double>() || v->get<double>() < low ||
            v->get<double>() > high) {
            fail(std::string("\"") + key + "\" must be a whole number " + std::to_string(low) + "-" +
                 std::to_string(high));
            return low;
        }
        return static_cast<int>(v->get<double>());
    }
    int seat(const char* key) const { return integer(key, 0, 3); }
    bool has(const char* key) const { return fields->find(key) != fields->end(); }
    std::optional<PiData> tileOf(const picojson::value& v, const std::string& where) const {
        if (!v.is<std::string>()) {
            fail(where + " must be a tile name");
            return std::nullopt;
        }
        const auto pi = parseTile(v.get<std::string>());
        if (!pi) fail(where + ": \"" + v.get<std::string>() + "\" is not a tile name");
        return pi;
    }
    std::optional<PiData> tile(const char* key) const {
        const picojson::value* v = get(key);
        if (!v) return std::nullopt;
        return tileOf(*v, std::string("\"") + key + "\"");
    }
    /// A tile that may be hidden ("?"): nullopt without a fault for "?".
    std::optional<PiData> maybeTile(const char* key) const {
        const picojson::value* v = get(key);
        if (!v) return std::nullopt;
        if (v->is<std::string>() && v->get<std::string>() == "?") return std::nullopt;
        return tileOf(*v, std::string("\"") + key + "\"");
    }
    std::vector<PiData> tiles(const char* key, size_t low, size_t high) const {
        std::vector<PiData> out;
        const picojson::value* v = get(key);
        if (!v) return out;
        if (!v->is<picojson::array>() || v->get<picojson::array>().size() < low ||
            v->get<picojson::array>().size() > high) {
            fail(std::string("\"") + key + "\" must be a list of " + std::to_string(low) +
                 (low == high ? "" : "-" + std::to_string(high)) + " tiles");
            return out;
        }
        for (const auto& item : v->get<picojson::array>()) {
            const auto pi = tileOf(item, std::string("\"") + key + "\"");
            if (pi) out.push_back(*pi);
        }
        return out;
    }
    /// The four scores, when the event carries them.
    std::optional<std::array<int, 4>> scores() const {
        if (!has("scores")) return std::nullopt;
        const picojson::value& v = fields->at("scores");
        if (!v.is<picojson::array>() || v.get<picojson::array>().size() != 4) {
            fail("\"scores\" must be a list of four numbers");
            return std::nullopt;
        }
        std::array<int, 4> out{};
        for (size_t i = 0; i < 4; ++i) {
            const auto& item = v.get<picojson::array>()[i];
            if (!item.is<double>() || std::abs(item.get<double>()) > 1e9) {
                fail("\"scores\" must be a list of four numbers");
                return std::nullopt;
            }
            out[i] = static_cast<int>(item.get<double>());
        }
        return out;
    }
};

Bot::Bot(std::unique_ptr<SeatPolicy> policy) : policy_(std::move(policy)) {}

std::string Bot::handle(const std::string& line) {
    if (line.size() > kMaxLineBytes) return errorLine("the line is longer than 64 KB, the limit of a line");
    std::string parseError;
    const auto parsed = services::parseJson(line, &parseError);
    if (!parsed) return errorLine("not JSON: " + parseError);
    if (!parsed->is<picojson::object>()) return errorLine("an event must be a JSON object");
    Event e;
    e.fields = &parsed->get<picojson::object>();
    const auto type = e.fields->find("type");
    if (type == e.fields->end() || !type->second.is<std::string>()) return errorLine("an event needs a \"type\"");
    e.type = type->second.get<std::string>();

    if (e.type == "start_game") return startGame(e);
    if (e.type == "end_game") {
        inHand_ = false;
        return kNone;
    }
    if (id_ < 0) return errorLine(e.type + " before start_game");
    if (e.type == "start_kyoku") return startKyoku(e);
    if (e.type == "end_kyoku" || e.type == "hora" || e.type == "ryukyoku") return endOfHand(e);
    if (!inHand_) return errorLine(e.type + " outside a hand (before start_kyoku)");
    if (e.type == "tsumo") return tsumo(e);
    if (e.type == "dahai") return dahai(e);
    if (e.type == "chi") return call(e, Structs::SquealType::Ti);
    if (e.type == "pon") return call(e, Structs::SquealType::Pon);
    if (e.type == "daiminkan") return call(e, Structs::SquealType::Minkan);
    if (e.type == "kakan") return kakan(e);
    if (e.type == "ankan") return ankan(e);
    if (e.type == "reach") return reach(e);
    if (e.type == "reach_accepted") return reachAccepted(e);
    if (e.type == "dora") {
        const auto marker = e.tile("dora_marker");
        if (!marker) return errorLine(e.fault);
        view_.doraIndicators.push_back(*marker);
        return kNone;
    }
    return errorLine("unknown event type \"" + e.type + "\"");
}

std::string Bot::startGame(const Event& e) {
    const int id = e.seat("id");
    if (!e.fault.empty()) return errorLine(e.fault);
    id_ = id;
    inHand_ = false;
    view_ = Structs::SeatView{};
    view_.seat = static_cast<Enums::PlayerPosition>(id);
    return kNone;
}

std::string Bot::startKyoku(const Event& e) {
    const std::string wind = e.has("bakaze") && e.fields->at("bakaze").is<std::string>()
                                 ? e.fields->at("bakaze").get<std::string>()
                                 : "";
    int roundWind = -1;
    for (int i = 0; i < 4; ++i)
        if (wind == kHonourNames[i]) roundWind = kEast + i;
    if (roundWind < 0) e.fail("\"bakaze\" must be E, S, W or N");
    const int kyoku = e.integer("kyoku", 1, 4);
    const int honba = e.integer("honba", 0, 1000);
    const int kyotaku = e.integer("kyotaku", 0, 1000);
    const int oya = e.seat("oya");
    const auto marker = e.tile("dora_marker");
    const auto scores = e.scores();
    const picojson::value* tehais = e.get("tehais");
    std::vector<PiData> hand;
    if (tehais) {
        if (!tehais->is<picojson::array>() || tehais->get<picojson::array>().size() != 4) {
            e.fail("\"tehais\" must hold four hands");
        } else {
            const picojson::value& own = tehais->get<picojson::array>()[static_cast<size_t>(id_)];
            if (!own.is<picojson::array>() || own.get<picojson::array>().size() != 13) {
                e.fail("\"tehais\": this seat's hand must be 13 tiles");
            } else {
                for (const auto& item : own.get<picojson::array>()) {
                    const auto pi = e.tileOf(item, "\"tehais\"");
                    if (pi) hand.push_back(*pi);
                }
            }
        }
    }
    if (e.fault.empty()) {
        PiCounts seen = Common::countOrders(hand);
        if (marker) ++seen[static_cast<size_t>(marker->order)];
        for (int o = 0; o < kPiKinds; ++o)
            if (seen[static_cast<size_t>(o)] > 4) e.fail("more than four " + tileName(Common::makePi(o)) + " in the hand and the dora indicator");
    }
    if (!e.fault.empty()) return errorLine(e.fault);

    const int seat = id_;
    view_ = Structs::SeatView{};
    view_.seat = static_cast<Enums::PlayerPosition>(seat);
    view_.dealer = static_cast<Enums::PlayerPosition>(oya);
    view_.roundWind = roundWind;
    view_.stage = kyoku;
    view_.honba = honba;
    view_.reachSticks = kyotaku;
    view_.wallRemaining = kLiveWall;
    view_.doraIndicators = {*marker};
    view_.hand = hand;
    std::sort(view_.hand.begin(), view_.hand.end());
    for (int s = 0; s < 4; ++s)
        if (scores) view_.seats[static_cast<size_t>(s)].score = (*scores)[static_cast<size_t>(s)];
    reach_ = ippatsu_ = doubleReach_ = passedRon_ = reachWasFirstTurn_ = rinshan_ = mustDiscard_ = false;
    firstTurn_ = true;
    reachDiscard_.reset();
    kans_ = 0;
    lastKanActor_ = -1;
    inHand_ = true;
    return kNone;
}

std::string Bot::endOfHand(const Event& e) {
    const auto scores = e.scores();
    if (!e.fault.empty()) return errorLine(e.fault);
    if (scores)
        for (size_t s = 0; s < 4; ++s) view_.seats[s].score = (*scores)[s];
    inHand_ = false;
    return kNone;
}

std::string Bot::tsumo(const Event& e) {
    const int actor = e.seat("actor");
    if (!e.fault.empty()) return errorLine(e.fault);
    if (actor != id_) {
        e.maybeTile("pai");
        if (!e.fault.empty()) return errorLine(e.fault);
        ++view_.seats[static_cast<size_t>(actor)].concealedCount;
        view_.wallRemaining = std::max(0, view_.wallRemaining - 1);
        lastKanActor_ = -1;
        return kNone;
    }
    const auto pai = e.maybeTile("pai");
    if (!pai) return errorLine(e.fault.empty() ? "this seat's own draw must show its tile" : e.fault);
    if (mustDiscard_) return errorLine("a draw for seat " + std::to_string(id_) + ", which has not discarded yet");
    if (countedTiles() != 13)
        return errorLine("a draw for seat " + std::to_string(id_) + ", whose hand counts " +
                         std::to_string(countedTiles()) + " tiles, not 13");
    if (view_.unseen()[static_cast<size_t>(pai->order)] == 0)
        return errorLine("a fifth " + tileName(*pai) + ": this seat already sees all four");
    rinshan_ = lastKanActor_ == id_;
    lastKanActor_ = -1;
    view_.hand.push_back(*pai);
    ++view_.seats[static_cast<size_t>(actor)].concealedCount;
    view_.wallRemaining = std::max(0, view_.wallRemaining - 1);
    mustDiscard_ = true;
    return decideTurn(false);
}

std::string Bot::dahai(const Event& e) {
    const int actor = e.seat("actor");
    const auto pai = e.tile("pai");
    const bool tsumogiri = e.has("tsumogiri") && e.fields->at("tsumogiri").is<bool>() &&
                           e.fields->at("tsumogiri").get<bool>();
    if (!e.fault.empty()) return errorLine(e.fault);
    Structs::OpenSeat& seat = view_.seats[static_cast<size_t>(actor)];
    if (actor == id_) {
        if (!mustDiscard_) return errorLine("a discard of seat " + std::to_string(id_) + " outside its turn");
        const int index = tsumogiri && !view_.hand.empty() && view_.hand.back().order == pai->order
                              ? static_cast<int>(view_.hand.size()) - 1
                              : findTile(view_.hand, *pai);
        if (index < 0) return errorLine("seat " + std::to_string(id_) + " does not hold " + tileName(*pai));
        view_.hand.erase(view_.hand.begin() + index);
        std::sort(view_.hand.begin(), view_.hand.end());
        if (reach_) ippatsu_ = false;
        if (!reach_) passedRon_ = false;
        if (reachDiscard_) reachWasFirstTurn_ = firstTurn_;
        firstTurn_ = false;
        mustDiscard_ = false;
        reachDiscard_.reset();
    } else if (view_.unseen()[static_cast<size_t>(pai->order)] == 0) {
        return errorLine("a fifth " + tileName(*pai) + ": this seat already sees all four");
    }
    seat.river.push_back({*pai, tsumogiri, false, false});
    seat.concealedCount = std::max(0, seat.concealedCount - 1);
    seat.isIppatsu = false;  // until the seat's next discard; a riichi sets it again when accepted
    if (actor == id_) return kNone;
    return decideCall(*pai, actor);
}

std::string Bot::call(const Event& e, int type) {
    const int actor = e.seat("actor");
    const int target = e.seat("target");
    const auto pai = e.tile("pai");
    const size_t need = type == Structs::SquealType::Minkan ? 3 : 2;
    const std::vector<PiData> consumed = e.tiles("consumed", need, need);
    if (!e.fault.empty()) return errorLine(e.fault);
    if (actor == target) return errorLine(e.type + ": a seat cannot call its own discard");
    // The called tiles must make the meld they name.
    std::vector<int> orders = {pai->order};
    for (const PiData& pi : consumed) orders.push_back(pi.order);
    std::sort(orders.begin(), orders.end());
    const bool same = std::all_of(orders.begin(), orders.end(), [&](int o) { return o == orders[0]; });
    const bool run = orders.size() == 3 && orders[0] < kEast && orders[0] / kSuitSize == orders[2] / kSuitSize &&
                     orders[1] == orders[0] + 1 && orders[2] == orders[0] + 2;
    if (type == Structs::SquealType::Ti ? !run : !same) return errorLine(e.type + ": these tiles make no " + e.type);
    if (actor == id_ && (mustDiscard_ || countedTiles() != 13))
        return errorLine("a call of seat " + std::to_string(id_) + " while it has a discard to make");
    if (actor == id_ && !takeFromHand(consumed))
        return errorLine("seat " + std::to_string(id_) + " does not hold " + tileList(consumed));

    SquealData meld;
    meld.piList.push_back(*pai);
    meld.piList.insert(meld.piList.end(), consumed.begin(), consumed.end());
    meld.squealType = type;
    meld.position = static_cast<Enums::PlayerPosition>(target);
    Structs::OpenSeat& caller = view_.seats[static_cast<size_t>(actor)];
    caller.squealList.push_back(meld);
    caller.concealedCount = std::max(0, caller.concealedCount - static_cast<int>(consumed.size()));
    auto& river = view_.seats[static_cast<size_t>(target)].river;
    if (!river.empty() && river.back().pi.order == pai->order) river.back().isCalled = true;
    for (auto& s : view_.seats) s.isIppatsu = false;
    ippatsu_ = false;
    if (type == Structs::SquealType::Minkan) {
        ++kans_;
        lastKanActor_ = actor;
        return kNone;
    }
    if (actor != id_) return kNone;
    mustDiscard_ = true;
    return decideTurn(true);
}

std::string Bot::kakan(const Event& e) {
    const int actor = e.seat("actor");
    const auto pai = e.tile("pai");
    e.tiles("consumed", 3, 3);
    if (!e.fault.empty()) return errorLine(e.fault);
    Structs::OpenSeat& seat = view_.seats[static_cast<size_t>(actor)];
    SquealData* pon = nullptr;
    for (SquealData& meld : seat.squealList)
        if (meld.squealType == Structs::SquealType::Pon && !meld.piList.empty() && meld.piList[0].order == pai->order)
            pon = &meld;
    if (!pon) return errorLine("kakan: seat " + std::to_string(actor) + " has no pon of " + tileName(*pai));
    if (actor == id_ && !mustDiscard_) return errorLine("a kan of seat " + std::to_string(id_) + " outside its turn");
    if (actor == id_ && !takeFromHand({*pai}))
        return errorLine("seat " + std::to_string(id_) + " does not hold " + tileName(*pai));
    pon->piList.push_back(*pai);
    pon->squealType = Structs::SquealType::Chakan;
    seat.concealedCount = std::max(0, seat.concealedCount - 1);
    ++kans_;
    lastKanActor_ = actor;
    if (actor == id_) mustDiscard_ = false;
    return kNone;
}

std::string Bot::ankan(const Event& e) {
    const int actor = e.seat("actor");
    const std::vector<PiData> consumed = e.tiles("consumed", 4, 4);
    if (!e.fault.empty()) return errorLine(e.fault);
    if (!std::all_of(consumed.begin(), consumed.end(), [&](const PiData& pi) { return pi.order == consumed[0].order; }))
        return errorLine("ankan: the four tiles must be of one face");
    if (actor == id_ && !mustDiscard_) return errorLine("a kan of seat " + std::to_string(id_) + " outside its turn");
    if (actor == id_ && !takeFromHand(consumed))
        return errorLine("seat " + std::to_string(id_) + " does not hold " + tileList(consumed));
    Structs::OpenSeat& seat = view_.seats[static_cast<size_t>(actor)];
    seat.squealList.push_back({consumed, Structs::SquealType::Ankan, static_cast<Enums::PlayerPosition>(actor)});
    seat.concealedCount = std::max(0, seat.concealedCount - 4);
    ++kans_;
    lastKanActor_ = actor;
    if (actor == id_) mustDiscard_ = false;
    return kNone;
}

std::string Bot::reach(const Event& e) {
    const int actor = e.seat("actor");
    if (!e.fault.empty()) return errorLine(e.fault);
    if (actor != id_) return kNone;
    if (reach_) return errorLine("seat " + std::to_string(id_) + " is in riichi already");
    if (!mustDiscard_) return errorLine("a riichi of seat " + std::to_string(id_) + " outside its turn");
    // The declaring discard: the tile chosen with the declaration, else any that keeps tenpai.
    int index = reachDiscard_ ? findTile(view_.hand, *reachDiscard_) : -1;
    if (index < 0) {
        syncTable();
        Structs::PlayerData player = ownPlayer();
        player.piState = PlayerManager::getPiState(player, true);
        const std::vector<bool> flags = Common::getThrowPossibleFlags(player);
        for (size_t i = 0; i < flags.size() && index < 0; ++i)
            if (flags[i]) index = static_cast<int>(i);
    }
    if (index < 0) return errorLine("seat " + std::to_string(id_) + " is not tenpai: no riichi discard");
    reachDiscard_ = view_.hand[static_cast<size_t>(index)];
    return discardAnswer(index, false);
}

std::string Bot::reachAccepted(const Event& e) {
    const int actor = e.seat("actor");
    const auto scores = e.scores();
    if (!e.fault.empty()) return errorLine(e.fault);
    Structs::OpenSeat& seat = view_.seats[static_cast<size_t>(actor)];
    seat.isReach = true;
    seat.isIppatsu = true;
    seat.reachRiverIndex = static_cast<int>(seat.river.size()) - 1;
    if (!seat.river.empty()) seat.river.back().isReach = true;
    if (scores) {
        for (size_t s = 0; s < 4; ++s) view_.seats[s].score = (*scores)[s];
    } else {
        seat.score -= 1000;
    }
    ++view_.reachSticks;
    if (actor == id_) {
        reach_ = true;
        ippatsu_ = true;
        doubleReach_ = reachWasFirstTurn_;
    }
    return kNone;
}

int Bot::countedTiles() const {
    return static_cast<int>(view_.hand.size() + 3 * view_.seats[static_cast<size_t>(id_)].squealList.size());
}

Structs::PlayerData Bot::ownPlayer() const {
    Structs::PlayerData player;
    player.piList = view_.hand;
    player.squealList = view_.seats[static_cast<size_t>(id_)].squealList;
    player.position = static_cast<Enums::PlayerPosition>(id_);
    player.score = view_.seats[static_cast<size_t>(id_)].score;
    player.isReach = reach_;
    player.isIppatsu = ippatsu_;
    player.isDoubleReach = doubleReach_;
    player.isFirstTurn = firstTurn_;
    player.isFuriten = passedRon_;
    return player;
}

void Bot::syncTable() const {
    GameManager* table = GameManager::getInstance();
    // The analysis reads only whether the live wall is empty, the dora indicators turned,
    // whether a replacement tile is left, the dealer and the last draw's source.
    table->stackPiList.clear();
    if (view_.wallRemaining > 0) table->stackPiList.push_back(Common::makePi(0));
    table->doraList = view_.doraIndicators;
    table->uraDoraList.clear();
    table->rinshanCount = std::clamp(std::max(kans_, static_cast<int>(view_.doraIndicators.size()) - 1), 0,
                                     GameManager::kMaxRinshan);
    table->rinshanList.assign(static_cast<size_t>(std::max(0, GameManager::kMaxRinshan - kans_)), Common::makePi(0));
    table->rinshanDraw = rinshan_;
    table->hundredStick = view_.honba;
    table->thousandStick = view_.reachSticks;
    table->stageNumber = view_.stage;
    table->setLead(view_.dealer);
}

bool Bot::takeFromHand(const std::vector<PiData>& tiles) {
    std::vector<bool> taken(view_.hand.size(), false);
    for (const PiData& pi : tiles) {
        const int index = findTile(view_.hand, pi, &taken);
        if (index < 0) return false;
        taken[static_cast<size_t>(index)] = true;
    }
    std::vector<PiData> kept;
    for (size_t i = 0; i < view_.hand.size(); ++i)
        if (!taken[i]) kept.push_back(view_.hand[i]);
    view_.hand = kept;
    return true;
}

std::string Bot::discardAnswer(int handIndex, bool afterCall) const {
    const bool last = handIndex == static_cast<int>(view_.hand.size()) - 1;
    return "{\"type\":\"dahai\",\"actor\":" + std::to_string(id_) + ",\"pai\":" +
           quote(tileName(view_.hand[static_cast<size_t>(handIndex)])) +
           ",\"tsumogiri\":" + (last && !afterCall ? "true" : "false") + "}";
}

std::string Bot::decideTurn(bool afterCall) {
    if (view_.hand.empty()) return errorLine("seat " + std::to_string(id_) + " holds no tile to discard");
    syncTable();
    Structs::PlayerData player = ownPlayer();
    Structs::TurnOptions options;
    options.afterCall = afterCall;
    player.piState = PlayerManager::getPiState(player, true);
    view_.analysis = player.piState;
    if (!afterCall) {
        options.canTsumo = MatchRules::isWin(player.piState);
        if (!reach_) {
            std::vector<SquealData> kans;
            PlayerManager::getSelfSquealState(player, kans, player.position);
            options.kanList = kans;
        }
        if (!reach_ && player.isPossibleReach() && view_.wallRemaining >= 4) {
            const std::vector<bool> flags = Common::getThrowPossibleFlags(player);
            for (size_t i = 0; i < flags.size(); ++i)
                if (flags[i]) options.reachThrowIndices.push_back(static_cast<int>(i));
        }
        options.onlyDrawnTile = reach_;
    }
    view_.isFuriten = passedRon_;
    const Structs::TurnDecision d = policy_->onTurn(view_, options);
    const int hand = static_cast<int>(view_.hand.size());

    if (d.kind == Structs::TurnDecision::Kind::Tsumo && options.canTsumo) {
        return "{\"type\":\"hora\",\"actor\":" + std::to_string(id_) + ",\"target\":" + std::to_string(id_) +
               ",\"pai\":" + quote(tileName(view_.hand.back())) + "}";
    }
    if (d.kind == Structs::TurnDecision::Kind::Kan && d.kanIndex >= 0 &&
        d.kanIndex < static_cast<int>(options.kanList.size())) {
        const SquealData& kan = options.kanList[static_cast<size_t>(d.kanIndex)];
        const int order = kan.piList.empty() ? -1 : kan.piList[0].order;
        std::vector<PiData> own;
        for (const PiData& pi : view_.hand)
            if (pi.order == order) own.push_back(pi);
        if (kan.squealType == Structs::SquealType::Ankan && own.size() == 4) {
            return "{\"type\":\"ankan\",\"actor\":" + std::to_string(id_) + ",\"consumed\":" + tileList(own) + "}";
        }
        for (const SquealData& meld : view_.seats[static_cast<size_t>(id_)].squealList) {
            if (kan.squealType == Structs::SquealType::Chakan && meld.squealType == Structs::SquealType::Pon &&
                !own.empty() && meld.piList[0].order == order) {
                return "{\"type\":\"kakan\",\"actor\":" + std::to_string(id_) + ",\"pai\":" + quote(tileName(own[0])) +
                       ",\"consumed\":" + tileList(meld.piList) + "}";
            }
        }
    }
    // A discard; an answer out of range, or a riichi discard not offered, falls back to
    // the drawn tile and to no riichi, so the bot never sends an illegal action.
    int index = d.kind == Structs::TurnDecision::Kind::Discard && d.handIndex >= 0 && d.handIndex < hand
                    ? d.handIndex
                    : hand - 1;
    if (reach_) index = hand - 1;
    const bool declare = d.declareReach && std::find(options.reachThrowIndices.begin(), options.reachThrowIndices.end(),
                                                     index) != options.reachThrowIndices.end();
    if (declare) {
        reachDiscard_ = view_.hand[static_cast<size_t>(index)];
        return "{\"type\":\"reach\",\"actor\":" + std::to_string(id_) + "}";
    }
    return discardAnswer(index, afterCall);
}

std::string Bot::decideCall(const PiData& tile, int from) {
    syncTable();
    Structs::PlayerData player = ownPlayer();
    Structs::CallOptions options;
    options.tile = tile;
    options.from = static_cast<Enums::PlayerPosition>(from);
    std::vector<PiData> river;
    for (const auto& t : view_.seats[static_cast<size_t>(id_)].river) river.push_back(t.pi);
    const bool furiten = MatchRules::isFuriten(player, river);
    options.canRon = !furiten && MatchRules::isWin(MatchRules::analyseWith(player, tile, false));
    if (!reach_) {
        std::vector<SquealData> calls;
        PlayerManager::getSquealState(tile, player, calls, options.from);
        options.squealList = calls;
    }
    if (!options.canRon && options.squealList.empty()) return kNone;
    view_.isFuriten = furiten;
    const Structs::CallDecision d = policy_->onDiscard(view_, options);
    if (d.kind == Structs::CallDecision::Kind::Ron && options.canRon) {
        return "{\"type\":\"hora\",\"actor\":" + std::to_string(id_) + ",\"target\":" + std::to_string(from) +
               ",\"pai\":" + quote(tileName(tile)) + "}";
    }
    if (options.canRon) passedRon_ = true;  // a passed win binds until the next own discard
    if (d.kind != Structs::CallDecision::Kind::Call || d.squealIndex < 0 ||
        d.squealIndex >= static_cast<int>(options.squealList.size())) {
        return kNone;
    }
    const SquealData& chosen = options.squealList[static_cast<size_t>(d.squealIndex)];
    const char* type = chosen.squealType == Structs::SquealType::Ti    ? "chi"
                       : chosen.squealType == Structs::SquealType::Pon ? "pon"
                                                                        : "daiminkan";
    const std::vector<PiData> consumed(chosen.piList.begin() + 1, chosen.piList.end());
    return std::string("{\"type\":\"") + type + "\",\"actor\":" + std::to_string(id_) + ",\"target\":" +
           std::to_string(from) + ",\"pai\":" + quote(tileName(tile)) + ",\"consumed\":" + tileList(consumed) + "}";
}

}  // namespace mahjong_bot
