#include "model/MatchSave.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/Common.h"
#include "services/Log.h"
#include "services/Files.h"
#include "services/Random.h"

namespace model {
namespace {

namespace fs = std::filesystem;
using Enums::PlayerPosition;
using Structs::PiData;

constexpr std::string_view kHeading = "riichi-mahjong saved match ";
/// The largest save read: far beyond the longest match (a hundred thousand actions).
constexpr std::size_t kLargestSave = std::size_t{8} << 20;
constexpr std::string_view kSuits = "mspz";

// --- The text ------------------------------------------------------------------------

/// FNV-1a over the bytes, continuing from hash.
std::uint64_t hashOf(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string hexOf(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

/// A tile as two characters of hand notation: the number (0 for a red five) and the suit.
void appendTile(std::string& out, const PiData& tile) {
    const int suit = std::clamp(tile.order / 9, 0, 3);
    const int number = suit == 3 ? tile.order - 27 + 1 : tile.order % 9 + 1;
    out += tile.isRed ? '0' : static_cast<char>('0' + number);
    out += kSuits[static_cast<std::size_t>(suit)];
}

std::optional<PiData> tileOf(char digit, char suitLetter) {
    const std::size_t suit = kSuits.find(suitLetter);
    if (suit == std::string_view::npos || digit < '0' || digit > '9') return std::nullopt;
    const int number = digit - '0';
    const bool red = number == 0;
    if (suit == 3 ? (number < 1 || number > 7) : false) return std::nullopt;
    const int order = static_cast<int>(suit) * 9 + (red ? 4 : number - 1);
    PiData tile = Common::makePi(order);
    tile.isRed = red;
    return tile;
}

void appendDeal(std::string& out, const Structs::Deal& deal) {
    for (const PiData& tile : deal.tiles) appendTile(out, tile);
}

char codeOf(ActionKind kind) {
    switch (kind) {
        case ActionKind::Draw: return 'D';
        case ActionKind::Discard: return 'X';
        case ActionKind::Riichi: return 'Q';
        case ActionKind::Chi: return 'C';
        case ActionKind::Pon: return 'P';
        case ActionKind::OpenKan: return 'M';
        case ActionKind::AddedKan: return 'A';
        case ActionKind::ConcealedKan: return 'K';
        case ActionKind::ReplacementDraw: return 'R';
        case ActionKind::Tsumo: return 'T';
        case ActionKind::Ron: return 'O';
        case ActionKind::Pass: return 'S';
        case ActionKind::ExhaustiveDraw: return 'E';
        case ActionKind::NextHand: return 'N';
    }
    return '?';
}

bool hasMeld(ActionKind kind) {
    return kind == ActionKind::Chi || kind == ActionKind::Pon || kind == ActionKind::OpenKan ||
           kind == ActionKind::AddedKan || kind == ActionKind::ConcealedKan;
}

/// One action line, with its newline.
void appendAction(std::string& out, const Action& a) {
    out += codeOf(a.kind);
    out += ' ';
    out += static_cast<char>('0' + (static_cast<int>(a.seat) & 3));
    if (a.kind == ActionKind::Discard || a.kind == ActionKind::Riichi) {
        out += ' ';
        out += std::to_string(a.handIndex);
    } else if (hasMeld(a.kind)) {
        out += ' ';
        out += std::to_string(a.meld.squealType);
        out += ' ';
        out += static_cast<char>('0' + (static_cast<int>(a.meld.position) & 3));
        out += ' ';
        for (const PiData& tile : a.meld.piList) appendTile(out, tile);
    } else if (a.kind == ActionKind::NextHand && a.deal) {
        out += ' ';
        appendDeal(out, *a.deal);
    }
    out += '\n';
}

std::string headOf(const std::string& note, PlayerPosition lead, const Structs::Deal& deal) {
    std::string out;
    out.reserve(1024);
    out += kHeading;
    out += std::to_string(kMatchSaveVersion);
    out += "\nnote ";
    // The note is one line.
    for (char c : note) out += c == '\n' || c == '\r' ? ' ' : c;
    out += "\nlead ";
    out += static_cast<char>('0' + (static_cast<int>(lead) & 3));
    out += "\ndeal ";
    appendDeal(out, deal);
    out += '\n';
    return out;
}

std::string tailOf(const std::string& randomState, std::uint64_t bodyHash) {
    std::string random = "random " + randomState + "\n";
    return random + "end " + hexOf(hashOf(random, bodyHash)) + "\n";
}

// --- Reading it back --------------------------------------------------------------------

/// The tiles of a field of hand notation; nullopt when any is not a tile.
std::optional<std::vector<PiData>> tilesOf(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<PiData> tiles;
    tiles.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto tile = tileOf(text[i], text[i + 1]);
        if (!tile) return std::nullopt;
        tiles.push_back(*tile);
    }
    return tiles;
}

/// A deal of the game's own tile set: every tile of it once, in any order.
std::optional<Structs::Deal> dealOf(std::string_view text) {
    const auto tiles = tilesOf(text);
    if (!tiles || tiles->size() != static_cast<std::size_t>(Structs::Deal::kTiles)) return std::nullopt;
    std::map<std::pair<int, bool>, int> count;
    for (const PiData& tile : Common::getAllPi()) ++count[{tile.order, tile.isRed}];
    Structs::Deal deal;
    for (std::size_t i = 0; i < tiles->size(); ++i) {
        if (--count[{(*tiles)[i].order, (*tiles)[i].isRed}] < 0) return std::nullopt;
        deal.tiles[i] = (*tiles)[i];
    }
    return deal;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return fields;
}

bool smallNumber(std::string_view text, int high, int* out) {
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > high) return false;
    *out = value;
    return true;
}

std::optional<PlayerPosition> seatOf(std::string_view text) {
    int seat = 0;
    if (!smallNumber(text, 3, &seat) || text.size() != 1) return std::nullopt;
    return static_cast<PlayerPosition>(seat);
}

std::optional<Action> actionOf(std::string_view line) {
    const std::vector<std::string_view> f = fieldsOf(line);
    if (f.size() < 2 || f[0].size() != 1) return std::nullopt;
    Action a;
    static constexpr ActionKind kKinds[] = {
        ActionKind::Draw,    ActionKind::Discard,         ActionKind::Riichi, ActionKind::Chi,  ActionKind::Pon,
        ActionKind::OpenKan, ActionKind::AddedKan,        ActionKind::ConcealedKan,
        ActionKind::ReplacementDraw, ActionKind::Tsumo,   ActionKind::Ron,    ActionKind::Pass,
        ActionKind::ExhaustiveDraw,  ActionKind::NextHand};
    const auto* kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](ActionKind k) { return codeOf(k) == f[0][0]; });
    if (kind == std::end(kKinds)) return std::nullopt;
    a.kind = *kind;
    const auto seat = seatOf(f[1]);
    if (!seat) return std::nullopt;
    a.seat = *seat;
    if (a.kind == ActionKind::Discard || a.kind == ActionKind::Riichi) {
        if (f.size() != 3 || !smallNumber(f[2], 13, &a.handIndex)) return std::nullopt;
    } else if (hasMeld(a.kind)) {
        if (f.size() != 5 || !smallNumber(f[2], 5, &a.meld.squealType) || a.meld.squealType < 1) return std::nullopt;
        const auto from = seatOf(f[3]);
        auto tiles = tilesOf(f[4]);
        if (!from || !tiles || tiles->size() < 3 || tiles->size() > 4) return std::nullopt;
        a.meld.position = *from;
        a.meld.piList = std::move(*tiles);
    } else if (a.kind == ActionKind::NextHand) {
        const auto deal = f.size() == 3 ? dealOf(f[2]) : std::nullopt;
        if (!deal) return std::nullopt;
        a.deal = std::make_shared<const Structs::Deal>(*deal);
    } else if (f.size() != 2) {
        return std::nullopt;
    }
    return a;
}

