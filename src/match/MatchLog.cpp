#include "match/MatchLog.h"

#include <picojson.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <regex>
#include <set>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/Common.h"
#include "scoring/RoleManager.h"
#include "services/Files.h"
#include "services/Process.h"
#include "table_state/GameManager.h"

namespace {

using Enums::PlayerPosition;
using Structs::PiData;

std::string jsonString(const std::string& text) {
    // Most texts hold nothing picojson escapes: quoted as they are.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        return c == '"' || c == '\\' || c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (!plain) return picojson::value(text).serialize();
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Items must already be JSON text, since nothing is quoted here; codes such as 35 and quoted calls
// can therefore share one array. An empty list gives "[]".
std::string joined(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ",";
        out += items[i];
    }
    return out + "]";
}

std::string joined(const std::vector<int>& items) {
    std::vector<std::string> text;
    text.reserve(items.size());
    for (int v : items) text.push_back(std::to_string(v));
    return joined(text);
}

std::string code2(const PiData& pi) { return std::to_string(MatchLog::tileCode(pi)); }

bool isYakuman(Enums::Role role) { return Structs::RoleDirection::hanOf(role, false) >= 13; }

// Our suits run characters, bamboo, circles; the log's run characters, circles, bamboo.
constexpr int kSuitDigit[3] = {1, 3, 2};       // the log's suit digit of each of our suits
constexpr int kSuitOfDigit[4] = {0, 0, 2, 1};  // our suit of each log suit digit (1..3)

}  // namespace

// Order 13 is number 5 of our second suit, whose log digit is 3, so it becomes 35, or 53 when red.
// Honours, orders 27 to 33, become 41 to 47.
int MatchLog::tileCode(const PiData& pi) {
    const int o = pi.order;
    if (o >= 27) return 41 + (o - 27);
    const int number = o % 9 + 1;
    const int suit = kSuitDigit[o / 9];
    if (pi.isRed && number == 5) return 50 + suit;
    return suit * 10 + number;
}

// Leaves out the gaps 20, 30, 40 and 48 to 50, and also the 60 that discard writes, which names no
// tile.
bool MatchLog::isTileCode(int code) {
    return (code >= 11 && code <= 19) || (code >= 21 && code <= 29) || (code >= 31 && code <= 39) ||
           (code >= 41 && code <= 47) || (code >= 51 && code <= 53);
}

// The inverse of tileCode, for codes that isTileCode accepts; others could index past
// kSuitOfDigit. Code 53 is red, so its face is 35 and its order 1 * 9 + 5 - 1 = 13.
PiData MatchLog::tileOfCode(int code) {
    const bool red = code >= 51;
    const int face = red ? (code - 50) * 10 + 5 : code;
    const int order = face >= 41 ? 27 + face - 41 : kSuitOfDigit[face / 10] * 9 + face % 10 - 1;
    PiData pi = Common::makePi(order);
    pi.isRed = red;
    return pi;
}

MatchLog::MatchLog(PlayerPosition firstLead, std::string title, std::string subtitle)
    : firstLead_(static_cast<int>(firstLead) & 3), title_(std::move(title)), subtitle_(std::move(subtitle)) {
    for (int p = 0; p < 4; ++p) names_[static_cast<std::size_t>(p)] = Common::getPlayerName(static_cast<PlayerPosition>(p));
}

// Only the first problem is kept, as later ones often follow from it. The hand number is the count
// of closed hands plus one, so with two hands closed it reads "hand 3".
void MatchLog::fail(const std::string& what) {
    if (error_.empty()) error_ = "hand " + std::to_string(hands_.size() + 1) + ": " + what;
}

// Guards each event that needs an open hand: current_ may be dereferenced only after this returns
// true.
bool MatchLog::inHand(const char* event) {
    if (finished_) {
        fail(std::string(event) + " after the match ended");
        return false;
    }
    if (!current_) {
        fail(std::string(event) + " outside a hand");
        return false;
    }
    return true;
}

