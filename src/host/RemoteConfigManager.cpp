#include "host/RemoteConfigManager.h"

#include "host/HostBackend.h"

namespace {

constexpr const char* kReturnsString = "()Ljava/lang/String;";

}  // namespace

RemoteConfigManager* RemoteConfigManager::getInstance() {
    static RemoteConfigManager instance;
    return &instance;
}

std::string RemoteConfigManager::getTestName() {
    return host::backend().callString("getTestName", kReturnsString).value_or("");
}

std::string RemoteConfigManager::getTestType() {
    return host::backend().callString("getTestType", kReturnsString).value_or("");
}

std::string RemoteConfigManager::getShareLink() {
    return host::backend().callString("getShareLink", kReturnsString).value_or("");
}

int RemoteConfigManager::getInterstitialCount() {
    return host::backend().callInt("getInterstitialCount", "()I").value_or(1);
}
