#include "host/GATrackingManager.h"

#include <cstddef>

#include "host/HostBackend.h"
#include "services/Log.h"

void GATrackingManager::sendEvent(const std::string& category, const std::string& action, const std::string& label) {
    host::backend().callVoid("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                             {category.c_str(), action.c_str(), label.c_str()});
}

void GATrackingManager::sendEvent(const std::string& category, const std::vector<std::string>& actions,
                                  const std::vector<std::string>& labels) {
    std::string action;
    std::string label;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (i > 0) {
            action += ',';
            label += ',';
        }
        action += actions[i];
        if (i < labels.size()) label += labels[i];
    }
    sendEvent(category, action, label);
}

void GATrackingManager::sendRankEvent(int rank) {
    static const char* const kLabels[] = {"1st", "2nd", "3rd", "4th"};
    sendEvent("Ranking", "LastRank", rank >= 1 && rank <= 4 ? kLabels[rank - 1] : "");
}

void GATrackingManager::sendRetry() { sendEvent("Button", "TapButton", "Retry"); }

void GATrackingManager::sendPlayCount(int n) { sendEvent("Count", "PlayCount", services::format("%d", n)); }

void GATrackingManager::sendShareComplete() { sendEvent("Share", "TwitterShare", "Complete"); }

void GATrackingManager::setUserProperty(const std::string& name, const std::string& value) {
    host::backend().callVoid("setUserProperty", "(Ljava/lang/String;Ljava/lang/String;)V",
                             {name.c_str(), value.c_str()});
}
