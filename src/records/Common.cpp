#include "records/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "services/Files.h"
#include "services/Json.h"
#include "services/Log.h"

namespace Common {

namespace {

constexpr const char* kCatalogueName = "pi.json";

/// Reads one required number member of a face; false with a message when it is absent,
/// not a number, or not a whole number in int range.
bool readNumber(const picojson::object& face, const char* key, size_t index, int* out, std::string* error) {
    const auto it = face.find(key);
    if (it == face.end()) {
        *error = "face " + std::to_string(index) + " has no \"" + key + "\"";
        return false;
    }
    if (!it->second.is<double>()) {
        *error = "face " + std::to_string(index) + ": \"" + key + "\" is not a number";
        return false;
    }
    const double value = it->second.get<double>();
    if (!std::isfinite(value) || value < -1e9 || value > 1e9) {
        *error = "face " + std::to_string(index) + ": \"" + key + "\" is out of range";
        return false;
    }
    *out = static_cast<int>(value);  // the catalogue's numbers are truncated to int
    return true;
}

}  // namespace

Structs::PiData makePi(int order) {
    return Structs::PiData{kPiTypeByOrder[order], kPiNumberByOrder[order], order, false};
}

PiCounts countOrders(const std::vector<Structs::PiData>& tiles) {
    PiCounts counts{};
    for (const auto& pi : tiles) {
        if (pi.order >= 0 && pi.order < kPiKinds) ++counts[static_cast<size_t>(pi.order)];
    }
    return counts;
}

PiCounts countedTiles(const Structs::PlayerData& player) {
    PiCounts counts = countOrders(player.piList);
    for (const auto& meld : player.squealList) {
        for (size_t i = 0; i < meld.piList.size() && i < 3; ++i) {
            const int order = meld.piList[i].order;
            if (order >= 0 && order < kPiKinds) ++counts[static_cast<size_t>(order)];
        }
    }
    return counts;
}

std::vector<Structs::PiData> parseAllPi(const std::string& text, std::string* error) {
    std::string parseError;
    const auto parsed = services::parseJson(text, &parseError);
    if (!parsed) {
        *error = "not valid JSON: " + parseError;
        return {};
    }
    const picojson::value& root = *parsed;
    if (!root.is<picojson::object>()) {
        *error = "the top level is not an object";
        return {};
    }
    const auto& top = root.get<picojson::object>();
    const auto data = top.find("data");
    if (data == top.end() || !data->second.is<picojson::array>()) {
        *error = "\"data\" is missing or not an array";
        return {};
    }
    const auto& faces = data->second.get<picojson::array>();
    if (faces.size() != kPiKinds) {
        *error = "\"data\" lists " + std::to_string(faces.size()) + " faces, expected 34";
        return {};
    }
    std::vector<Structs::PiData> tiles;
    tiles.reserve(kPiKinds * 4);
    bool seen[kPiKinds] = {};
    for (size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i].is<picojson::object>()) {
            *error = "face " + std::to_string(i) + " is not an object";
            return {};
        }
        const auto& face = faces[i].get<picojson::object>();
        int type = 0, number = 0, order = 0;
        if (!readNumber(face, "type", i, &type, error) || !readNumber(face, "number", i, &number, error) ||
            !readNumber(face, "order", i, &order, error)) {
            return {};
        }
        if (order < 0 || order >= kPiKinds) {
            *error = "face " + std::to_string(i) + ": order " + std::to_string(order) + " is not 0..33";
            return {};
        }
        if (type != kPiTypeByOrder[order] || number != kPiNumberByOrder[order]) {
            *error = "face " + std::to_string(i) + ": type " + std::to_string(type) + " number " +
                     std::to_string(number) + " do not match order " + std::to_string(order);
            return {};
        }
        if (seen[order]) {
            *error = "face " + std::to_string(i) + ": order " + std::to_string(order) + " is listed twice";
            return {};
        }
        seen[order] = true;
        // The first of the four copies of every five is the red one.
        tiles.push_back(Structs::PiData{type, number, order, number == 5});
        for (int copy = 1; copy < 4; ++copy) tiles.push_back(Structs::PiData{type, number, order, false});
    }
    return tiles;
}

