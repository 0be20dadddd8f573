#include "seat/PlayStats.h"

#include <picojson.h>

#include <algorithm>
#include <map>
#include <system_error>

#include "records/Common.h"
#include "seat/PlayerManager.h"
#include "services/Files.h"
#include "services/Json.h"
#include "services/SettingsStore.h"

namespace PlayStats {
namespace {

using picojson::array;
using picojson::object;
using picojson::value;

constexpr const char* kHumanName = "あなた";

bool asInt(const value& v, int* out) {
    if (!v.is<double>()) return false;
    const double d = v.get<double>();
    if (d != static_cast<double>(static_cast<long long>(d)) || d < -1e9 || d > 1e9) return false;
    *out = static_cast<int>(d);
    return true;
}

bool asInts(const value& v, size_t size, std::array<int, 4>* out) {
    if (!v.is<array>() || v.get<array>().size() != size) return false;
    for (size_t i = 0; i < size; ++i) {
        if (!asInt(v.get<array>()[i], &(*out)[i])) return false;
    }
    return true;
}

bool isDoraEntry(const std::string& name) { return name == "ドラ" || name == "赤ドラ" || name == "裏ドラ"; }

/// Our tile order of a log tile code (a red five as its plain five); -1 for no tile.
int orderOfCode(int code) {
    if (code >= 51 && code <= 53) code = (code - 50) * 10 + 5;
    if (code >= 41 && code <= 47) return 27 + code - 41;
    const int suit = code / 10, number = code % 10;
    if (suit < 1 || suit > 3 || number < 1 || number > 9) return -1;
    // The log runs characters, circles, bamboo; our order runs characters, bamboo, circles.
    static constexpr int kOurSuit[4] = {0, 0, 2, 1};
    return kOurSuit[suit] * 9 + number - 1;
}

/// The tile codes of a call string ("c131214", "2323p23", "232323a23"): two digits a tile,
/// one letter before the marked tile (the called, added or fourth one), which goes last.
bool readCall(const std::string& text, std::vector<int>* tiles, char* letter) {
    tiles->clear();
    *letter = 0;
    int marked = 0;
    const auto code = [&text](size_t at) {
        if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9') return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        if (text[i] < '0' || text[i] > '9') {
            if (*letter != 0) return false;
            *letter = text[i];
            marked = code(++i);
            if (orderOfCode(marked) < 0) return false;
            continue;
        }
        const int tile = code(i);
        if (orderOfCode(tile) < 0) return false;
        tiles->push_back(tile);
    }
    if (*letter == 0) return false;
    tiles->push_back(marked);
    return true;
}

bool isOpenCall(char letter) { return letter == 'c' || letter == 'p' || letter == 'm'; }

/// The human's hand as it stands at the end of a hand, from its own two streams: every
/// draw (a tile, or a call in its place) is followed by one discard entry (a tile, 60 for
/// the tile just drawn, 0 after an open kan, or a concealed or added kan whose
/// replacement is the next draw).
std::optional<Structs::PlayerData> finalHand(const std::vector<int>& haipai, const array& draws, const array& discards) {
    std::vector<int> hand = haipai;
    Structs::PlayerData player;
    const auto take = [&hand](int code) {
        const auto it = std::find(hand.begin(), hand.end(), code);
        if (it == hand.end()) return false;
        hand.erase(it);
        return true;
    };
    for (size_t i = 0; i < draws.size(); ++i) {
        int drawn = 0;
        std::vector<int> tiles;
        char letter = 0;
        if (asInt(draws[i], &drawn)) {
            if (orderOfCode(drawn) < 0) return std::nullopt;
            hand.push_back(drawn);
        } else if (draws[i].is<std::string>() && readCall(draws[i].get<std::string>(), &tiles, &letter) &&
                   isOpenCall(letter)) {
            Structs::SquealData meld;
            meld.squealType = letter == 'c' ? Structs::SquealType::Ti
                              : letter == 'p' ? Structs::SquealType::Pon
                                              : Structs::SquealType::Minkan;
            for (size_t k = 0; k + 1 < tiles.size(); ++k) {
                if (!take(tiles[k])) return std::nullopt;
            }
            for (int t : tiles) meld.piList.push_back(Common::makePi(orderOfCode(t)));
            player.squealList.push_back(meld);
        } else {
            return std::nullopt;
        }
        if (i >= discards.size()) break;
        const value& out = discards[i];
        int code = 0;
        if (asInt(out, &code)) {
            if (code == 0) continue;  // after an open kan
            if (!take(code == 60 ? drawn : code)) return std::nullopt;
        } else if (out.is<std::string>() && !out.get<std::string>().empty() && out.get<std::string>()[0] == 'r') {
            code = std::atoi(out.get<std::string>().c_str() + 1);
            if (!take(code == 60 ? drawn : code)) return std::nullopt;
        } else if (out.is<std::string>() && readCall(out.get<std::string>(), &tiles, &letter) &&
                   (letter == 'a' || letter == 'k')) {
            if (letter == 'a') {
                for (int t : tiles) {
                    if (!take(t)) return std::nullopt;
                }
                Structs::SquealData meld;
                meld.squealType = Structs::SquealType::Ankan;
                for (int t : tiles) meld.piList.push_back(Common::makePi(orderOfCode(t)));
                player.squealList.push_back(meld);
            } else {
                const int face = orderOfCode(tiles.back());
                const auto pon = std::find_if(player.squealList.begin(), player.squealList.end(), [&](const auto& m) {
                    return m.squealType == Structs::SquealType::Pon && m.piList[0].order == face;
                });
                if (pon == player.squealList.end() || !take(tiles.back())) return std::nullopt;
                pon->squealType = Structs::SquealType::Chakan;
                pon->piList.push_back(Common::makePi(face));
            }
        } else {
            return std::nullopt;
        }
    }
    for (int code : hand) player.piList.push_back(Common::makePi(orderOfCode(code)));
    return player;
}

/// Tenpai as the exhaustive draw pays it: some tile completes the hand, a wait on a face
/// the seat holds all four of not counting.
bool isTenpai(const Structs::PlayerData& player) {
    PiCounts owned = Common::countOrders(player.piList);
    for (const auto& meld : player.squealList) {
        for (const auto& pi : meld.piList) ++owned[pi.order];
    }
    Structs::PlayerData probe = player;
    probe.piList.push_back(Structs::PiData{});
    for (int order = 0; order < kPiKinds; ++order) {
        if (owned[order] >= 4) continue;
        probe.piList.back() = Common::makePi(order);
        if (PlayerManager::getPiState(probe, false).handState == 2) return true;
    }
    return false;
}

bool isRiichiDiscard(const value& v) {
    return v.is<std::string>() && !v.get<std::string>().empty() && v.get<std::string>()[0] == 'r';
}

/// Whether seat p's riichi stood and its stick went on the table: it declared, and nobody
/// won on the declaring tile (a ron taking its last discard, when that discard declared).
/// The hand's discard lists must already be known to be lists.
bool riichiStood(const array& hand, int p) {
    const array& discards = hand[6 + 3 * p].get<array>();
    if (std::none_of(discards.begin(), discards.end(), isRiichiDiscard)) return false;
    if (!isRiichiDiscard(discards.back()) || !hand[16].is<array>()) return true;
    const array& result = hand[16].get<array>();
    if (result.empty() || !result[0].is<std::string>() || result[0].get<std::string>() != "和了") return true;
    for (size_t k = 2; k < result.size(); k += 2) {
        if (!result[k].is<array>() || result[k].get<array>().size() < 2) continue;
        int winner = 0, from = 0;
        const array& who = result[k].get<array>();
        if (asInt(who[0], &winner) && asInt(who[1], &from) && from == p && winner != p) return false;
    }
    return true;
}

bool fail(std::string* why, const std::string& what) {
    if (why != nullptr) *why = what;
    return false;
}

/// Adds one hand of the log to the human's figures; false (with the reason) when the
/// hand is not of the shape a tenhou.net/6 hand has. final receives the points after it.
bool readHand(const value& entry, int human, MatchFigures* figures, std::array<int, 4>* final, std::string* why) {
    if (!entry.is<array>() || entry.get<array>().size() != 17) return fail(why, "a hand is not a list of 17 entries");
    const array& hand = entry.get<array>();
    std::array<int, 4> round{}, scores{};
    if (!asInts(hand[0], 3, &round)) return fail(why, "a hand does not start with [kyoku, honba, sticks]");
    if (!asInts(hand[1], 4, &scores)) return fail(why, "a hand's points are not four numbers");
    const int honba = round[1], sticks = round[2];
    std::array<std::vector<int>, 4> haipai;
    int riichiCount = 0;
    for (int p = 0; p < 4; ++p) {
        const value& dealt = hand[4 + 3 * p];
        if (!dealt.is<array>() || !hand[5 + 3 * p].is<array>() || !hand[6 + 3 * p].is<array>()) {
            return fail(why, "a player's tiles are not lists");
        }
        for (const value& t : dealt.get<array>()) {
            int code = 0;
            if (!asInt(t, &code) || orderOfCode(code) < 0) return fail(why, "a dealt tile is no tile");
            haipai[p].push_back(code);
        }
        const bool riichi = riichiStood(hand, p);
        riichiCount += riichi ? 1 : 0;
        if (p != human) continue;
        figures->riichi += riichi ? 1 : 0;
        const array& draws = hand[5 + 3 * p].get<array>();
        const bool called = std::any_of(draws.begin(), draws.end(), [](const value& d) {
            std::vector<int> tiles;
            char letter = 0;
            return d.is<std::string>() && readCall(d.get<std::string>(), &tiles, &letter) && isOpenCall(letter);
        });
        figures->calls += called ? 1 : 0;
    }
    ++figures->hands;

    const value& resultEntry = hand[16];
    if (!resultEntry.is<array>() || resultEntry.get<array>().size() < 2 ||
        !resultEntry.get<array>()[0].is<std::string>()) {
        return fail(why, "a hand's result is not [kind, deltas, ...]");
    }
    const array& result = resultEntry.get<array>();
    const std::string kind = result[0].get<std::string>();
    std::array<int, 4> total{};
    if (kind == "和了") {
        // One [deltas, [winner, from, ...]] pair per winner; the first takes the sticks.
        if (result.size() < 3 || result.size() % 2 == 0) return fail(why, "a win is not its deltas and winner");
        for (size_t k = 1; k + 1 < result.size(); k += 2) {
            std::array<int, 4> deltas{};
            int winner = 0, from = 0;
            if (!asInts(result[k], 4, &deltas) || !result[k + 1].is<array>() || result[k + 1].get<array>().size() < 4 ||
                !asInt(result[k + 1].get<array>()[0], &winner) || !asInt(result[k + 1].get<array>()[1], &from) ||
                winner < 0 || winner > 3 || from < 0 || from > 3) {
                return fail(why, "a win does not name its deltas, winner and discarder");
            }
            for (int p = 0; p < 4; ++p) total[p] += deltas[p];
            if (winner == human) {
                ++figures->wins;
                const int taken = k == 1 ? 1000 * (sticks + riichiCount) : 0;
                figures->winPoints += deltas[human] - 300 * honba - taken;
                const array& info = result[k + 1].get<array>();
                for (size_t y = 4; y < info.size(); ++y) {
                    if (!info[y].is<std::string>()) continue;
                    const std::string entryText = info[y].get<std::string>();
                    const std::string name = entryText.substr(0, entryText.rfind('('));
                    if (!isDoraEntry(name)) figures->yaku.push_back(name);
                }
            } else if (from == human) {
                ++figures->dealIns;
                figures->dealInPoints += -deltas[human] - 300 * honba;
            }
        }
    } else {
        if (!asInts(result[1], 4, &total)) return fail(why, "a draw's deltas are not four numbers");
        if (kind == "流局") {
            ++figures->draws;
            bool tenpai = total[human] > 0;
            if (std::all_of(total.begin(), total.end(), [](int d) { return d == 0; })) {
                // Everyone tenpai or nobody: only the hand itself tells which.
                const auto standing = finalHand(haipai[human], hand[5 + 3 * human].get<array>(),
                                                hand[6 + 3 * human].get<array>());
                if (!standing) return fail(why, "the human's tiles do not add up at a draw");
                tenpai = isTenpai(*standing);
            }
            figures->drawTenpai += tenpai ? 1 : 0;
        }
    }
    // Riichi deposits leave the standings and stay on the table.
    for (int p = 0; p < 4; ++p) {
        const int deposit = riichiStood(hand, p) ? 1000 : 0;
        (*final)[p] = scores[p] + total[p] - deposit;
    }
    return true;
}

}  // namespace

