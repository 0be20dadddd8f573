#include "match/MatchScreens.h"

#include "screens/HistoryManager.h"

void MatchScreens::savePlayCountForAnalytics() { HistoryManager::savePlayCountForAnalytics(); }

int MatchScreens::loadPlayCountForAnalytics() { return HistoryManager::loadPlayCountForAnalytics(); }