void MatchLog::startHand(const LogHandStart& start) {
    if (finished_) return fail("a hand starts after the match ended");
    if (current_) fail("a hand starts before the last one ended");
    Hand hand;
    hand.kyoku = logIndex(start.lead);
    hand.honba = start.honba;
    hand.sticks = start.sticks;
    for (int seat = 0; seat < 4; ++seat) {
        const auto p = static_cast<PlayerPosition>(seat);
        hand.scores[logIndex(p)] = start.scores.at(p).score;
        hand.haipai[logIndex(p)].reserve(start.hands[seat].size());
        for (const auto& pi : start.hands[seat]) hand.haipai[logIndex(p)].push_back(tileCode(pi));
        if (start.hands[seat].size() != 13) fail("seat " + std::to_string(seat) + " is dealt " +
                                                 std::to_string(start.hands[seat].size()) + " tiles");
    }
    for (const auto& pi : start.doraIndicators) hand.dora.push_back(tileCode(pi));
    for (int i = 0; i < 4; ++i) {
        // About a quarter of the wall each, and a call or two.
        hand.draws[i].items.reserve(24);
        hand.discards[i].items.reserve(24);
    }
    current_ = std::move(hand);
}

void MatchLog::draw(PlayerPosition seat, const PiData& tile) {
    if (!inHand("a draw")) return;
    current_->draws[logIndex(seat)].number(tileCode(tile));
}

void MatchLog::discard(PlayerPosition seat, const PiData& tile, bool tsumogiri, bool riichi) {
    if (!inHand("a discard")) return;
    const int code = tsumogiri ? 60 : tileCode(tile);
    Stream& discards = current_->discards[logIndex(seat)];
    if (riichi) {
        discards.text("\"r" + std::to_string(code) + "\"");
    } else {
        discards.number(code);
    }
    if (riichi) current_->riichiBy[logIndex(seat)] = true;
    current_->declaredLast = riichi ? logIndex(seat) : -1;
}

void MatchLog::call(PlayerPosition seat, const Structs::SquealData& meld, const std::vector<PiData>& ownTiles) {
    if (!inHand("a call")) return;
    Hand& hand = *current_;
    const int index = logIndex(seat);
    const auto& tiles = meld.piList;
    // The seat the called tile came from, seen from the caller: 3 the player before (left),
    // 2 opposite, 1 the player after (right).
    const int rel = Enums::seatsFrom(seat, meld.position);
    auto own = [&](size_t from, size_t count) {
        if (!ownTiles.empty()) return ownTiles;
        std::vector<PiData> out;
        for (size_t i = from; i < from + count && i < tiles.size(); ++i) out.push_back(tiles[i]);
        return out;
    };
    std::string text;
    switch (meld.squealType) {
        case Structs::SquealType::Ti: {
            const auto mine = own(1, 2);
            if (tiles.size() != 3 || mine.size() != 2) return fail("a chi of " + std::to_string(tiles.size()) + " tiles");
            if (rel != 3) fail("a chi from a seat other than the one before");
            text = "c" + code2(tiles[0]) + code2(mine[0]) + code2(mine[1]);
            hand.draws[index].text(jsonString(text));
            return;
        }
        case Structs::SquealType::Pon: {
            const auto mine = own(1, 2);
            if (tiles.size() != 3 || mine.size() != 2 || rel == 0) return fail("a pon that cannot be written");
            const size_t slot = rel == 3 ? 0 : rel == 2 ? 1 : 2;
            std::vector<std::string> parts = {code2(mine[0]), code2(mine[1])};
            parts.insert(parts.begin() + static_cast<long>(slot), "p" + code2(tiles[0]));
            for (const auto& part : parts) text += part;
            hand.draws[index].text(jsonString(text));
            hand.pons[index].push_back({tiles[0].order, text});
            return;
        }
        case Structs::SquealType::Minkan: {
            const auto mine = own(1, 3);
            if (tiles.size() != 4 || mine.size() != 3 || rel == 0) return fail("an open kan that cannot be written");
            // The called tile stands first from the left, second from opposite, last from the right.
            const size_t slot = rel == 3 ? 0 : rel == 2 ? 1 : 3;
            std::vector<std::string> parts = {code2(mine[0]), code2(mine[1]), code2(mine[2])};
            parts.insert(parts.begin() + static_cast<long>(slot), "m" + code2(tiles[0]));
            for (const auto& part : parts) text += part;
            hand.draws[index].text(jsonString(text));
            hand.discards[index].number(0);
            return;
        }
        case Structs::SquealType::Ankan: {
            const auto mine = own(0, 4);
            if (mine.size() != 4) return fail("a concealed kan of " + std::to_string(mine.size()) + " tiles");
            text = code2(mine[0]) + code2(mine[1]) + code2(mine[2]) + "a" + code2(mine[3]);
            hand.discards[index].text(jsonString(text));
            return;
        }
        case Structs::SquealType::Chakan: {
            std::vector<PiData> added = ownTiles;
            if (added.empty() && tiles.size() == 4) added.push_back(tiles[3]);
            if (added.size() != 1 || tiles.empty()) return fail("an added kan without its fourth tile");
            auto& pons = hand.pons[index];
            const auto pon = std::find_if(pons.begin(), pons.end(),
                                          [&](const PonRecord& r) { return r.order == tiles[0].order; });
            if (pon == pons.end()) return fail("an added kan without its pon");
            text = pon->text;
            text.replace(text.find('p'), 1, "k" + code2(added[0]));
            pons.erase(pon);
            hand.discards[index].text(jsonString(text));
            return;
        }
        default:
            fail("a meld of kind " + std::to_string(meld.squealType));
    }
}

