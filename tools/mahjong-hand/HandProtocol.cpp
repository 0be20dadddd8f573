/*
 * Turns one JSON line into one JSON answer line. handleLine runs the steps: parseRequest checks
 * the line and fills a Request, applyTable copies its table fields into the GameManager singleton,
 * PlayerManager analyses the hand, and formatAnswer writes the result and the payments. Faults
 * travel up as false or nullopt with a message in *error, and become an error object. Because
 * analysis and scoring work on that shared table, applyTable has to come first and two lines must
 * not be handled at the same time. prepareTableState belongs before the first line.
 */
#include "HandProtocol.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "seat/PlayerManager.h"
#include "services/Json.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "scoring/RoleManager.h"
#include "scoring/ScoreTable.h"
#include "table_state/GameManager.h"

namespace mahjong_hand {

namespace {

using picojson::array;
using picojson::object;
using picojson::value;

constexpr int kMaxSticks = 1000;  // far above any real table, far below an overflow

/// A JSON string literal. Bytes outside printable ASCII that are not plain escapes
/// become '?', so an echoed field name can never make the answer invalid JSON.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7f) {
            out += '?';
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

/// A field name for a message: quoted, and cut short when it is long.
std::string fieldName(const std::string& name) {
    // The length counts bytes and includes the path. The cut may split a multi-byte character,
    // which does no harm because quote replaces those bytes anyway.
    return quote(name.size() > 40 ? name.substr(0, 40) + "..." : name);
}

/// Reading the members of one JSON object, with the first fault kept.
class Fields {
public:
    // Keeps a reference to the object, so the parsed JSON has to outlive this reader. path is put
    // straight before member names and brings its own dot, as in "melds[0]."; it is empty for the
    // top object.
    Fields(const object& o, std::string path) : object_(o), path_(std::move(path)) {}

    /// Names the first member that is not among the known names.
    bool onlyKnown(std::initializer_list<const char*> known, std::string* error) const {
        // picojson keeps members in a sorted map, so the first unknown name is the first in sort
        // order, not in the order of the line.
        for (const auto& [name, v] : object_) {
            bool found = false;
            for (const char* k : known) found = found || name == k;
            if (!found) {
                *error = "unknown field " + fieldName(path_ + name);
                return false;
            }
        }
        return true;
    }

    // nullptr means that the member is absent. A member written as null is found, and then fails
    // the type check of its reader.
    const value* find(const char* name) const {
        const auto it = object_.find(name);
        return it == object_.end() ? nullptr : &it->second;
    }

    /// The member's name as messages write it: "melds[0].tiles".
    std::string path(const char* name) const { return path_ + name; }
    // The names passed in are literals of this code, so plain quotes are enough and nothing needs
    // escaping.
    std::string label(const char* name) const { return "\"" + path(name) + "\""; }

    /// An optional integer in low..high; keeps *out when absent.
    bool integer(const char* name, int low, int high, int* out, std::string* error) const {
        const value* v = find(name);
        if (v == nullptr) return true;
        if (!v->is<double>()) {
            *error = label(name) + ": must be an integer";
            return false;
        }
        // The range first: a number too large for a double reads as the largest one.
        const double d = v->get<double>();
        // Comparing as double comes before the cast, since converting a double outside the range
        // of int is undefined. For a seat in 0-3, 4 fails here, while 1.5 passes and is refused by
        // isWhole.
        if (d < low || d > high) {
            *error = label(name) + ": must be " + std::to_string(low) + "-" + std::to_string(high);
            return false;
        }
        if (!isWhole(d)) {
            *error = label(name) + ": must be an integer";
            return false;
        }
        *out = static_cast<int>(d);
        return true;
    }

    // Only JSON true and false are taken; 0 and 1 are refused. An absent member leaves *out as the
    // caller set it.
    bool boolean(const char* name, bool* out, std::string* error) const {
        const value* v = find(name);
        if (v == nullptr) return true;
        if (!v->is<bool>()) {
            *error = label(name) + ": must be true or false";
            return false;
        }
        *out = v->get<bool>();
        return true;
    }

