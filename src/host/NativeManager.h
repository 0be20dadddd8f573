#pragma once

#include <string>

namespace host {

/// The text the game shares: slogan, title in 『』, the link, hashtags, on four lines.
/// An empty link leaves the third line empty.
std::string shareText(const std::string& link);

}  // namespace host

/// Ads, sharing and analytics dimensions through the host application (host::backend()).
/// No state. The operations other platforms need keep their place and do nothing here.
class NativeManager {
public:
    /// Opens url through the host ("opneUrl", the host's own spelling). Null passes null.
    static void openURL(const char* url);
    /// Shares shareText(RemoteConfigManager::getShareLink()) with data as the second
    /// argument; the game passes a null data, which reaches the host as a null string.
    static void shareTwitter(const char* data);
    /// Shows the footer banner, then hides the rectangle banner.
    static void show50Banner();
    /// Shows the rectangle banner, then hides the footer banner.
    static void showRectangleBanner();
    static void showInterstitial();
    static void setGaCustomDimensions1(const std::string& value);
    static void setGaCustomDimensions2(const std::string& value);
    static void setGaCustomDimensions3(const std::string& value);
    /// The application version: 1.0.
    static float getAppVer() { return 1.0f; }

    // Inert on this platform.
    static void initAds() {}
    static void loginGameCenter() {}
    static void sendRanking() {}
    static void getRanking() {}
    static void showRanking() {}
    /// Whether there is a ranking to show (host::HostBackend::hasRanking).
    static bool hasRanking();
    static void setCategoryAmbient() {}
    static void failedScreenShot() {}
};