void MatchLog::newDora(const PiData& indicator) {
    if (!inHand("a dora indicator")) return;
    current_->dora.push_back(tileCode(indicator));
}

// Builds the line naming the hand's value, such as "30符4飜7700点". It reads the dealer and honba
// from current_, so it must run while the hand is still open.
std::string MatchLog::winText(const LogWin& win) const {
    const auto& state = win.winner.piState;
    const int han = state.point;
    const bool yakuman = std::any_of(state.roleList.begin(), state.roleList.end(), isYakuman);
    const bool dealer = logIndex(win.winner.position) == current_->kyoku;
    const int h = current_->honba;
    std::string amount;
    if (!win.tsumo) {
        // Payments are negative for those who pay, and the honba share is taken back out: a
        // payment of -8300 at honba 1 shows as 8000.
        amount = std::to_string(-win.payments.at(win.from) - 300 * h) + "点";
    } else if (dealer) {
        // All three others pay a winning dealer the same, so the next seat stands for them.
        const auto payer = Enums::nextPosition(win.winner.position);
        amount = std::to_string(-win.payments.at(payer) - 100 * h) + "点∀";
    } else {
        const auto lead = static_cast<PlayerPosition>((firstLead_ + current_->kyoku) % 4);
        // The next seat might be the dealer, who pays a different share; one more step then
        // reaches another non-dealer and never the winner. The non-dealer's share is written
        // first, as in "2000-4000点".
        PlayerPosition child = Enums::nextPosition(win.winner.position);
        if (child == lead) child = Enums::nextPosition(child);
        amount = std::to_string(-win.payments.at(child) - 100 * h) + "-" +
                 std::to_string(-win.payments.at(lead) - 100 * h) + "点";
    }
    // A hand under five han still counts as mangan once its score reaches this. The tests run from
    // the highest limit down, so the first match is the right name.
    const int mangan = dealer ? 12000 : 8000;
    if (yakuman || han >= 13) return "役満" + amount;
    if (han >= 11) return "三倍満" + amount;
    if (han >= 8) return "倍満" + amount;
    if (han >= 6) return "跳満" + amount;
    if (han >= 5 || state.score >= mangan) return "満貫" + amount;
    // Seven pairs keeps its 25 fu; every other hand shows its fu rounded up to ten.
    const int fu = state.mark == 25 ? 25 : (state.mark + 9) / 10 * 10;
    return std::to_string(fu) + "符" + std::to_string(han) + "飜" + amount;
}