    /// A member that must be an array; nullptr and no fault when absent.
    bool arrayOf(const char* name, const array** out, std::string* error) const {
        *out = nullptr;
        const value* v = find(name);
        if (v == nullptr) return true;
        if (!v->is<array>()) {
            *error = label(name) + ": must be an array";
            return false;
        }
        *out = &v->get<array>();
        return true;
    }

    // An absent member returns true and leaves *out empty, so callers must check with find that it
    // is there before they dereference the result.
    bool tiles(const char* name, std::optional<std::vector<Structs::PiData>>* out, std::string* error) const {
        const value* v = find(name);
        if (v == nullptr) return true;
        if (!v->is<std::string>()) {
            *error = label(name) + ": must be a string of tiles";
            return false;
        }
        std::string why;
        *out = HandNotation::parse(v->get<std::string>(), &why);
        if (!*out) {
            *error = label(name) + ": " + why;
            return false;
        }
        return true;
    }

private:
    // The bound of 1e9 keeps the later cast inside int whatever range a caller passes. isfinite
    // also stops NaN, which slips through the range test because its comparisons are false.
    static bool isWhole(double d) { return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e9; }

    const object& object_;
    std::string path_;
};

/// A list of single tiles (["1m","2p"]) of at most maxCount entries; name is the
/// list's field path, such as "lastTenpi[0].wait".
bool singleTiles(const array& list, const std::string& name, size_t maxCount, std::vector<Structs::PiData>* out,
                 std::string* error) {
    // The size is checked before any entry is parsed, so an oversized list is refused without work
    // on its tiles.
    if (list.size() > maxCount) {
        *error = quote(name) + ": holds " + std::to_string(list.size()) + " entries; at most " +
                 std::to_string(maxCount);
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = quote(name + "[" + std::to_string(i) + "]");
        std::string why;
        // The reason from the parser is not used: a wrong type, a bad tile and two tiles in one
        // string such as "12m" share the message below.
        const auto parsed = list[i].is<std::string>() ? HandNotation::parse(list[i].get<std::string>(), &why)
                                                      : std::nullopt;
        if (!parsed || parsed->size() != 1) {
            *error = at + ": must be exactly one tile, such as \"5m\"";
            return false;
        }
        out->push_back(parsed->front());
    }
    return true;
}

// Keeps the order of each tile and drops the red flag; the sequence stays as written.
std::vector<int> ordersOf(const std::vector<Structs::PiData>& tiles) {
    std::vector<int> orders;
    for (const auto& pi : tiles) orders.push_back(pi.order);
    return orders;
}

// Checks the melds one by one and appends them to the player. On a fault the earlier ones stay in
// the list, which is harmless because parseRequest then throws the whole request away.
// player.position must be set before the call, as it is the default for "from".
bool parseMelds(const array& list, Structs::PlayerData& player, std::string* error) {
    // Indexed by the meld type, 1-5; the empty first entry fills index 0, which the range check
    // keeps out.
    static const char* const kTypeNames[] = {"", "pon", "chi", "concealed kan", "open kan", "added kan"};
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = "melds[" + std::to_string(i) + "].";
        if (!list[i].is<object>()) {
            *error = "\"melds[" + std::to_string(i) + "]\": must be an object";
            return false;
        }
        const Fields f(list[i].get<object>(), path);
        if (!f.onlyKnown({"type", "tiles", "from"}, error)) return false;
        // The readers below accept an absent member without a fault, so this check is what makes
        // it valid to dereference tiles afterwards.
        if (f.find("type") == nullptr || f.find("tiles") == nullptr) {
            *error = "\"" + path + "type\" and \"" + path + "tiles\" are required";
            return false;
        }
        int type = 0;
        int from = player.position;
        std::optional<std::vector<Structs::PiData>> tiles;
        if (!f.integer("type", 1, 5, &type, error) || !f.integer("from", 0, 3, &from, error) ||
            !f.tiles("tiles", &tiles, error)) {
            return false;
        }
        // Pon and chi have three tiles, the three kinds of kan four.
        const size_t need = type <= Structs::SquealType::Ti ? 3 : 4;
        if (tiles->size() != need) {
            *error = f.label("tiles") + ": a " + kTypeNames[type] + " has " + std::to_string(need) + " tiles, not " +
                     std::to_string(tiles->size());
            return false;
        }
        // Sorting a copy lets a run be written in any sequence, and makes "first equals last" mean
        // that all are equal. The meld itself keeps its tiles as written.
        std::vector<int> orders = ordersOf(*tiles);
        std::sort(orders.begin(), orders.end());
        const bool sameFace = orders.front() == orders.back();
        // Below 27 leaves out the honours. The remainder of at most 6 keeps a run inside its suit:
        // orders 7, 8, 9 follow one another but cross into the next suit, and 7 % 9 = 7 refuses
        // them.
        const bool run = orders[0] < 27 && orders[0] % 9 <= 6 && orders[1] == orders[0] + 1 &&
                         orders[2] == orders[0] + 2;
        if (type == Structs::SquealType::Ti ? !run : !sameFace) {
            *error = f.label("tiles") + ": a " + kTypeNames[type] + " must be " +
                     (type == Structs::SquealType::Ti ? "a run of one suit" : "tiles of one face");
            return false;
        }
        // tiles is moved away here, so nothing may read it after this point in the loop.
        player.squealList.push_back(
            Structs::SquealData{std::move(*tiles), type, static_cast<Enums::PlayerPosition>(from)});
    }
    return true;
}

// Fills the player's own tenpi list, the waits held before this analysis. The three members are
// optional: waitType falls back to 0 and an absent list stays empty.
bool parseLastTenpi(const array& list, Structs::PlayerData& player, std::string* error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = "lastTenpi[" + std::to_string(i) + "].";
        if (!list[i].is<object>()) {
            *error = "\"lastTenpi[" + std::to_string(i) + "]\": must be an object";
            return false;
        }
        const Fields f(list[i].get<object>(), path);
        if (!f.onlyKnown({"waitType", "wait", "throw"}, error)) return false;
        int waitType = 0;
        if (!f.integer("waitType", 0, 5, &waitType, error)) return false;
        Structs::TenpiData entry;
        entry.waitType = static_cast<Enums::WaitType>(waitType);
        // Both lists are read in the same way; the first letter of the name picks the one to fill.
        for (const char* name : {"wait", "throw"}) {
            const array* tiles = nullptr;
            if (!f.arrayOf(name, &tiles, error)) return false;
            if (tiles == nullptr) continue;
            std::vector<Structs::PiData> parsed;
            // A wait or discard list names distinct faces; 34 covers every one of them.
            if (!singleTiles(*tiles, f.path(name), kPiKinds, &parsed, error)) return false;
            (name[0] == 'w' ? entry.waitPiList : entry.throwPiList) = ordersOf(parsed);
        }
        player.piState.tenpiList.push_back(std::move(entry));
    }
    return true;
}

