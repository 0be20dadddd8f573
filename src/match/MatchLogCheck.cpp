#include "match/MatchLogCheck.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include "seat/PlayerManager.h"
#include "match/MatchLog.h"
#include "model/MatchRules.h"
#include "records/Structs.h"
#include "services/Json.h"

namespace {

using services::JsonValue;

// --- Tiles -------------------------------------------------------------------------------

/// The face of a code: a red five reads as its plain five.
int faceOf(int code) { return code >= 51 ? (code - 50) * 10 + 5 : code; }

/// How many tiles of a code the set holds.
int copiesOf(int code) {
    // The set has one red five per suit, so a second 51 is already one too many.
    if (code >= 51) return 1;
    // The red five replaces one plain five, which leaves three of 15, 25 and 35. The bound at 41
    // matters because 45 also ends in 5 but is an honour with four copies.
    if (code < 41 && code % 10 == 5) return 3;
    return 4;
}

// Expects a face from faceOf, not a raw code: 51 to 53 are suit tiles but lie above 41.
bool isSuit(int face) { return face < 41; }

// --- Reading the win's text -------------------------------------------------------------------

/// How many ASCII digits stand in text from at on; 0 for more than a number of points or
/// han can have (nine), so that every number read fits an int.
std::size_t digitsAt(const std::string& text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') ++n;
    return n > 9 ? 0 : n;
}

/// Whether text holds word at `at`; moves at past it when it does.
bool take(const std::string& text, std::size_t& at, std::string_view word) {
    if (text.compare(at, word.size(), word) != 0) return false;
    at += word.size();
    return true;
}

/// The win's text: fu and han ("30符2飜") or a limit (満貫, 跳満, 倍満, 三倍満, 役満), then
/// the points: one sum ("3900点"), a non-dealer's tsumo shares ("1000-2000点") or the
/// dealer's tsumo share with ∀ ("2000点∀").
struct WinText {
    std::string han;     ///< empty for a limit
    std::string first;   ///< the sum, or the share of each non-dealer (every seat for the dealer's tsumo)
    std::string second;  ///< the dealer's share of a non-dealer's tsumo; empty for none
    bool everySeat = false;  ///< ∀
};

std::optional<WinText> readWinText(const std::string& text) {
    WinText read;
    std::size_t at = 0;
    if (const std::size_t fu = digitsAt(text, 0); fu > 0) {
        at = fu;
        if (!take(text, at, "符")) return std::nullopt;
        const std::size_t han = digitsAt(text, at);
        if (han == 0) return std::nullopt;
        read.han = text.substr(at, han);
        at += han;
        if (!take(text, at, "飜")) return std::nullopt;
    } else if (!take(text, at, "満貫") && !take(text, at, "跳満") && !take(text, at, "倍満") &&
               !take(text, at, "三倍満") && !take(text, at, "役満")) {
        return std::nullopt;
    }
    const std::size_t first = digitsAt(text, at);
    if (first == 0) return std::nullopt;
    read.first = text.substr(at, first);
    at += first;
    if (take(text, at, "-")) {
        const std::size_t second = digitsAt(text, at);
        if (second == 0) return std::nullopt;
        read.second = text.substr(at, second);
        at += second;
    }
    if (!take(text, at, "点")) return std::nullopt;
    read.everySeat = take(text, at, "∀");
    if (at != text.size()) return std::nullopt;
    return read;
}

/// A yaku entry: its name, then its han in brackets ("立直(1飜)") or 役満 ("国士無双(役満)").
struct YakuEntry {
    std::string name;
    std::string han;  ///< empty for a yakuman
};

std::optional<YakuEntry> readYakuEntry(const std::string& entry) {
    // The han part holds no bracket, so the name ends at the last opening bracket; a
    // name is one line of at least one character.
    const std::size_t open = entry.rfind('(');
    if (open == std::string::npos || open == 0) return std::nullopt;
    if (entry.find_first_of("\n\r") < open) return std::nullopt;
    YakuEntry read;
    read.name = entry.substr(0, open);
    std::size_t at = open + 1;
    if (const std::size_t han = digitsAt(entry, at); han > 0) {
        read.han = entry.substr(at, han);
        at += han;
        if (!take(entry, at, "飜")) return std::nullopt;
    } else if (!take(entry, at, "役満")) {
        return std::nullopt;
    }
    if (!take(entry, at, ")") || at != entry.size()) return std::nullopt;
    return read;
}

// --- Reading JSON ----------------------------------------------------------------------------

bool asInt(const JsonValue& v, int* out) {
    if (!v.isNumber()) return false;
    const double d = v.number();
    if (d != static_cast<double>(static_cast<long long>(d)) || d < -1e9 || d > 1e9) return false;
    *out = static_cast<int>(d);
    return true;
}

/// A list of tile codes; false on anything else.
bool asTiles(const JsonValue& v, std::vector<int>* out) {
    if (!v.isArray()) return false;
    out->clear();
    out->reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        int code;
        if (!asInt(v[i], &code) || !MatchLog::isTileCode(code)) return false;
        out->push_back(code);
    }
    return true;
}