std::optional<double> Figures::averageRank() const {
    const int n = rankedMatches();
    if (n == 0) return std::nullopt;
    return static_cast<double>(ranks[0] + 2 * ranks[1] + 3 * ranks[2] + 4 * ranks[3]) / n;
}

std::optional<double> Figures::ratio(int part, int whole) {
    if (whole == 0) return std::nullopt;
    return static_cast<double>(part) / whole;
}

std::optional<MatchFigures> readMatch(const std::string& json, std::string* why) {
    std::string error;
    const auto parsed = services::parseJson(json, &error);
    if (!parsed) return fail(why, "not JSON: " + error), std::nullopt;
    if (!parsed->is<object>()) return fail(why, "not a JSON object"), std::nullopt;
    const value& names = parsed->get("name");
    int human = -1;
    if (names.is<array>() && names.get<array>().size() == 4) {
        for (int p = 0; p < 4; ++p) {
            const value& name = names.get<array>()[p];
            if (name.is<std::string>() && name.get<std::string>() == kHumanName) human = human < 0 ? p : 4;
        }
    }
    if (human < 0 || human > 3) return fail(why, "\"name\" does not hold one seat named あなた"), std::nullopt;
    const value& hands = parsed->get("log");
    if (!hands.is<array>() || hands.get<array>().empty()) return fail(why, "\"log\" holds no hands"), std::nullopt;

    MatchFigures figures;
    std::array<int, 4> final{};
    for (const value& hand : hands.get<array>()) {
        if (!readHand(hand, human, &figures, &final, why)) return std::nullopt;
    }
    figures.finalPoints = final[human];
    figures.rank = 1 + static_cast<int>(std::count_if(final.begin(), final.end(), [&](int p) { return p > final[human]; }));
    return figures;
}

