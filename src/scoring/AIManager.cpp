// The computer seats' discard choice.
#include "scoring/AIManager.h"

#include <array>

#include "analysis/PiCheckUtil.h"
#include "engine/Random.h"

namespace {

/// The index of the first hand tile of that order, or fallback.
int indexOfOrder(const std::vector<Structs::PiData>& tiles, int order, int fallback) {
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].order == order) return static_cast<int>(i);
    }
    return fallback;
}

bool anyLeft(const PiCounts& counts) {
    for (int c : counts) {
        if (c >= 1) return true;
    }
    return false;
}

}  // namespace

int AIManager::getThrowPiIndex(const Structs::PlayerData& player) {
    if (player.piList.empty()) return 0;
    PiCounts left{};
    checkCombination(left, player);
    int choice = anyLeft(left) ? getRandomIndex(left) : -1;
    checkTatsuAndToitsu(left);
    // An isolated tile left after pairs and partial runs is thrown first.
    if (anyLeft(left)) choice = getRandomIndex(left);
    return indexOfOrder(player.piList, choice, 0);
}

void AIManager::checkCombination(PiCounts& out, const Structs::PlayerData& player) {
    PiCounts counts{};
    for (const auto& pi : player.piList) {
        if (pi.order >= 0 && pi.order < kPiKinds) ++counts[static_cast<size_t>(pi.order)];
    }
    out = counts;
    int best = -1;
    std::vector<int> triplets;
    std::vector<int> runs;
    triplets.reserve(15);
    runs.reserve(15);
    // Runs before triplets first, then triplets before runs; on equal size the later wins.
    for (const bool tripletsFirst : {false, true}) {
        for (int start = 0; start < kPiKinds; ++start) {
            if (counts[static_cast<size_t>(start)] < 1) continue;
            PiCounts w = counts;
            triplets.clear();
            runs.clear();
            PiCheckUtil::getCombination(w, triplets, runs, tripletsFirst, start);
            const int size = static_cast<int>(triplets.size() + runs.size());
            if (size >= best) {
                best = size;
                out = w;
            }
        }
    }
}

int AIManager::getRandomIndex(const PiCounts& counts) {
    std::array<int, kPiKinds> honours{};
    std::array<int, kPiKinds> suits{};
    size_t honourCount = 0;
    size_t suitCount = 0;
    for (int i = 0; i < kPiKinds; ++i) {
        if (counts[static_cast<size_t>(i)] < 1) continue;
        if (i >= 27) {
            honours[honourCount++] = i;
        } else {
            suits[suitCount++] = i;
        }
    }
    // Each distinct order is equally likely, whatever its count.
    if (honourCount > 0) return honours[engine::random32() % honourCount];
    if (suitCount > 0) return suits[engine::random32() % suitCount];
    return 0;  // no candidate: callers never ask
}

void AIManager::checkTatsuAndToitsu(PiCounts& counts) {
    for (int i = 0; i < kPiKinds; ++i) {
        auto& c = counts[static_cast<size_t>(i)];
        if (c >= 2) c -= 2;  // a pair is useful, honours too
        if (i >= 27 || c < 1) continue;
        const int before = c;
        if (i % 9 < 8 && counts[static_cast<size_t>(i + 1)] >= 1) {  // adjacent: 3-4
            --c;
            --counts[static_cast<size_t>(i + 1)];
            if (before == 1) continue;
        }
        if (i % 9 < 7 && counts[static_cast<size_t>(i + 2)] >= 1) {  // with a gap: 3-5
            --c;
            --counts[static_cast<size_t>(i + 2)];
        }
    }
}

int AIManager::getReachThrowPiIndex(const Structs::PlayerData& player) {
    const int last = player.piList.empty() ? 0 : static_cast<int>(player.piList.size()) - 1;
    const Structs::TenpiData* widest = nullptr;
    for (const auto& entry : player.piState.tenpiList) {
        if (widest == nullptr || entry.waitPiList.size() > widest->waitPiList.size()) widest = &entry;
    }
    if (widest == nullptr || widest->throwPiList.empty()) return last;
    return indexOfOrder(player.piList, widest->throwPiList.front(), last);
}