bool asInts(const JsonValue& v, size_t size, std::vector<int>* out) {
    if (!v.isArray() || v.size() != size) return false;
    out->clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
        int n;
        if (!asInt(v[i], &n)) return false;
        out->push_back(n);
    }
    return true;
}

// --- Calls ------------------------------------------------------------------------------------

using CallKind = LogCallKind;
using Call = LogCall;

/// Parses a call string: two digits per tile and one letter before the marked tile.
std::optional<Call> parseCall(const std::string& text, std::string* why) {
    size_t letterAt = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            if (letterAt != std::string::npos) return *why = "two letters", std::nullopt;
            letterAt = i;
        }
    }
    if (letterAt == std::string::npos || letterAt % 2 != 0) return *why = "no letter between tiles", std::nullopt;
    const std::string digits = text.substr(0, letterAt) + text.substr(letterAt + 1);
    if (digits.size() % 2 != 0) return *why = "an odd number of digits", std::nullopt;
    Call call;
    call.tiles.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int code = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
        if (!MatchLog::isTileCode(code)) return *why = "tile " + digits.substr(i, 2) + " is no tile", std::nullopt;
        call.tiles.push_back(code);
    }
    const size_t slot = letterAt / 2;
    if (slot >= call.tiles.size()) return *why = "no tile after the letter", std::nullopt;
    call.marked = call.tiles[slot];
    const char letter = text[letterAt];
    const size_t n = call.tiles.size();
    auto fromSlot = [&](size_t s) { return s == 0 ? 3 : s == 1 ? 2 : 1; };
    switch (letter) {
        case 'c':
            if (n != 3 || slot != 0) return *why = "a chi is c and three tiles", std::nullopt;
            call.kind = CallKind::Chi;
            call.source = 3;
            break;
        case 'p':
            if (n != 3 || slot > 2) return *why = "a pon is three tiles", std::nullopt;
            call.kind = CallKind::Pon;
            call.source = fromSlot(slot);
            break;
        case 'm':
            if (n != 4 || slot == 2) return *why = "an open kan is four tiles, the letter first, second or last", std::nullopt;
            call.kind = CallKind::OpenKan;
            call.source = slot == 3 ? 1 : fromSlot(slot);
            break;
        case 'k':
            if (n != 4 || slot > 2) return *why = "an added kan is four tiles, the letter in the first three places", std::nullopt;
            call.kind = CallKind::AddedKan;
            call.source = fromSlot(slot);
            break;
        case 'a':
            if (n != 4 || slot != 3) return *why = "a concealed kan is three tiles, a, one tile", std::nullopt;
            call.kind = CallKind::ConcealedKan;
            break;
        default:
            return *why = std::string("unknown letter ") + letter, std::nullopt;
    }
    const int face = faceOf(call.tiles[0]);
    if (call.kind == CallKind::Chi) {
        std::vector<int> faces;
        for (int t : call.tiles) faces.push_back(faceOf(t));
        std::sort(faces.begin(), faces.end());
        if (!isSuit(faces[0]) || faces[0] / 10 != faces[2] / 10 || faces[1] != faces[0] + 1 || faces[2] != faces[0] + 2) {
            return *why = "a chi that is no run of one suit", std::nullopt;
        }
    } else {
        for (int t : call.tiles) {
            if (faceOf(t) != face) return *why = "tiles of different faces", std::nullopt;
        }
    }
    return call;
}

// --- Replaying a hand ---------------------------------------------------------------------------

struct Meld {
    // A meld on the table. The kind of a pon changes to Chakan when its fourth tile is added, and
    // source has the same meaning as in Call.
    CallKind kind;
    std::vector<int> tiles;
    int source = 0;
};

struct Player {
    std::vector<int> haipai;
    /// The player's lists in the log being read, which outlives the replay (empty before
    /// the header names them); a saved state shares them instead of copying them.
    JsonValue draws, discards;
    size_t nextDraw = 0, nextDiscard = 0;
    std::vector<int> hand;
    std::vector<Meld> melds;
    int justDrawn = 0;  ///< the tile drawn this turn, 0 after a call or a discard
    bool riichi = false;
};

// Compares exact codes, not faces, so a 15 cannot stand in for a 51. One copy is removed; when
// there is none the hand stays unchanged.
bool takeFrom(std::vector<int>& hand, int code) {
    const auto it = std::find(hand.begin(), hand.end(), code);
    if (it == hand.end()) return false;
    hand.erase(it);
    return true;
}

std::string tileName(int code) { return std::to_string(code); }

class HandReplay {
public:
    HandReplay(const JsonValue& entries, int number, const std::optional<ReadHand>& previous, bool previousWin,
               std::vector<std::string>& problems)
        : entries_(entries), number_(number), previous_(previous), previousWin_(previousWin), problems_(problems) {}