void MatchLog::win(const LogWin& win) {
    if (!inHand("a win")) return;
    Hand& hand = *current_;
    const auto& player = win.winner;
    // A ron on the declaring tile: that riichi never stood and paid no stick.
    if (!win.tsumo && hand.declaredLast == logIndex(win.from)) hand.riichiBy[static_cast<std::size_t>(hand.declaredLast)] = false;
    const bool open = !player.isPossibleReach();
    int dora = 0, ura = 0, red = 0;
    std::vector<std::string> entries = {std::to_string(logIndex(player.position)), std::to_string(logIndex(win.from)),
                                        std::to_string(logIndex(player.position)), jsonString(winText(win))};
    for (Enums::Role role : player.piState.roleList) {
        if (role == Enums::Role::Dora) {
            ++dora;
        } else if (role == Enums::Role::UraDora) {
            ++ura;
        } else {
            const Structs::RoleDirection direction(role, open);
            const std::string han = isYakuman(role) ? "役満" : std::to_string(direction.point) + "飜";
            entries.push_back(jsonString(direction.name + "(" + han + ")"));
        }
    }
    // The game counts a red five as one more dora; the log names red fives apart.
    for (const auto& pi : player.piList) red += pi.isRed ? 1 : 0;
    for (const auto& meld : player.squealList) {
        for (const auto& pi : meld.piList) red += pi.isRed ? 1 : 0;
    }
    red = std::min(red, dora);
    if (dora - red > 0) entries.push_back(jsonString("ドラ(" + std::to_string(dora - red) + "飜)"));
    if (red > 0) entries.push_back(jsonString("赤ドラ(" + std::to_string(red) + "飜)"));
    if (ura > 0) entries.push_back(jsonString("裏ドラ(" + std::to_string(ura) + "飜)"));

    if (player.isReach) {
        for (const auto& pi : win.uraIndicators) hand.ura.push_back(tileCode(pi));
    }
    std::array<int, 4>& deltas = hand.deltas;
    for (int seat = 0; seat < 4; ++seat) {
        const auto p = static_cast<PlayerPosition>(seat);
        deltas[logIndex(p)] = win.payments.at(p);
    }
    hand.result = "[" + jsonString("和了") + "," + joined(std::vector<int>(deltas.begin(), deltas.end())) + "," +
                  joined(entries) + "]";
    hands_.push_back(std::move(hand));
    current_.reset();
}

// Closes the hand as a win does, but the result holds only the name and the point changes.
void MatchLog::exhaustiveDraw(const Structs::ScoreFluctuation& payments) {
    if (!inHand("an exhaustive draw")) return;
    Hand& hand = *current_;
    for (int seat = 0; seat < 4; ++seat) {
        const auto p = static_cast<PlayerPosition>(seat);
        hand.deltas[logIndex(p)] = payments.at(p);
    }
    hand.result = "[" + jsonString("流局") + "," + joined(std::vector<int>(hand.deltas.begin(), hand.deltas.end())) + "]";
    hands_.push_back(std::move(hand));
    current_.reset();
}

void MatchLog::endMatch(const Structs::AllScore& finalScores) {
    if (finished_) return fail("the match ends twice");
    if (current_) fail("the match ends in the middle of a hand");
    // An unfinished hand is dropped, so the check below uses the last closed one.
    current_.reset();
    final_ = finalScores;
    finished_ = true;
    if (hands_.empty()) return;
    // The last hand's points, its payments and its riichi deposits give the final points.
    const Hand& last = hands_.back();
    for (int seat = 0; seat < 4; ++seat) {
        const auto p = static_cast<PlayerPosition>(seat);
        const int i = logIndex(p);
        // A seat that began the hand with 25000, declared riichi and paid 8000 should end with
        // 25000 - 8000 - 1000 = 16000. The recorded scores must therefore be those from before any
        // deposit of that hand.
        const int expected = last.scores[i] + last.deltas[i] - (last.riichiBy[i] ? 1000 : 0);
        if (finalScores.at(p).score != expected) {
            fail("seat " + std::to_string(seat) + " ends with " + std::to_string(finalScores.at(p).score) +
                 " points, but the last hand leaves it " + std::to_string(expected));
            return;
        }
    }
}