/// The value of a "name value" line, or nullopt when the line is another.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view name) {
    if (line.size() < name.size() + 1 || line.substr(0, name.size()) != name || line[name.size()] != ' ') {
        return std::nullopt;
    }
    return line.substr(name.size() + 1);
}

DecodedSave refused(std::string why) { return {std::nullopt, std::move(why)}; }

// --- The folder ----------------------------------------------------------------------------

std::string why(int error) { return std::strerror(error); }

}  // namespace

std::string encodeSave(const SavedMatch& saved) {
    std::string text = headOf(saved.note, saved.firstLead, saved.firstDeal);
    for (const Action& a : saved.actions) appendAction(text, a);
    return text + tailOf(saved.randomState, hashOf(text));
}

DecodedSave decodeSave(const std::string& text) {
    if (text.compare(0, kHeading.size(), kHeading) != 0) return refused("it is not a saved match of this game");
    const std::size_t firstEnd = text.find('\n');
    const std::string_view version =
        std::string_view(text).substr(kHeading.size(), firstEnd == std::string::npos ? std::string::npos : firstEnd - kHeading.size());
    if (version != std::to_string(kMatchSaveVersion)) {
        return refused("it was written by another version of the game (saved match version " +
                       std::string(version.substr(0, 12)) + ", this game reads " + std::to_string(kMatchSaveVersion) + ")");
    }
    // The last line holds the hash of everything before it.
    if (text.empty() || text.back() != '\n') return refused("it ends before its last line (a torn write)");
    const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    const std::string_view last = std::string_view(text).substr(lastStart, text.size() - 1 - lastStart);
    const auto check = valueOf(last, "end");
    if (!check) return refused("it ends before its last line (a torn write)");
    if (*check != hexOf(hashOf(std::string_view(text).substr(0, lastStart)))) {
        return refused("its check does not match its contents (a torn or altered file)");
    }

    SavedMatch saved;
    std::vector<std::string_view> lines;
    for (std::string_view rest = std::string_view(text).substr(firstEnd + 1, lastStart - firstEnd - 1); !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (lines.size() < 4) return refused("it lacks the note, the first dealer, the deal or the random state");
    const auto note = valueOf(lines[0], "note");
    const auto lead = valueOf(lines[1], "lead");
    const auto deal = valueOf(lines[2], "deal");
    const auto random = valueOf(lines.back(), "random");
    if (!note || !lead || !deal || !random) return refused("it lacks the note, the first dealer, the deal or the random state");
    saved.note = std::string(*note);
    const auto seat = seatOf(*lead);
    if (!seat) return refused("its first dealer is not a seat");
    saved.firstLead = *seat;
    const auto first = dealOf(*deal);
    if (!first) return refused("its first deal is not the game's 136 tiles");
    saved.firstDeal = *first;
    saved.randomState = std::string(*random);
    saved.actions.reserve(lines.size() - 4);
    for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
        auto action = actionOf(lines[i]);
        if (!action) return refused("its action " + std::to_string(i - 2) + " is not an action (\"" + std::string(lines[i].substr(0, 40)) + "\")");
        saved.actions.push_back(std::move(*action));
    }
    return {std::move(saved), ""};
}