    std::optional<ReadHand> run();

private:
    void problem(const std::string& what) { problems_.push_back("hand " + std::to_string(number_) + ": " + what); }
    bool readHeader();
    bool countPhysical(int code);
    bool replayTurns();
    /// Replays from player p's turn; false once an entry does not fit.
    bool replayFrom(int p, bool mustDraw, bool replacement);
    bool drawTile(int p);
    /// Plays player p's next discard entry; sets discardTile_ when a tile went out.
    bool playDiscard(int p, bool* kanDrawNext);
    /// After p discarded discardTile_: the players whose next entry is a call of it, in
    /// turn order.
    std::vector<int> findCallers(int p);
    bool applyCall(int q, int discarder, const Call& call);
    void checkResult();
    /// One win's entry with its deltas; the winner, or -1 when the entry cannot be read.
    /// several: beside another ron on the same discard.
    int checkWin(const JsonValue& info, const std::vector<int>& deltas, bool several);
    void checkContinuity();
    bool isComplete(const Player& player, int extra) const;
    static Structs::PlayerData recordOf(const Player& player, int extra);

    const JsonValue entries_;
    int number_;
    const std::optional<ReadHand>& previous_;
    bool previousWin_;
    std::vector<std::string>& problems_;

    ReadHand read_;
    std::vector<int> dora_, ura_;
    std::array<Player, 4> players_;
    std::array<int, 54> seen_{};  ///< by tile code (every code is below 54)
    int normalDraws_ = 0;
    int lastDiscarder_ = -1;   ///< the player whose discard was the last action, else -1
    int lastWinFrom_ = -1;     ///< the discarder the last win entry read names
    bool lastDiscardDeclares_ = false;  ///< that discard declared riichi
    int discardTile_ = 0;
    int lastDrawer_ = -1;      ///< the player whose draw was the last action, else -1
    int branches_ = 0;         ///< calls tried at an earlier discard than the one first read
};

bool HandReplay::countPhysical(int code) {
    if (static_cast<std::size_t>(code) >= seen_.size()) {
        problem("tile " + tileName(code) + " is no tile");
        return false;
    }
    if (++seen_[static_cast<std::size_t>(code)] > copiesOf(code)) {
        problem("tile " + tileName(code) + " appears " + std::to_string(seen_[static_cast<std::size_t>(code)]) + " times, the set has " +
                std::to_string(copiesOf(code)));
        return false;
    }
    return true;
}

bool HandReplay::readHeader() {
    if (entries_.size() != 17) {
        problem("has " + std::to_string(entries_.size()) + " entries, not 17");
        return false;
    }
    std::vector<int> round, scores;
    if (!asInts(entries_[0], 3, &round)) return problem("the first entry is not [kyoku, honba, sticks]"), false;
    read_.kyoku = round[0];
    read_.honba = round[1];
    read_.sticks = round[2];
    if (read_.kyoku < 0 || read_.kyoku > 3 || read_.honba < 0 || read_.sticks < 0) {
        return problem("kyoku, honba or sticks out of range"), false;
    }
    if (!asInts(entries_[1], 4, &scores)) return problem("the points are not four numbers"), false;
    std::copy(scores.begin(), scores.end(), read_.scores.begin());
    if (!asTiles(entries_[2], &dora_) || dora_.empty() || dora_.size() > 5) {
        return problem("the dora indicators are not one to five tiles"), false;
    }
    if (!asTiles(entries_[3], &ura_) || ura_.size() > 5) return problem("the ura indicators are not a tile list"), false;
    for (int i = 0; i < 4; ++i) {
        Player& player = players_[i];
        if (!asTiles(entries_[4 + 3 * i], &player.haipai) || player.haipai.size() != 13) {
            return problem("player " + std::to_string(i) + " is not dealt 13 tiles"), false;
        }
        if (!entries_[5 + 3 * i].isArray() || !entries_[6 + 3 * i].isArray()) {
            return problem("player " + std::to_string(i) + "'s draws or discards are not lists"), false;
        }
        player.draws = entries_[5 + 3 * i];
        player.discards = entries_[6 + 3 * i];
        player.hand = player.haipai;
        for (int code : player.haipai) {
            if (!countPhysical(code)) return false;
        }
    }
    for (int code : dora_) {
        if (!countPhysical(code)) return false;
    }
    for (int code : ura_) {
        if (!countPhysical(code)) return false;
    }
    return true;
}

bool HandReplay::drawTile(int p) {
    Player& player = players_[p];
    const JsonValue item = player.draws[player.nextDraw++];
    int code;
    if (!asInt(item, &code) || !MatchLog::isTileCode(code)) {
        std::string why = "a call with no discard to call";
        if (item.isString()) parseCall(std::string(item.text()), &why);
        problem("player " + std::to_string(p) + " draw " + std::to_string(player.nextDraw) + " is " + item.serialize() +
                ", no tile to draw: " + why);
        return false;
    }
    if (!countPhysical(code)) return false;
    player.hand.push_back(code);
    player.justDrawn = code;
    ++read_.draws;
    lastDrawer_ = p;
    lastDiscarder_ = -1;
    return true;
}

