#include "match/MatchScreens.h"

#include "screens/HistoryManager.h"

engine::Node* MatchScreens::createWinResult(const Structs::PlayerData& winner, bool, Enums::PlayerPosition, int,
                                           std::function<void()> closed) {
    return createResult(winner, std::move(closed));
}

void MatchScreens::savePlayCountForAnalytics() { HistoryManager::savePlayCountForAnalytics(); }

int MatchScreens::loadPlayCountForAnalytics() { return HistoryManager::loadPlayCountForAnalytics(); }
