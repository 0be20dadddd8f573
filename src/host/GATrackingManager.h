#pragma once

#include <string>
#include <vector>

/// Analytics events through the host application (host::backend()). No state.
class GATrackingManager {
public:
    /// Sends category, action and label to the host, in this order.
    static void sendEvent(const std::string& category, const std::string& action, const std::string& label);
    /// Sends actions joined with "," and labels joined with ",", pairing element i of
    /// each; both are walked by the length of actions, a missing label counting as "".
    /// Pass std::vector values: two braced lists would also fit the three-string form.
    static void sendEvent(const std::string& category, const std::vector<std::string>& actions,
                          const std::vector<std::string>& labels);
    /// "Ranking", "LastRank", "1st" .. "4th" for rank 1 to 4, "" for any other rank.
    static void sendRankEvent(int rank);
    /// "Button", "TapButton", "Retry".
    static void sendRetry();
    /// "Count", "PlayCount", n in decimal.
    static void sendPlayCount(int n);
    /// "Share", "TwitterShare", "Complete".
    static void sendShareComplete();
    static void setUserProperty(const std::string& name, const std::string& value);

    // Inert on this platform; the game still calls them where they belong.
    static void initialize() {}
    static void sendScreen(const std::string&) {}
    static void sendEvent(const std::string&) {}
};