bool HandReplay::playDiscard(int p, bool* kanDrawNext) {
    Player& player = players_[p];
    const JsonValue item = player.discards[player.nextDiscard++];
    // Named only when a problem is reported.
    const std::size_t number = player.nextDiscard;
    const auto where = [p, number] { return "player " + std::to_string(p) + " discard " + std::to_string(number); };
    *kanDrawNext = false;
    std::string text;
    int code = 0;
    bool riichi = false;
    if (item.isString()) {
        text = item.text();
        if (!text.empty() && text[0] == 'r') {
            riichi = true;
            const std::string rest = text.substr(1);
            if (rest.size() != 2 || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return problem(where() + " \"" + text + "\" is no riichi discard"), false;
            }
            code = std::stoi(rest);
            text.clear();
        }
    } else if (!asInt(item, &code)) {
        return problem(where() + " is neither a tile nor a string"), false;
    }
    if (!text.empty()) {
        // A concealed or an added kan in place of the discard.
        std::string why;
        const auto call = parseCall(text, &why);
        if (!call || (call->kind != CallKind::ConcealedKan && call->kind != CallKind::AddedKan)) {
            return problem(where() + " \"" + text + "\": " + (call ? "only a concealed or added kan stands here" : why)),
                   false;
        }
        if (player.justDrawn == 0 && player.hand.size() % 3 != 2) return problem(where() + ": a kan out of turn"), false;
        if (call->kind == CallKind::ConcealedKan) {
            for (int t : call->tiles) {
                if (!takeFrom(player.hand, t)) return problem(where() + ": concealed kan tile " + tileName(t) + " not in hand"), false;
            }
            player.melds.push_back({CallKind::ConcealedKan, call->tiles, 0});
        } else {
            const auto pon = std::find_if(player.melds.begin(), player.melds.end(), [&](const Meld& m) {
                return m.kind == CallKind::Pon && faceOf(m.tiles[0]) == faceOf(call->marked);
            });
            if (pon == player.melds.end()) return problem(where() + ": an added kan without a pon"), false;
            std::vector<int> rest = call->tiles, ponTiles = pon->tiles;
            rest.erase(std::find(rest.begin(), rest.end(), call->marked));
            std::sort(rest.begin(), rest.end());
            std::sort(ponTiles.begin(), ponTiles.end());
            if (rest != ponTiles || pon->source != call->source) {
                return problem(where() + ": the added kan \"" + text + "\" is not its pon with one tile more"), false;
            }
            if (!takeFrom(player.hand, call->marked)) return problem(where() + ": added tile not in hand"), false;
            pon->kind = CallKind::AddedKan;
            pon->tiles = call->tiles;
        }
        ++read_.kans;
        player.justDrawn = 0;
        lastDrawer_ = lastDiscarder_ = -1;
        *kanDrawNext = true;
        return true;
    }
    if (code == 60) {
        if (player.justDrawn == 0) return problem(where() + ": 60 with no tile just drawn"), false;
        code = player.justDrawn;
    } else if (!MatchLog::isTileCode(code)) {
        return problem(where() + " is " + std::to_string(code) + ", no tile"), false;
    }
    if (player.hand.size() % 3 != 2) return problem(where() + ": a discard out of turn"), false;
    if (!takeFrom(player.hand, code)) return problem(where() + ": " + tileName(code) + " is not in the hand"), false;
    if (riichi) {
        if (player.riichi) return problem(where() + ": riichi declared twice"), false;
        if (std::any_of(player.melds.begin(), player.melds.end(), [](const Meld& m) { return m.kind != CallKind::ConcealedKan; })) {
            return problem(where() + ": riichi with an open hand"), false;
        }
        player.riichi = true;
        read_.riichiBy[p] = true;
        ++read_.riichi;
    }
    player.justDrawn = 0;
    discardTile_ = code;
    lastDiscarder_ = p;
    lastDiscardDeclares_ = riichi;
    lastDrawer_ = -1;
    return true;
}

std::vector<int> HandReplay::findCallers(int p) {
    std::vector<int> callers;
    for (int step = 1; step <= 3; ++step) {
        const int q = (p + step) % 4;
        const Player& player = players_[q];
        if (player.nextDraw >= player.draws.size() || !player.draws[player.nextDraw].isString()) continue;
        std::string why;
        const auto call = parseCall(std::string(player.draws[player.nextDraw].text()), &why);
        if (!call) continue;  // reported when it comes up as a draw
        // The discarder seen from the caller: one step before it is the player before (3).
        if (call->marked == discardTile_ && call->source == 4 - step) callers.push_back(q);
    }
    return callers;
}