namespace {

void appendNumber(std::string& out, int n) {
    if (n >= 0 && n < 100) {  // tile codes, seats, sticks: most numbers of a log
        if (n >= 10) out += static_cast<char>('0' + n / 10);
        out += static_cast<char>('0' + n % 10);
        return;
    }
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

template <typename Numbers>
void appendList(std::string& out, const Numbers& numbers) {
    out += '[';
    bool first = true;
    for (int n : numbers) {
        if (!first) out += ',';
        first = false;
        appendNumber(out, n);
    }
    out += ']';
}

}  // namespace

void MatchLog::appendStream(std::string& out, const Stream& stream) {
    out += '[';
    for (std::size_t i = 0; i < stream.items.size(); ++i) {
        if (i) out += ',';
        const int item = stream.items[i];
        if (item >= 0) {
            appendNumber(out, item);
        } else {
            out += stream.texts[static_cast<std::size_t>(-item - 1)];
        }
    }
    out += ']';
}

std::string MatchLog::toJson() const {
    std::vector<std::string> names(4);
    for (int i = 0; i < 4; ++i) names[i] = jsonString(names_[static_cast<std::size_t>((firstLead_ + i) % 4)]);
    std::string out = "{\"title\":" + joined(std::vector<std::string>{jsonString(title_), jsonString(subtitle_)}) +
                      ",\"name\":" + joined(names) + ",\"rule\":{\"disp\":" + jsonString("東風戦喰赤") +
                      ",\"aka\":1},\"log\":[";
    out.reserve(out.size() + 1200 * hands_.size());  // a hand writes about a kilobyte
    for (size_t h = 0; h < hands_.size(); ++h) {
        const Hand& hand = hands_[h];
        if (h) out += ",\n";
        out += '[';
        appendList(out, std::array<int, 3>{hand.kyoku, hand.honba, hand.sticks});
        out += ',';
        appendList(out, hand.scores);
        out += ',';
        appendList(out, hand.dora);
        out += ',';
        appendList(out, hand.ura);
        for (int i = 0; i < 4; ++i) {
            out += ',';
            appendList(out, hand.haipai[i]);
            out += ',';
            appendStream(out, hand.draws[i]);
            out += ',';
            appendStream(out, hand.discards[i]);
        }
        out += ',';
        out += hand.result;
        out += ']';
    }
    out += "]}\n";
    return out;
}

// Call it at the deal, since it copies scores, honba and sticks as they stand at that moment.
LogHandStart handStartOf(const GameManager& table, const std::array<std::vector<PiData>, 4>& dealt) {
    LogHandStart start;
    start.lead = table.lead;
    start.honba = table.hundredStick;
    start.sticks = table.thousandStick;
    start.scores = table.allScore;
    // One indicator is open from the start and one more for each replacement tile drawn, never
    // more than the list holds.
    const size_t shown = std::min(table.doraList.size(), static_cast<size_t>(table.rinshanCount) + 1);
    start.doraIndicators.assign(table.doraList.begin(), table.doraList.begin() + static_cast<long>(shown));
    start.hands = dealt;
    return start;
}

std::string matchLogSubtitle(std::chrono::system_clock::time_point start, const std::string& note) {
    const std::time_t t = std::chrono::system_clock::to_time_t(start);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M UTC", &utc);
    std::string subtitle = stamp;
    if (!note.empty()) subtitle += ", " + note;
    return subtitle;
}

// Counts ura indicators as handStartOf counts dora: after two replacement draws, the first three.
std::vector<PiData> countedUraIndicators(const GameManager& table) {
    const size_t counted = std::min(table.uraDoraList.size(), static_cast<size_t>(table.rinshanCount) + 1);
    return {table.uraDoraList.begin(), table.uraDoraList.begin() + static_cast<long>(counted)};
}

// --- Saving ---------------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

/// A saved log's name: the UTC time stamp and a counter, "20261223-185736-0001.json".
const std::regex& logNamePattern() {
    // Built once and reused. The counter is at least four digits but may grow past 9999; the limit
    // of nine keeps it within what stoll can read.
    static const std::regex pattern(R"((\d{8}-\d{6})-(\d{4,9})\.json)");
    return pattern;
}

/// A save's own temporary file: the saving process and a number of its own,
/// ".mahjong-log-4242-3.tmp".
const std::regex& tempNamePattern() {
    static const std::regex pattern(R"(\.mahjong-log-(\d{1,10})-\d{1,10}\.tmp)");
    return pattern;
}

constexpr long long kLastCounter = 999999999;

// UTC keeps the names in time order whatever the local zone or clock change.
std::string stampOf(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

std::string logName(const std::string& stamp, long long counter) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%04lld.json", counter);
    return stamp + suffix;
}

std::string why(int code) { return std::strerror(code); }

/// The log folder, opened once for a save: every name below is looked up in it, so a
/// save never follows a link out of the folder it opened.
class Folder {
public:
    explicit Folder(const fs::path& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() {
        if (fd_ >= 0) ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int fd() const { return fd_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    /// Whether anything at all (a file, a folder, a link, even a dangling one) has that name.
    bool has(const std::string& name) const {
        struct stat st {};
        return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
    }

private:
    fs::path path_;
    int fd_;
};

/// Writes text to a new temporary file of this process in the folder, created
/// exclusively and never through a link; its name in *name.
std::string writeTemp(const Folder& folder, const std::string& text, std::string* name) {
    static std::atomic<unsigned> next{0};
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        *name = ".mahjong-log-" + std::to_string(::getpid()) + "-" + std::to_string(++next) + ".tmp";
        fd = ::openat(folder.fd(), name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return "cannot create " + (folder / *name).string() + ": " + why(errno);
    int fault = 0;
    for (size_t done = 0; done < text.size() && fault == 0;) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fault = n < 0 ? errno : EIO;
        else done += static_cast<size_t>(n);
    }
    if (fault == 0 && ::fsync(fd) != 0) fault = errno;
    if (::close(fd) != 0 && fault == 0) fault = errno;
    if (fault != 0) {
        ::unlinkat(folder.fd(), name->c_str(), 0);
        return "cannot write " + (folder / *name).string() + ": " + why(fault);
    }
    return "";
}

/// A counter whose name is free, found in as many look-ups as the counter has bits
/// (a folder of 100,000 logs of one second costs no more than a few): the first free
/// one past the run of taken ones that starts at 1, found by doubling then halving.
long long freeCounter(const Folder& folder, const std::string& stamp, long long from) {
    if (!folder.has(logName(stamp, from))) return from;
    long long taken = from, step = 1;
    long long free = -1;
    while (free < 0) {
        const long long probe = std::min(kLastCounter, taken + step);
        if (!folder.has(logName(stamp, probe))) free = probe;
        else if (probe == kLastCounter) return -1;
        else taken = probe;
        step *= 2;
    }
    while (free - taken > 1) {
        const long long mid = taken + (free - taken) / 2;
        (folder.has(logName(stamp, mid)) ? taken : free) = mid;
    }
    return free;
}

/// Moves the temporary file to a free log name, never replacing a file another save
/// wrote in the meantime; the name in *target.
std::string moveIntoPlace(const Folder& folder, const std::string& temp, const std::string& stamp,
                          std::string* target) {
    long long counter = 1;
    for (int tries = 0; tries < 1000; ++tries) {
        counter = freeCounter(folder, stamp, counter);
        if (counter < 0) return "no free log name is left for " + stamp + " in " + (folder / "").string();
        *target = logName(stamp, counter);
        const int rc = services::renameNoReplace(folder.fd(), temp, *target);
        if (rc == 0) return "";
        if (errno != EEXIST) return "cannot move the log into place as " + (folder / *target).string() + ": " + why(errno);
        ++counter;  // another save took the name first
    }
    return "cannot find a free log name in " + (folder / "").string();
}

/// The folder's logs and left-over temporary files, as one scan sees them.
struct FolderScan {
    struct Log {
        bool future = false;  ///< dated after the save that scans: written while the clock was ahead
        std::string stamp;
        long long counter = 0;
        std::string name;
        /// Older first: a future-dated one before all others, then by time and counter.
        bool operator<(const Log& o) const {
            const bool present = !future, otherPresent = !o.future;
            return std::tie(present, stamp, counter) < std::tie(otherPresent, o.stamp, o.counter);
        }
    };
    std::vector<Log> logs;
    std::vector<std::string> staleTemps;  ///< temporary files whose save can no longer finish
};

FolderScan scan(const fs::path& path, const std::string& now) {
    FolderScan found;
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, match, logNamePattern())) {
            if (!entry.is_regular_file(ec)) continue;
            found.logs.push_back({match[1].str() > now, match[1].str(), std::stoll(match[2].str()), name});
        } else if (std::regex_match(name, match, tempNamePattern())) {
            // A save killed before it finished; one still running is left alone.
            const bool old = entry.last_write_time(ec) < hourAgo && !ec;
            if (services::saveTempIsLeftOver(std::stoll(match[1].str())) || old) found.staleTemps.push_back(name);
        }
    }
    return found;
}

/// Folders whose left-over temporary files this process has already removed.
bool firstSaveIn(const fs::path& folder) {
    static std::mutex guard;
    static std::set<std::string> seen;
    std::error_code ec;
    const fs::path key = fs::weakly_canonical(folder, ec);
    std::lock_guard<std::mutex> lock(guard);
    return seen.insert((ec ? folder : key).string()).second;
}

}  // namespace

