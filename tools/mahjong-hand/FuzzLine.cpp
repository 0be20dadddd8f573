// libFuzzer target over the line handling of mahjong-hand: any bytes make one answer
// line that is a JSON object, and nothing crashes.
//
// With MAHJONG_FUZZ_MODE=structured the target also brings its own mutator: it reads
// the input as a protocol line and changes it as a whole value (a field set to a value
// of its kind or of another kind, a field dropped, a hand dealt from a real tile set,
// values nested deep or made long), so most inputs reach the analysis and the checks
// behind the parser instead of stopping at a syntax error.
#include <picojson.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "HandProtocol.h"
#include "services/Json.h"

extern "C" size_t LLVMFuzzerMutate(std::uint8_t* data, size_t size, size_t maxSize);

namespace {

bool structured = false;

using picojson::array;
using picojson::object;
using picojson::value;
using Random = std::mt19937;

int below(Random& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
bool chance(Random& rng, int percent) { return below(rng, 100) < percent; }

const char* const kTopFields[] = {"hand",        "melds",        "seat",          "lead",          "tsumo",
                                  "reach",       "doubleReach",  "ippatsu",       "firstTurn",     "doraIndicators",
                                  "uraIndicators", "rinshanCount", "wallEmpty",   "lastTenpi",     "honba",
                                  "sticks",      "discarder",    "colour"};
const double kNumbers[] = {0, 1, 2, 3, 4, 5, 6, -1, 1000, 1001, 1.5, -0.0, 1e9, 2147483648.0, 1e308};

std::string tileName(int order, bool red) {
    static const char kSuits[] = {'m', 's', 'p', 'z'};
    const int number = order % 9 + 1;
    return std::string(1, static_cast<char>('0' + (red ? 0 : number))) + kSuits[order / 9];
}

/// n tiles dealt from one shuffled set of 136, written in the hand notation; now and
/// then a red five or a tile written in another way.
std::string dealTiles(Random& rng, int n) {
    std::vector<int> set;
    for (int order = 0; order < 34; ++order) set.insert(set.end(), 4, order);
    std::shuffle(set.begin(), set.end(), rng);
    std::string text;
    for (int i = 0; i < n && i < 136; ++i) {
        const bool red = set[static_cast<size_t>(i)] < 27 && set[static_cast<size_t>(i)] % 9 == 4 && chance(rng, 20);
        text += tileName(set[static_cast<size_t>(i)], red);
    }
    return text;
}

std::string oneTile(Random& rng) { return tileName(below(rng, 34), false); }

value numberValue(Random& rng) {
    if (chance(rng, 70)) return value(kNumbers[below(rng, std::size(kNumbers))]);
    return value(static_cast<double>(below(rng, 2001) - 1000));
}

/// Arrays and objects nested depth levels deep around a small value.
value nestedValue(Random& rng, int depth) {
    value inner = chance(rng, 50) ? value(oneTile(rng)) : numberValue(rng);
    for (int i = 0; i < depth; ++i) {
        if (chance(rng, 50)) {
            inner = value(array{inner});
        } else {
            object o;
            o[chance(rng, 50) ? "a" : kTopFields[below(rng, std::size(kTopFields))]] = inner;
            inner = value(o);
        }
    }
    return inner;
}

value longValue(Random& rng) {
    const size_t length = chance(rng, 50) ? 1000 + static_cast<size_t>(below(rng, 5000))
                                          : mahjong_hand::kMaxLineBytes - 20 + static_cast<size_t>(below(rng, 40));
    if (chance(rng, 50)) return value(std::string(length, "1mz0 \\"[below(rng, 5)]));
    array many;
    for (size_t i = 0; i < length / 5; ++i) many.push_back(value(oneTile(rng)));
    return value(many);
}

value tileList(Random& rng, int maxCount) {
    array list;
    for (int i = below(rng, maxCount + 1); i > 0; --i) list.push_back(value(chance(rng, 90) ? oneTile(rng) : dealTiles(rng, 2)));
    return value(list);
}

value meld(Random& rng) {
    object m;
    const int type = chance(rng, 90) ? 1 + below(rng, 5) : below(rng, 8) - 1;
    const int order = below(rng, 34);
    std::string tiles;
    if (type == 2 && order < 27 && order % 9 <= 6) {
        for (int k = 0; k < 3; ++k) tiles += tileName(order + k, false);
    } else {
        for (int k = 0; k < (type <= 2 ? 3 : 4); ++k) tiles += tileName(order, false);
    }
    if (!chance(rng, 5)) m["type"] = value(static_cast<double>(type));
    if (!chance(rng, 5)) m["tiles"] = value(chance(rng, 90) ? tiles : dealTiles(rng, 3));
    if (chance(rng, 60)) m["from"] = value(static_cast<double>(below(rng, 6) - 1));
    return value(m);
}

value tenpiEntry(Random& rng) {
    object e;
    if (chance(rng, 90)) e["waitType"] = value(static_cast<double>(below(rng, 7)));
    if (chance(rng, 90)) e["wait"] = tileList(rng, 3);
    if (chance(rng, 70)) e["throw"] = tileList(rng, 3);
    return value(e);
}

/// A value of the kind the field takes, most of the time.
value valueFor(Random& rng, const std::string& field) {
    if (chance(rng, 8)) return nestedValue(rng, chance(rng, 50) ? below(rng, 8) : 60 + below(rng, 10));
    if (chance(rng, 3)) return longValue(rng);
    if (field == "hand") return value(dealTiles(rng, chance(rng, 80) ? 14 - 3 * below(rng, 5) : below(rng, 20)));
    if (field == "melds") {
        array melds;
        for (int i = below(rng, 5); i > 0; --i) melds.push_back(meld(rng));
        return value(melds);
    }
    if (field == "lastTenpi") {
        array entries;
        for (int i = below(rng, 4); i > 0; --i) entries.push_back(tenpiEntry(rng));
        return value(entries);
    }
    if (field == "doraIndicators" || field == "uraIndicators") return tileList(rng, 6);
    if (field == "tsumo" || field == "reach" || field == "doubleReach" || field == "ippatsu" ||
        field == "firstTurn" || field == "wallEmpty") {
        return chance(rng, 90) ? value(chance(rng, 50)) : numberValue(rng);
    }
    return numberValue(rng);
}

/// A fresh line: a dealt hand with a few fields around it.
value freshLine(Random& rng) {
    object line;
    line["hand"] = valueFor(rng, "hand");
    for (int i = below(rng, 6); i > 0; --i) {
        const std::string field = kTopFields[below(rng, std::size(kTopFields))];
        line[field] = valueFor(rng, field);
    }
    return value(line);
}

void mutateLine(Random& rng, object& line) {
    const std::string field = kTopFields[below(rng, std::size(kTopFields))];
    switch (below(rng, 6)) {
        case 0: line.erase(field); break;
        case 1:  // one meld or stored wait changed inside its list
            for (const char* name : {"melds", "lastTenpi"}) {
                auto it = line.find(name);
                if (it != line.end() && it->second.is<array>() && !it->second.get<array>().empty()) {
                    array& list = it->second.get<array>();
                    list[static_cast<size_t>(below(rng, static_cast<int>(list.size())))] =
                        name[0] == 'm' ? meld(rng) : tenpiEntry(rng);
                    return;
                }
            }
            [[fallthrough]];
        default: line[field] = valueFor(rng, field); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* mode = std::getenv("MAHJONG_FUZZ_MODE");
    structured = mode != nullptr && std::strcmp(mode, "structured") == 0;
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(std::uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    if (!structured) return LLVMFuzzerMutate(data, size, maxSize);
    Random rng(seed);
    if (chance(rng, 10)) return LLVMFuzzerMutate(data, size, maxSize);
    std::string error;
    auto parsed = services::parseJson(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    value line = parsed && parsed->is<object>() && chance(rng, 95) ? std::move(*parsed) : freshLine(rng);
    for (int i = 1 + below(rng, 3); i > 0; --i) mutateLine(rng, line.get<object>());
    const std::string text = line.serialize();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        std::string error;
        return mahjong_hand::prepareTableState(&error);
    }();
    if (!ready) std::abort();
    // The tool reads lines, so a newline never reaches handleLine.
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    const auto result = mahjong_hand::handleLine(line);
    std::string error;
    const auto answer = services::parseJson(result.output, &error);
    if (!answer || !answer->is<object>() || result.output.find('\n') != std::string::npos) std::abort();
    return 0;
}