bool HandReplay::applyCall(int q, int discarder, const Call& call) {
    Player& player = players_[q];
    const std::size_t number = player.nextDraw + 1;
    const auto where = [q, number] { return "player " + std::to_string(q) + " call " + std::to_string(number); };
    if (call.kind == CallKind::ConcealedKan || call.kind == CallKind::AddedKan) {
        return problem(where() + ": a concealed or added kan stands in the discards, not the draws"), false;
    }
    if (player.riichi) return problem(where() + ": a call in riichi"), false;
    std::vector<int> own = call.tiles;
    own.erase(std::find(own.begin(), own.end(), call.marked));
    for (int t : own) {
        if (!takeFrom(player.hand, t)) return problem(where() + ": tile " + tileName(t) + " is not in the hand"), false;
    }
    (void)discarder;
    player.melds.push_back({call.kind, call.tiles, call.source});
    ++player.nextDraw;
    player.justDrawn = 0;
    if (call.kind == CallKind::OpenKan) {
        ++read_.kans;
        int zero = -1;
        if (player.nextDiscard >= player.discards.size() || !asInt(player.discards[player.nextDiscard], &zero) ||
            zero != 0) {
            return problem(where() + ": an open kan is not followed by a 0 discard"), false;
        }
        ++player.nextDiscard;
    }
    return true;
}

bool HandReplay::replayTurns() { return replayFrom(read_.kyoku, true, false); }

bool HandReplay::replayFrom(int p, bool mustDraw, bool replacement) {
    for (int guard = 0; guard < 1000; ++guard) {
        Player& player = players_[p];
        if (mustDraw) {
            if (player.nextDraw >= player.draws.size()) return true;
            if (!drawTile(p)) return false;
            if (!replacement) ++normalDraws_;
            mustDraw = replacement = false;
            continue;
        }
        if (player.nextDiscard >= player.discards.size()) return true;
        bool kanDraw = false;
        if (!playDiscard(p, &kanDraw)) return false;
        if (kanDraw) {
            mustDraw = replacement = true;
            continue;
        }
        const std::vector<int> callers = findCallers(p);
        if (!callers.empty()) {
            // A call names its tile and the seat it came from, not which discard of that
            // tile it took: a player may let a tile go and call the same tile from the
            // same seat later, and two players may both call the same tile of one seat,
            // one now and one later. The readings are tried in turn (each caller in turn
            // order, then nobody calling here); when none replays, the first one's
            // problems are reported.
            const auto saved = std::make_tuple(read_, dora_, ura_, players_, seen_, normalDraws_, lastDiscarder_,
                                               lastDiscardDeclares_, discardTile_, lastDrawer_);
            const std::size_t problemsBefore = problems_.size();
            const auto takeCall = [&](int q) {
                std::string why;
                const Call call = *parseCall(std::string(players_[q].draws[players_[q].nextDraw].text()), &why);
                if (!applyCall(q, p, call)) return false;
                lastDiscarder_ = -1;
                lastDrawer_ = -1;
                const bool kan = call.kind == CallKind::OpenKan;
                return replayFrom(q, kan, kan);
            };
            const auto restore = [&] {
                std::tie(read_, dora_, ura_, players_, seen_, normalDraws_, lastDiscarder_, lastDiscardDeclares_,
                         discardTile_, lastDrawer_) = saved;
                problems_.resize(problemsBefore);
            };
            constexpr int kMaxBranches = 64;  // a damaged log must not make the replay explode
            if (takeCall(callers.front())) return true;
            for (std::size_t k = 1; k <= callers.size() && branches_ < kMaxBranches; ++k) {
                ++branches_;
                restore();
                if (k < callers.size() ? takeCall(callers[k]) : replayFrom((p + 1) % 4, true, false)) return true;
            }
            restore();
            return takeCall(callers.front());
        }
        p = (p + 1) % 4;
        mustDraw = true;
    }
    problem("does not come to an end");
    return false;
}

bool HandReplay::isComplete(const Player& player, int extra) const {
    // No tile has the code 0, so extra 0 means that the winning tile is already in the hand, which
    // is a tsumo. Otherwise the discard is added as a ron tile. The hand counts as complete when
    // handState is 2.
    return PlayerManager::getPiState(recordOf(player, extra), extra == 0).handState == 2;
}

Structs::PlayerData HandReplay::recordOf(const Player& player, int extra) {
    Structs::PlayerData data;
    for (int code : player.hand) data.piList.push_back(MatchLog::tileOfCode(code));
    if (extra) data.piList.push_back(MatchLog::tileOfCode(extra));
    // Indexed by the numeric value of CallKind, so the two orders must stay the same.
    static constexpr int kTypeOf[] = {Structs::SquealType::Ti, Structs::SquealType::Pon, Structs::SquealType::Minkan,
                                      Structs::SquealType::Ankan, Structs::SquealType::Chakan};
    for (const Meld& meld : player.melds) {
        Structs::SquealData squeal;
        squeal.squealType = kTypeOf[static_cast<int>(meld.kind)];
        for (int code : meld.tiles) squeal.piList.push_back(MatchLog::tileOfCode(code));
        data.squealList.push_back(squeal);
    }
    return data;
}