/// No face more than four times and no second red five of a suit, hand and melds together.
bool checkCopies(const Structs::PlayerData& player, std::string* error) {
    // Counts real tiles, so a kan adds four here although it counts as three in the hand size. One
    // 1m in hand and a kan of 1m make five and are refused. Dora indicators are not counted.
    PiCounts counts{};
    std::array<int, 3> reds{};
    const auto add = [&](const Structs::PiData& pi) {
        ++counts[static_cast<size_t>(pi.order)];
        if (pi.isRed) ++reds[static_cast<size_t>(pi.type)];
    };
    for (const auto& pi : player.piList) add(pi);
    for (const auto& meld : player.squealList) {
        for (const auto& pi : meld.piList) add(pi);
    }
    for (int o = 0; o < kPiKinds; ++o) {
        if (counts[static_cast<size_t>(o)] > 4) {
            *error = "\"hand\" and \"melds\" hold " + std::to_string(counts[static_cast<size_t>(o)]) + " copies of " +
                     HandNotation::nameOfOrder(o) + "; there are only four";
            return false;
        }
    }
    // Must follow the numbering of pi.type, which indexes reds: m, s, p.
    static const char* const kSuits[] = {"0m", "0s", "0p"};
    for (size_t s = 0; s < reds.size(); ++s) {
        if (reds[s] > 1) {
            *error = std::string("\"hand\" and \"melds\" hold more than one red five ") + kSuits[s];
            return false;
        }
    }
    return true;
}