namespace {

/// The loaded tile set, empty until the first getAllPi or useBuiltInPi.
std::vector<Structs::PiData>& tileSet() {
    static std::vector<Structs::PiData> tiles;
    return tiles;
}

}  // namespace

std::vector<Structs::PiData> getAllPi() {
    std::vector<Structs::PiData>& tiles = tileSet();
    if (tiles.empty()) {
        std::string error;
        const auto text = services::Files::shared().readText(kCatalogueName, &error, services::limits::kData);
        std::vector<Structs::PiData> loaded;
        if (text) loaded = parseAllPi(*text, &error);
        if (loaded.empty()) {
            services::debugLog("cannot load the tile catalogue %s: %s", kCatalogueName, error.c_str());
            std::exit(EXIT_FAILURE);
        }
        tiles = std::move(loaded);
    }
    return tiles;
}

std::vector<Structs::PiData> builtInPi() {
    std::vector<Structs::PiData> tiles;
    tiles.reserve(kPiKinds * 4);
    for (int order = 0; order < kPiKinds; ++order) {
        const int number = kPiNumberByOrder[order];
        // The first of the four copies of every five is the red one.
        tiles.push_back(Structs::PiData{kPiTypeByOrder[order], number, order, number == 5});
        for (int copy = 1; copy < 4; ++copy) tiles.push_back(makePi(order));
    }
    return tiles;
}

void useBuiltInPi() {
    if (tileSet().empty()) tileSet() = builtInPi();
}

std::string getTypeString(int type) {
    static const char* const kNames[] = {"wz", "sz", "pz", "kz", "sg"};
    if (type < 0 || type > 4) return "";
    return kNames[type];
}

bool isClosedHand(const std::vector<Structs::SquealData>& melds) {
    return std::all_of(melds.begin(), melds.end(),
                       [](const Structs::SquealData& meld) { return meld.squealType == Structs::SquealType::Ankan; });
}

bool isMulti(const std::vector<int>& set) { return set.size() >= 3 && set[0] == set[1] && set[1] == set[2]; }

void copyIntArray(int* dst, const int* src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

bool isEmptyIntArray(const int* values, int n) {
    for (int i = 0; i < n; ++i) {
        if (values[i] > 0) return false;
    }
    return true;
}

std::string getPlayerName(Enums::PlayerPosition position) {
    switch (position) {
        case Enums::Self: return "あなた";
        case Enums::Right: return "下家";
        case Enums::Front: return "対面";
        case Enums::Left: return "上家";
    }
    return "";
}

std::string getStageString(Enums::StageType stage) { return stage == Enums::StageType::East ? "東" : "南"; }

std::string getIntForStringWithComma(int value) {
    // Widen first so that the most negative int keeps its digits.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    std::string digits = std::to_string(magnitude);
    for (size_t n = digits.size(); n > 3;) {
        n -= 3;
        digits.insert(n, ",");
    }
    return value < 0 ? "-" + digits : digits;
}

bool isCoveredValue(const std::vector<Structs::TenpiData>& list, Enums::WaitType waitType, const int* wait,
                    size_t waitCount, const int* throws, size_t throwCount) {
    // Membership, not position: every tile of the new lists is somewhere in the old ones.
    const auto covers = [](const std::vector<int>& outer, const int* inner, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (std::find(outer.begin(), outer.end(), inner[i]) == outer.end()) return false;
        }
        return true;
    };
    for (const auto& existing : list) {
        if (existing.waitType == waitType && covers(existing.waitPiList, wait, waitCount) &&
            covers(existing.throwPiList, throws, throwCount)) {
            return true;
        }
    }
    return false;
}

void addUniqueValue(std::vector<Structs::TenpiData>& list, const Structs::TenpiData& entry) {
    if (isCoveredValue(list, entry.waitType, entry.waitPiList.data(), entry.waitPiList.size(),
                       entry.throwPiList.data(), entry.throwPiList.size())) {
        return;
    }
    list.push_back(entry);
}

void addUniqueValue(std::vector<Structs::TenpiData>& list, Structs::TenpiData&& entry) {
    if (isCoveredValue(list, entry.waitType, entry.waitPiList.data(), entry.waitPiList.size(),
                       entry.throwPiList.data(), entry.throwPiList.size())) {
        return;
    }
    list.push_back(std::move(entry));
}

}  // namespace Common