void HandReplay::checkResult() {
    const JsonValue parts = entries_[16];
    if (!parts.isArray() || parts.size() == 0 || !parts[0].isString()) {
        return problem("the result is not [\"和了\" or \"流局\", deltas, ...]");
    }
    std::string kind(parts[0].text());
    static const std::set<std::string> kAbortive = {"九種九牌", "四風連打", "四家立直", "四槓散了", "三家和了"};
    if (kAbortive.count(kind)) return problem("an abortive draw (" + kind + "), which this table does not play");
    if (kind == "流し満貫") return problem("a 流し満貫, which this table does not pay");
    // Other writers name an exhaustive draw that pays nothing by who is tenpai, with or
    // without its four zeros.
    const bool paysNothing = kind == "全員聴牌" || kind == "全員不聴";
    if (paysNothing) kind = "流局";
    std::vector<int> deltas(4, 0);
    if (!(paysNothing && parts.size() == 1) && (parts.size() < 2 || !asInts(parts[1], 4, &deltas))) {
        return problem("the result's deltas are not four numbers");
    }
    if (paysNothing && std::any_of(deltas.begin(), deltas.end(), [](int d) { return d != 0; })) {
        return problem("a draw named " + std::string(parts[0].text()) + " that pays");
    }
    std::copy(deltas.begin(), deltas.end(), read_.deltas.begin());
    const int sum = std::accumulate(deltas.begin(), deltas.end(), 0);

    for (int i = 0; i < 4; ++i) {
        if (players_[i].nextDraw != players_[i].draws.size() || players_[i].nextDiscard != players_[i].discards.size()) {
            problem("player " + std::to_string(i) + "'s streams do not all play out (draw " +
                    std::to_string(players_[i].nextDraw) + " of " + std::to_string(players_[i].draws.size()) +
                    ", discard " + std::to_string(players_[i].nextDiscard) + " of " +
                    std::to_string(players_[i].discards.size()) + ")");
        }
    }
    if (dora_.size() != static_cast<size_t>(std::min(5, 1 + read_.kans))) {
        problem(std::to_string(dora_.size()) + " dora indicators after " + std::to_string(read_.kans) + " kans");
    }
    if (normalDraws_ > 70) problem(std::to_string(normalDraws_) + " tiles drawn from a wall of 70");

    if (kind == "流局") {
        if (parts.size() > 2) problem("an exhaustive draw with more than its deltas");
        if (sum != 0) problem("the tenpai payments add up to " + std::to_string(sum));
        for (int d : deltas) {
            if (d != 0 && d != 1000 && d != -1000 && d != 1500 && d != -1500 && d != 3000 && d != -3000) {
                problem("a tenpai payment of " + std::to_string(d));
            }
        }
        if (!ura_.empty()) problem("ura indicators without a win");
        if (normalDraws_ + read_.kans < 70) problem("an exhaustive draw with tiles left in the wall");
        if (lastDiscarder_ < 0) problem("an exhaustive draw that does not end on a discard");
        // The payments follow from the hands as they stand.
        std::array<bool, 4> tenpai{};
        for (int i = 0; i < 4; ++i) tenpai[i] = MatchRules::isTenpai(recordOf(players_[i], 0));
        const Structs::ScoreFluctuation expected = MatchRules::getRykyokuFluctuation(tenpai);
        for (int i = 0; i < 4; ++i) {
            if (deltas[i] != expected.at(static_cast<Enums::PlayerPosition>(i))) {
                problem("player " + std::to_string(i) + (tenpai[i] ? " is tenpai" : " is noten") + " but the draw pays " +
                        std::to_string(deltas[i]));
                break;
            }
        }
        return;
    }
    if (kind != "和了") return problem("unknown result \"" + kind + "\"");
    read_.win = true;
    // One win, or several rons on one discard: deltas and a win entry for each.
    if (parts.size() < 3 || parts.size() % 2 != 1) return problem("the win entry is not [winner, from, winner, text, yaku...]");
    const std::size_t wins = parts.size() / 2;
    std::array<bool, 4> won{};
    int sticksTaken = 0;
    read_.deltas = {};
    for (std::size_t w = 0; w < wins; ++w) {
        std::vector<int> own = deltas;
        if (w > 0 && !asInts(parts[1 + 2 * w], 4, &own)) return problem("the result's deltas are not four numbers");
        for (std::size_t i = 0; i < 4; ++i) read_.deltas[i] += own[i];
        const int winner = checkWin(parts[2 + 2 * w], own, wins > 1);
        if (winner < 0) return;
        if (won[static_cast<std::size_t>(winner)]) return problem("player " + std::to_string(winner) + " wins twice");
        won[static_cast<std::size_t>(winner)] = true;
        if (w > 0 && read_.from != lastWinFrom_) return problem("two wins on discards of different players");
        if (w == 0) {
            read_.winner = winner;
            read_.from = lastWinFrom_;
        } else {
            read_.moreWinners.push_back(winner);
        }
        if (std::accumulate(own.begin(), own.end(), 0) != 0) ++sticksTaken;
    }
    // A ron on the declaring tile: that riichi never stood and paid no stick.
    const bool tsumo = read_.winner == read_.from;
    if (!tsumo && lastDiscarder_ == read_.from && lastDiscardDeclares_ && read_.riichiBy[read_.from]) {
        read_.riichiBy[read_.from] = false;
        --read_.riichi;
    }
    const int onTable = read_.sticks + read_.riichi;
    const int total = std::accumulate(read_.deltas.begin(), read_.deltas.end(), 0);
    if (total != 1000 * onTable || sticksTaken > 1) {
        problem("the win's deltas add up to " + std::to_string(total) + ", not the " + std::to_string(onTable) +
                " riichi sticks on the table");
    }
    bool riichiWinner = false;
    for (int i = 0; i < 4; ++i) riichiWinner = riichiWinner || (won[static_cast<std::size_t>(i)] && players_[i].riichi);
    if (riichiWinner ? ura_.size() != dora_.size() : !ura_.empty()) {
        problem(std::to_string(ura_.size()) + " ura indicators for a winner " + (riichiWinner ? "in" : "not in") +
                " riichi with " + std::to_string(dora_.size()) + " dora indicators");
    }
}