std::string replay(const SavedMatch& saved, MatchModel& model, const std::function<std::string(const Action&)>& step,
                   const std::function<void()>& started) {
    model.startMatch(saved.firstLead, saved.firstDeal);
    if (started) started();
    for (std::size_t i = 0; i < saved.actions.size(); ++i) {
        const Action& a = saved.actions[i];
        if (model.waiting() == Waiting::MatchOver) return "the match is over before its action " + std::to_string(i + 1);
        const std::string refusal = step ? step(a) : model.apply(a);
        if (!refusal.empty()) {
            return "its action " + std::to_string(i + 1) + " (a " + nameOf(a.kind) + " of seat " +
                   std::to_string(static_cast<int>(a.seat)) + ") does not replay: " + refusal;
        }
    }
    const std::string fault = model.check();
    return fault.empty() ? "" : "the replayed table is broken: " + fault;
}

// --- The file ---------------------------------------------------------------------------------

MatchSaveFile::MatchSaveFile(fs::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        folderError_ = "cannot open the data folder " + folder_.string() + ": " + why(errno);
        return;
    }
    // Temporary files of saves killed mid-write, by processes that no longer run.
    services::removeStaleTemps(folderFd_, folder_, kMatchSaveName);
}

MatchSaveFile::~MatchSaveFile() {
    if (folderFd_ >= 0) ::close(folderFd_);
}

