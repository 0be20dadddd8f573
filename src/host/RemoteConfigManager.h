#pragma once

#include <string>

/// The host's remote settings. A stateless singleton; the getters are static, so
/// RemoteConfigManager::getInterstitialCount() and getInstance()->getInterstitialCount()
/// both work.
class RemoteConfigManager {
public:
    /// Created on first use, lives as long as the process.
    static RemoteConfigManager* getInstance();
    /// Inert on this platform.
    void setup() {}

    /// The host's strings; "" when the host has no such method.
    static std::string getTestName();
    static std::string getTestType();
    static std::string getShareLink();
    /// How many hands pass between interstitials; 1 when the host has no such method.
    static int getInterstitialCount();

private:
    RemoteConfigManager() = default;
};