int HandReplay::checkWin(const JsonValue& info, const std::vector<int>& deltas, bool several) {
    if (!info.isArray() || info.size() < 5) {
        return problem("the win entry is not [winner, from, winner, text, yaku...]"), -1;
    }
    int winner, from, again;
    if (!asInt(info[0], &winner) || !asInt(info[1], &from) || !asInt(info[2], &again) || winner < 0 || winner > 3 ||
        from < 0 || from > 3 || again != winner) {
        return problem("the win names no winner and discarder"), -1;
    }
    lastWinFrom_ = from;
    const bool tsumo = winner == from;
    if (tsumo && several) return problem("a tsumo beside another win"), -1;
    const Player& champion = players_[winner];
    if (tsumo) {
        if (lastDrawer_ != winner) problem("a tsumo whose winner did not draw last");
        else if (!isComplete(champion, 0)) problem("the tsumo hand is not complete");
    } else {
        if (lastDiscarder_ != from) problem("a ron on a tile that was not the last discard");
        else if (!isComplete(champion, discardTile_)) problem("the ron hand is not complete with " + tileName(discardTile_));
    }
    if (deltas[winner] <= 0) problem("the winner gains nothing");
    for (int i = 0; i < 4; ++i) {
        if (i == winner) continue;
        if (deltas[i] > 0) problem("player " + std::to_string(i) + " gains from another's win");
        if (!tsumo && i != from && deltas[i] != 0) problem("player " + std::to_string(i) + " pays for another's ron");
    }

    // The text: fu and han or a limit, then the points: one sum for a ron, the two
    // shares of a non-dealer's tsumo, or the dealer's share with ∀.
    if (!info[3].isString()) return problem("the win's text is not a string"), -1;
    const std::string text(info[3].text());
    const std::optional<WinText> m = readWinText(text);
    if (!m) return problem("the win's text \"" + text + "\" is not fu, han and points"), -1;
    const int h = read_.honba;
    const int first = std::stoi(m->first);
    const bool dealerWin = winner == read_.kyoku;
    const bool shares = !m->second.empty();
    if (!tsumo) {
        if (shares || m->everySeat) problem("a ron's text with tsumo shares");
        // Beside another ron the honba may have gone to the other winner.
        if (-deltas[from] != first + 300 * h && !(several && -deltas[from] == first)) {
            problem("the ron's text says " + std::to_string(first) + " but the discarder pays " + std::to_string(-deltas[from]));
        }
    } else if (dealerWin) {
        if (!m->everySeat || shares) problem("a dealer's tsumo text without ∀");
        for (int i = 0; i < 4; ++i) {
            if (i != winner && -deltas[i] != first + 100 * h) problem("a dealer's tsumo share does not match the text");
        }
    } else {
        if (!shares || m->everySeat) problem("a non-dealer's tsumo text without its two shares");
        const int second = shares ? std::stoi(m->second) : 0;
        for (int i = 0; i < 4; ++i) {
            if (i == winner) continue;
            const int share = i == read_.kyoku ? second : first;
            if (-deltas[i] != share + 100 * h) problem("a tsumo share of player " + std::to_string(i) + " does not match the text");
        }
    }
    int han = 0;
    bool realYaku = false;
    for (size_t i = 4; i < info.size(); ++i) {
        const std::string yaku(info[i].text());
        const std::optional<YakuEntry> y = readYakuEntry(yaku);
        if (!y) {
            problem("the yaku entry " + info[i].serialize() + " is not name(han)");
            continue;
        }
        read_.yaku.push_back(yaku);
        han += !y->han.empty() ? std::stoi(y->han) : 13;
        if (y->name != "ドラ" && y->name != "赤ドラ" && y->name != "裏ドラ") realYaku = true;
    }
    if (!realYaku) problem("a win with no yaku but dora");
    if (!m->han.empty() && std::stoi(m->han) != han) {
        problem("the text says " + m->han + " han, the yaku add up to " + std::to_string(han));
    }
    return winner;
}