void appendOrders(std::string& out, const std::vector<int>& orders) {
    out += '[';
    for (size_t i = 0; i < orders.size(); ++i) {
        if (i > 0) out += ',';
        // An order outside the tile range is written as "?", so nameOfOrder is called only with
        // orders that name a tile.
        out += quote(orders[i] >= 0 && orders[i] < kPiKinds ? HandNotation::nameOfOrder(orders[i]) : "?");
    }
    out += ']';
}

// The sequence is self, right, front, left. The sum is not zero when sticks are on the table: a
// ron of 11600 with one honba and one stick gives 12900 to the winner and -11900 to the discarder,
// the other 1000 being the stick.
void appendPayments(std::string& out, const Structs::ScoreFluctuation& f) {
    out += ", \"payments\":[" + std::to_string(f.self) + "," + std::to_string(f.right) + "," +
           std::to_string(f.front) + "," + std::to_string(f.left) + "]";
}

/// The game's own win test: complete, with a yaku other than dora.
bool isWin(const Structs::PiStateData& state) {
    if (state.handState != 2) return false;
    for (const auto role : state.roleList) {
        if (role != Enums::Role::Dora && role != Enums::Role::UraDora) return true;
    }
    return false;
}

}  // namespace

// Returns false only when the input ends before any byte of a line. A last line without a newline
// is therefore returned, and the call after it ends the reading.
bool readLine(std::streambuf& in, std::string* line) {
    line->clear();
    for (bool any = false;; any = true) {
        // The result stays an int until it has been compared with eof; as a char, the byte 0xff
        // could be taken for the end of the input.
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) return any;
        if (c == '\n') return true;
        // At most kMaxLineBytes + 1 bytes are stored, enough for parseRequest to see that the line
        // is too long. The rest is still consumed up to the newline, or it would be read as
        // further lines.
        if (line->size() <= kMaxLineBytes) line->push_back(static_cast<char>(c));
    }
}

const char* roleName(Enums::Role role) { return Structs::RoleDirection::romanOf(role); }