Figures compute(const std::vector<std::string>& logs, const StoredRecords& records) {
    Figures out;
    std::array<int, 4> logRanks{};
    std::map<std::string, int> logYaku;
    for (const std::string& text : logs) {
        const auto match = readMatch(text);
        if (!match) {
            ++out.skipped;
            continue;
        }
        ++out.matches;
        out.hands += match->hands;
        out.wins += match->wins;
        out.dealIns += match->dealIns;
        out.riichi += match->riichi;
        out.calls += match->calls;
        out.winPoints += match->winPoints;
        out.dealInPoints += match->dealInPoints;
        out.draws += match->draws;
        out.drawTenpai += match->drawTenpai;
        out.recentPoints.push_back(match->finalPoints);
        ++logRanks[match->rank - 1];
        for (const std::string& name : match->yaku) ++logYaku[name];
    }
    if (out.recentPoints.size() > static_cast<size_t>(kRecentMatches)) {
        out.recentPoints.erase(out.recentPoints.begin(), out.recentPoints.end() - kRecentMatches);
    }

    const int recorded = records.ranks[0] + records.ranks[1] + records.ranks[2] + records.ranks[3];
    out.ranksFromRecords = recorded > 0 && recorded >= out.matches;
    std::vector<YakuCount> yaku;
    if (out.ranksFromRecords) {
        out.ranks = records.ranks;
        for (const YakuCount& y : records.yaku) {
            if (y.count > 0 && !isDoraEntry(y.name)) yaku.push_back(y);
        }
    } else {
        out.ranks = logRanks;
        for (const auto& [name, count] : logYaku) yaku.push_back({name, count});
    }
    std::stable_sort(yaku.begin(), yaku.end(), [](const YakuCount& a, const YakuCount& b) { return a.count > b.count; });
    if (yaku.size() > static_cast<size_t>(kTopYaku)) yaku.resize(kTopYaku);
    out.topYaku = std::move(yaku);
    return out;
}

std::vector<std::filesystem::path> logFiles(const std::filesystem::path& folder, int keep) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::filesystem::path& path = entry.path();
        const std::string name = path.filename().string();
        if (path.extension() == ".json" && !name.empty() && name[0] != '.' && entry.is_regular_file(ec)) {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.size() > static_cast<size_t>(std::max(keep, 0))) files.erase(files.begin(), files.end() - keep);
    return files;
}

LogTexts readLogFolder(const std::filesystem::path& folder, int keep) {
    LogTexts out;
    for (const auto& path : logFiles(folder, keep)) {
        auto text = services::readWholeFile(path);
        if (text) {
            out.texts.push_back(std::move(*text));
        } else {
            ++out.unreadable;
        }
    }
    return out;
}

Figures computeFolder(const std::filesystem::path& folder, const StoredRecords& records) {
    const LogTexts logs = readLogFolder(folder, kKeptLogs);
    Figures figures = compute(logs.texts, records);
    figures.skipped += logs.unreadable;
    return figures;
}

std::filesystem::path playLogFolder() { return services::SettingsStore::defaultPath().parent_path() / "logs"; }

}  // namespace PlayStats
