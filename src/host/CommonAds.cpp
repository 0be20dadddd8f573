#include "host/CommonAds.h"

#include "host/NativeManager.h"

namespace Common {

void initAdData(const std::function<void()>& done) {
    if (done) done();
}

void showInterStitial() { NativeManager::showInterstitial(); }

}  // namespace Common