void HandReplay::checkContinuity() {
    if (!previous_) {
        if (read_.honba != 0 || read_.sticks != 0) problem("the first hand starts with sticks on the table");
        for (int s : read_.scores) {
            if (s != 25000) return problem("the first hand does not start at 25000 each");
        }
        return;
    }
    const ReadHand& prev = *previous_;
    // Riichi deposits leave the standings and lie on the table until a win takes them.
    const std::array<int, 4> riichiPaid = [&] {
        std::array<int, 4> paid{};
        for (int i = 0; i < 4; ++i) paid[i] = prev.riichiBy[i] ? 1000 : 0;
        return paid;
    }();
    for (int i = 0; i < 4; ++i) {
        const int expected = prev.scores[i] + prev.deltas[i] - riichiPaid[i];
        if (read_.scores[i] != expected) {
            problem("player " + std::to_string(i) + " starts with " + std::to_string(read_.scores[i]) + ", not " +
                    std::to_string(expected));
        }
    }
    const int sticks = previousWin_ ? 0 : prev.sticks + prev.riichi;
    if (read_.sticks != sticks) problem(std::to_string(read_.sticks) + " riichi sticks on the table, not " + std::to_string(sticks));
    const bool kept = read_.kyoku == prev.kyoku;
    if (kept ? read_.honba != prev.honba + 1 : (read_.kyoku != prev.kyoku + 1 || read_.honba != 0)) {
        problem("kyoku " + std::to_string(read_.kyoku) + " honba " + std::to_string(read_.honba) + " does not follow kyoku " +
                std::to_string(prev.kyoku) + " honba " + std::to_string(prev.honba));
    }
    const bool dealerWon = prev.winner == prev.kyoku ||
                           std::find(prev.moreWinners.begin(), prev.moreWinners.end(), prev.kyoku) != prev.moreWinners.end();
    if (previousWin_ && kept != dealerWon) problem("the deal moves against the last win");
    if (!previousWin_ && prev.deltas[prev.kyoku] != 0 && kept != (prev.deltas[prev.kyoku] > 0)) {
        problem("the deal moves against the dealer's tenpai");
    }
}

// The order matters: the header fills the hands and the points the later steps use, and continuity
// comes before the turns so that it is reported even if the replay stops early. Only an unreadable
// header gives no record.
std::optional<ReadHand> HandReplay::run() {
    if (!readHeader()) return std::nullopt;
    checkContinuity();
    if (replayTurns()) checkResult();
    return read_;
}

}  // namespace

std::optional<LogCall> parseLogCall(const std::string& text, std::string* why) { return parseCall(text, why); }

// One problem per line, so the text is empty when nothing was found.
std::string LogCheck::report() const {
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

LogCheck checkMatchLog(const std::string& json) {
    LogCheck check;
    std::string error;
    const std::optional<services::JsonDocument> parsed = services::readJsonDocument(json, &error);
    if (!parsed) {
        check.problems.push_back("not JSON: " + error);
        return check;
    }
    const JsonValue root = parsed->root();
    if (!root.isObject()) {
        check.problems.push_back("not a JSON object");
        return check;
    }
    auto strings = [](const std::optional<JsonValue>& v, size_t n) {
        if (!v || !v->isArray() || v->size() != n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!(*v)[i].isString()) return false;
        }
        return true;
    };
    if (!strings(root.member("title"), 2)) check.problems.push_back("\"title\" is not two strings");
    if (!strings(root.member("name"), 4)) check.problems.push_back("\"name\" is not four strings");
    const std::optional<JsonValue> rule = root.member("rule");
    // One red five of each suit: "aka": 1, or as other writers put it, one per suit.
    const auto isOne = [&](const char* key) {
        const std::optional<JsonValue> v = rule->member(key);
        return v && v->isNumber() && v->number() == 1;
    };
    const auto isText = [&](const char* key) {
        const std::optional<JsonValue> v = rule->member(key);
        return v && v->isString();
    };
    if (!rule || !rule->isObject() || !isText("disp") || !(isOne("aka") || (isOne("aka51") && isOne("aka52") && isOne("aka53")))) {
        check.problems.push_back("\"rule\" is not {\"disp\": ..., \"aka\": 1}");
    }
    const std::optional<JsonValue> log = root.member("log");
    if (!log || !log->isArray()) {
        check.problems.push_back("\"log\" is not a list of hands");
        return check;
    }
    std::optional<ReadHand> previous;
    bool previousWin = false;
    int number = 0;
    for (std::size_t h = 0; h < log->size(); ++h) {
        const JsonValue hand = (*log)[h];
        ++number;
        if (!hand.isArray()) {
            check.problems.push_back("hand " + std::to_string(number) + ": not a list");
            return check;
        }
        HandReplay replay(hand, number, previous, previousWin, check.problems);
        auto read = replay.run();
        if (!read) return check;  // later hands cannot be followed without this one
        previousWin = read->win;
        check.hands.push_back(*read);
        previous = std::move(read);
    }
    return check;
}