// Checks from the outside in and stops at the first fault: length, JSON, field names, single
// fields, lists, then the rules that join hand and melds. It touches no shared state, so a refused
// line leaves the table as it was.
std::optional<Request> parseRequest(const std::string& line, std::string* error) {
    if (line.size() > kMaxLineBytes) {
        *error = "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes (64 KB), the limit of a line";
        return std::nullopt;
    }
    std::string parseError;
    services::JsonFault fault = services::JsonFault::None;
    const auto parsed = services::parseJson(line, &parseError, services::kMaxJsonDepth, &fault);
    if (!parsed) {
        // The kind of fault picks a fixed message; the parser's own text in parseError does not go
        // into the answer.
        switch (fault) {
            case services::JsonFault::TooDeep:
                *error = "the line nests arrays and objects deeper than " + std::to_string(services::kMaxJsonDepth) +
                         " levels, the limit of a line";
                break;
            case services::JsonFault::TooLarge: *error = "the line is too large to read"; break;
            default: *error = "the line is not JSON"; break;
        }
        return std::nullopt;
    }
    const value& root = *parsed;
    if (!root.is<object>()) {
        *error = "the line is not a JSON object";
        return std::nullopt;
    }
    const Fields f(root.get<object>(), "");
    // Unknown names are refused so that a misspelt field is reported instead of quietly leaving
    // its default in place.
    if (!f.onlyKnown({"hand", "melds", "seat", "lead", "tsumo", "reach", "doubleReach", "ippatsu", "firstTurn",
                      "doraIndicators", "uraIndicators", "rinshanCount", "wallEmpty", "lastTenpi", "honba", "sticks",
                      "discarder"},
                     error)) {
        return std::nullopt;
    }

    Request r;
    Structs::PlayerData& p = r.player;
    // An absent field keeps the value it had, so the default for "firstTurn" is set before the
    // fields are read.
    p.isFirstTurn = false;
    int seat = 0;
    int lead = 0;
    // -1 marks an absent discarder, as 0 is a real seat.
    int discarder = -1;
    std::optional<std::vector<Structs::PiData>> hand;
    if (f.find("hand") == nullptr) {
        *error = "\"hand\" is required";
        return std::nullopt;
    }
    // These point into parsed, which lives until the function returns.
    const array* melds = nullptr;
    const array* dora = nullptr;
    const array* ura = nullptr;
    const array* lastTenpi = nullptr;
    // The chain stops at the first fault, so with several faults the one reported follows this
    // sequence and not that of the line. The bound on rinshanCount is also what keeps the
    // subtraction in applyTable from going below zero.
    const bool ok = f.tiles("hand", &hand, error) && f.integer("seat", 0, 3, &seat, error) &&
                    f.integer("lead", 0, 3, &lead, error) && f.boolean("tsumo", &r.tsumo, error) &&
                    f.boolean("reach", &p.isReach, error) && f.boolean("doubleReach", &p.isDoubleReach, error) &&
                    f.boolean("ippatsu", &p.isIppatsu, error) && f.boolean("firstTurn", &p.isFirstTurn, error) &&
                    f.integer("rinshanCount", 0, GameManager::kMaxRinshan, &r.rinshanCount, error) &&
                    f.boolean("wallEmpty", &r.wallEmpty, error) &&
                    f.integer("honba", 0, kMaxSticks, &r.honba, error) &&
                    f.integer("sticks", 0, kMaxSticks, &r.sticks, error) &&
                    f.integer("discarder", 0, 3, &discarder, error) && f.arrayOf("melds", &melds, error) &&
                    f.arrayOf("doraIndicators", &dora, error) && f.arrayOf("uraIndicators", &ura, error) &&
                    f.arrayOf("lastTenpi", &lastTenpi, error);
    if (!ok) return std::nullopt;

    // Set before parseMelds, which takes the position as the default for a meld's "from".
    p.position = static_cast<Enums::PlayerPosition>(seat);
    p.piList = std::move(*hand);
    r.lead = static_cast<Enums::PlayerPosition>(lead);
    if (discarder >= 0) {
        if (discarder == seat) {
            *error = "\"discarder\": is the seat itself; a seat cannot win on its own discard";
            return std::nullopt;
        }
        r.discarder = static_cast<Enums::PlayerPosition>(discarder);
    }
    if (melds != nullptr && !parseMelds(*melds, p, error)) return std::nullopt;
    if (dora != nullptr && !singleTiles(*dora, "doraIndicators", 5, &r.dora, error)) return std::nullopt;
    if (ura != nullptr && !singleTiles(*ura, "uraIndicators", 5, &r.ura, error)) return std::nullopt;
    if (lastTenpi != nullptr && !parseLastTenpi(*lastTenpi, p, error)) return std::nullopt;

    // A meld counts three even when it is a kan, whose fourth tile is made up for by an extra
    // draw. Four kans and a pair in hand count 2 + 12 = 14.
    const size_t counted = p.piList.size() + 3 * p.squealList.size();
    if (counted != 14) {
        *error = "\"hand\" holds " + std::to_string(p.piList.size()) + " tiles and \"melds\" " +
                 std::to_string(p.squealList.size()) + ", which count " + std::to_string(counted) +
                 " tiles; a hand to analyse counts 14 (3 per meld)";
        return std::nullopt;
    }
    // Needs the hand and the melds together, so it runs after both have been read.
    if (!checkCopies(p, error)) return std::nullopt;
    return r;
}

