#include "host/NativeManager.h"

#include "host/HostBackend.h"
#include "host/RemoteConfigManager.h"
#include "services/Log.h"

namespace {

constexpr const char* kOneString = "(Ljava/lang/String;)V";
constexpr const char* kNoArgs = "()V";

}  // namespace

namespace host {

std::string shareText(const std::string& link) {
    return services::format("誰でも、いつでも、ポコリナ、気軽に麻雀が楽しめる！\n『ポコリナ麻雀〜ミルフル対局』\n%s\n#ポコリナ麻雀 #麻雀",
                            link.c_str());
}

}  // namespace host

void NativeManager::openURL(const char* url) { host::backend().callVoid("opneUrl", kOneString, {url}); }

void NativeManager::shareTwitter(const char* data) {
    const std::string text = host::shareText(RemoteConfigManager::getShareLink());
    host::backend().callVoid("shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V", {text.c_str(), data});
}

void NativeManager::show50Banner() {
    host::backend().callVoid("showFooterBanner", kNoArgs, {});
    host::backend().callVoid("hideRectangle", kNoArgs, {});
}

void NativeManager::showRectangleBanner() {
    host::backend().callVoid("showRectangle", kNoArgs, {});
    host::backend().callVoid("hideFooterBanner", kNoArgs, {});
}

void NativeManager::showInterstitial() { host::backend().callVoid("showInterstitial", kNoArgs, {}); }

void NativeManager::setGaCustomDimensions1(const std::string& value) {
    host::backend().callVoid("setGaCustomDimensions1", kOneString, {value.c_str()});
}

void NativeManager::setGaCustomDimensions2(const std::string& value) {
    host::backend().callVoid("setGaCustomDimensions2", kOneString, {value.c_str()});
}

void NativeManager::setGaCustomDimensions3(const std::string& value) {
    host::backend().callVoid("setGaCustomDimensions3", kOneString, {value.c_str()});
}

bool NativeManager::hasRanking() { return host::backend().hasRanking(); }
