#include "records/HandNotation.h"

#include <cstdlib>

#include "records/Common.h"
#include "services/Log.h"

namespace HandNotation {

namespace {

/// The first order of a suit letter, or -1.
int suitBase(char letter) {
    switch (letter) {
        case 'm': return kCharacters;
        case 's': return kBamboo;
        case 'p': return kCircles;
        case 'z': return kEast;
        default: return -1;
    }
}

}  // namespace

std::optional<std::vector<Structs::PiData>> parse(const std::string& text, std::string* error) {
    std::vector<Structs::PiData> result;
    std::vector<int> pending;  // digits waiting for their suit letter
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            pending.push_back(c - '0');
            continue;
        }
        const int base = suitBase(c);
        if (base < 0) {
            *error = std::string("'") + c + "' is not a digit or a suit letter (m, s, p, z)";
            return std::nullopt;
        }
        if (pending.empty()) {
            *error = std::string("suit letter '") + c + "' has no digits before it";
            return std::nullopt;
        }
        for (int digit : pending) {
            if (base == kEast && (digit < 1 || digit > 7)) {
                *error = std::to_string(digit) + "z is not an honour (1z-7z)";
                return std::nullopt;
            }
            const bool red = digit == 0;
            Structs::PiData pi = Common::makePi(base + (red ? 4 : digit - 1));
            pi.isRed = red;
            result.push_back(pi);
        }
        pending.clear();
    }
    if (!pending.empty()) {
        *error = "digits at the end have no suit letter";
        return std::nullopt;
    }
    return result;
}

std::optional<std::vector<int>> parseOrders(const std::string& text, std::string* error) {
    const auto parsed = parse(text, error);
    if (!parsed) return std::nullopt;
    std::vector<int> orders;
    orders.reserve(parsed->size());
    for (const auto& pi : *parsed) orders.push_back(pi.order);
    return orders;
}

std::string nameOfOrder(int order) {
    if (order < 0 || order >= kPiKinds) return "?";
    static const char kSuit[] = {'m', 's', 'p', 'z'};
    const int suit = order / 9;
    return std::to_string(order - suit * 9 + 1) + kSuit[suit];
}

std::string name(const Structs::PiData& pi) {
    if (pi.isRed && pi.order < kEast) return std::string("0") + nameOfOrder(pi.order).back();
    return nameOfOrder(pi.order);
}

std::string names(const std::vector<Structs::PiData>& tiles) {
    std::string out;
    for (const auto& pi : tiles) out += name(pi);
    return out;
}

std::vector<Structs::PiData> tiles(const std::string& text) {
    std::string error;
    auto parsed = parse(text, &error);
    if (!parsed) {
        services::debugLog("bad hand notation \"%s\": %s", text.c_str(), error.c_str());
        std::abort();
    }
    return *parsed;
}

PiCounts counts(const std::string& text) {
    PiCounts result{};
    for (const auto& pi : tiles(text)) ++result[pi.order];
    return result;
}

}  // namespace HandNotation