// Assigns each table field outright instead of adding to it, so nothing from the line before
// remains. A new table field in Request has to be written here too, even when the line leaves it
// out.
void applyTable(const Request& request) {
    GameManager* table = GameManager::getInstance();
    // Only the emptiness of the live wall matters to the analysis (the last-tile yaku).
    table->stackPiList.clear();
    // A single tile is enough to make the wall count as not empty.
    if (!request.wallEmpty) table->stackPiList.push_back(Common::makePi(0));
    table->rinshanCount = request.rinshanCount;
    table->doraList = request.dora;
    table->uraDoraList = request.ura;
    // The replacement tiles that are left: with a maximum of 4 and one drawn, three remain. A
    // negative difference would become a huge size here, which the range check on rinshanCount
    // rules out.
    table->rinshanList.assign(static_cast<size_t>(GameManager::kMaxRinshan - request.rinshanCount),
                              Common::makePi(0));
    table->hundredStick = request.honba;
    table->thousandStick = request.sticks;
    table->setLead(request.lead);
}

// Writes the JSON by hand, with a fixed sequence of fields and fixed spacing that the tests
// compare to the letter. It has to run while the table still holds this request, because the
// payments depend on it.
std::string formatAnswer(const Request& request, const Structs::PiStateData& state) {
    std::string out = "{\"handState\":" + std::to_string(state.handState) + ", \"roles\":[";
    for (size_t i = 0; i < state.roleList.size(); ++i) {
        if (i > 0) out += ',';
        out += quote(roleName(state.roleList[i]));
    }
    out += "], \"score\":" + std::to_string(state.score) + ", \"point\":" + std::to_string(state.point) +
           ", \"mark\":" + std::to_string(state.mark) + ", \"tenpi\":[";
    for (size_t i = 0; i < state.tenpiList.size(); ++i) {
        const auto& e = state.tenpiList[i];
        if (i > 0) out += ',';
        out += "{\"waitType\":" + std::to_string(static_cast<int>(e.waitType)) + ",\"wait\":";
        appendOrders(out, e.waitPiList);
        out += ",\"throw\":";
        appendOrders(out, e.throwPiList);
        out += '}';
    }
    out += ']';
    if (isWin(state) && (request.tsumo || request.discarder)) {
        // A copy, since the request is const. Its piState still holds the waits sent in
        // "lastTenpi" and is replaced by the new result before scoring.
        Structs::PlayerData winner = request.player;
        winner.piState = state;
        const ScoreTable* table = ScoreTable::getInstance();
        // The discarder is dereferenced only when this is not a self-draw, and then the condition
        // above guarantees that it is set. If a request has both, the self-draw decides and the
        // discarder is ignored.
        appendPayments(out, request.tsumo ? table->getFructurationTsumo(winner)
                                          : table->getFructurationRon(winner, *request.discarder));
    }
    return out + "}";
}

// Messages hold quoted field names, so they go through quote to be escaped: "hand" becomes
// \"hand\" inside the string.
std::string formatError(const std::string& message) { return "{\"error\":" + quote(message) + "}"; }

LineResult handleLine(const std::string& line) {
    LineResult result;
    std::string error;
    const auto request = parseRequest(line, &error);
    if (!request) {
        // A refused line returns before the table is changed and before analysed is set, so it
        // does not count as a hand.
        result.output = formatError(error);
        return result;
    }
    applyTable(*request);
    // The time covers the analysis alone, without parsing, table setup or formatting. steady_clock
    // does not jump when the system time is changed.
    const auto started = std::chrono::steady_clock::now();
    const Structs::PiStateData state = PlayerManager::getPiState(request->player, request->tsumo);
    result.analysisSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.analysed = true;
    result.output = formatAnswer(*request, state);
    return result;
}

// The built-in tiles have to be chosen before the first getInstance, since that call builds the
// table from the tile set in use.
bool prepareTableState(std::string*) {
    Common::useBuiltInPi();
    GameManager::getInstance();  // builds the table state on the built-in tile set
    return true;
}

}  // namespace mahjong_hand