std::string MatchSaveFile::begin(const std::string& note, PlayerPosition firstLead, const Structs::Deal& deal) {
    body_ = headOf(note, firstLead, deal);
    bodyHash_ = hashOf(body_);
    matchId_ = static_cast<std::int32_t>(bodyHash_ & 0x7fffffffu);
    actions_ = 0;
    active_ = true;
    return deferBegin_ ? "" : write(services::randomState());
}

void MatchSaveFile::resumeWith(const SavedMatch& saved) {
    body_ = headOf(saved.note, saved.firstLead, saved.firstDeal);
    matchId_ = static_cast<std::int32_t>(hashOf(body_) & 0x7fffffffu);
    for (const Action& a : saved.actions) appendAction(body_, a);
    bodyHash_ = hashOf(body_);
    actions_ = saved.actions.size();
    active_ = true;
}

std::string MatchSaveFile::add(const Action& action, const std::string& randomState) {
    if (!active_) return "no match is being saved";
    const std::size_t from = body_.size();
    appendAction(body_, action);
    ++actions_;
    bodyHash_ = hashOf(std::string_view(body_).substr(from), bodyHash_);
    return write(randomState);
}

std::string MatchSaveFile::write(const std::string& randomState) {
    if (folderFd_ < 0) return folderError_;
    const std::string tail = tailOf(randomState, bodyHash_);
    const std::string fault = services::replaceFile(folderFd_, kMatchSaveName, {body_, tail});
    return fault.empty() ? "" : "cannot write the saved match " + path().string() + ": " + fault;
}

void MatchSaveFile::remove() {
    active_ = false;
    body_.clear();
    if (folderFd_ < 0 || keepFinished_) return;
    if (::unlinkat(folderFd_, kMatchSaveName, 0) == 0) ::fsync(folderFd_);
}

DecodedSave MatchSaveFile::load() {
    if (folderFd_ < 0) return refused(folderError_);
    const int fd = ::openat(folderFd_, kMatchSaveName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) return {};
    std::string text, problem;
    if (fd < 0) {
        problem = errno == ELOOP ? "it is a link, not a file the game wrote" : "it cannot be opened: " + why(errno);
    } else {
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            problem = "it cannot be read: " + why(errno);
        } else if (!S_ISREG(info.st_mode)) {
            problem = "it is not a regular file";
        } else if (static_cast<std::uintmax_t>(info.st_size) > kLargestSave) {
            problem = "it is larger than the " + std::to_string(kLargestSave >> 20) + " MiB a saved match may have";
        } else {
            text.resize(static_cast<std::size_t>(info.st_size));
            std::size_t done = 0;
            while (done < text.size() && problem.empty()) {
                const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) problem = "it cannot be read: " + why(errno);
                else if (n == 0) text.resize(done);
                else done += static_cast<std::size_t>(n);
            }
        }
        ::close(fd);
    }
    DecodedSave decoded = problem.empty() ? decodeSave(text) : refused(problem);
    if (!decoded.match) setAside(decoded.error);
    return decoded;
}

void MatchSaveFile::setAside(const std::string& reason) {
    active_ = false;
    if (folderFd_ < 0) return;
    for (int n = 1; n <= 1000; ++n) {
        const std::string aside = std::string(kMatchSaveName) + ".broken-" + std::to_string(n);
        const int rc = services::renameNoReplace(folderFd_, kMatchSaveName, aside);
        if (rc == 0) {
            ::fsync(folderFd_);
            services::debugLog("the saved match %s cannot be continued: %s; it is kept as %s", path().c_str(),
                               reason.c_str(), (folder_ / aside).c_str());
            return;
        }
        if (errno != EEXIST) break;
    }
    services::debugLog("the saved match %s cannot be continued: %s; it cannot be moved aside (%s)", path().c_str(),
                       reason.c_str(), why(errno).c_str());
}

}  // namespace model