fs::path defaultLogFolder() { return PlayStats::playLogFolder(); }

SavedLog saveMatchLog(const MatchLog& log, const fs::path& folder, std::chrono::system_clock::time_point when,
                      int keepNewest) {
    SavedLog saved;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        saved.error = "cannot make the log folder " + folder.string() + ": " + ec.message();
        return saved;
    }
    const Folder dir(folder);
    if (dir.fd() < 0) {
        saved.error = "cannot open the log folder " + folder.string() + ": " + why(errno);
        return saved;
    }
    const std::string stamp = stampOf(when);
    // Pruning scans the folder anyway; a folder that keeps every log is scanned once a run.
    std::optional<FolderScan> found;
    if (keepNewest > 0 || firstSaveIn(folder)) found = scan(folder, stamp);
    if (found) {
        for (const std::string& name : found->staleTemps) ::unlinkat(dir.fd(), name.c_str(), 0);
    }

    std::string temp, target;
    saved.error = writeTemp(dir, log.toJson(), &temp);
    if (saved.error.empty()) {
        saved.error = moveIntoPlace(dir, temp, stamp, &target);
        if (!saved.error.empty()) ::unlinkat(dir.fd(), temp.c_str(), 0);
    }
    if (!saved.error.empty()) return saved;
    ::fsync(dir.fd());  // the new name survives a crash as well as the contents
    saved.path = folder / target;

    if (keepNewest > 0 && found) {
        // The newest by the time in their names; one dated after this save counts as the
        // oldest (the clock was ahead when it was written), and the log just written stays.
        std::vector<FolderScan::Log>& logs = found->logs;
        std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) { return b < a; });
        const size_t keepOthers = static_cast<size_t>(keepNewest - 1);
        for (size_t i = keepOthers; i < logs.size(); ++i) {
            if (logs[i].name != target) ::unlinkat(dir.fd(), logs[i].name.c_str(), 0);
        }
    }
    return saved;
}
