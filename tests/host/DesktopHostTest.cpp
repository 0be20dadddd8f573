// The desktop host (no host activity: only sharing does something) and the share text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/CommonAds.h"
#include "host/GATrackingManager.h"
#include "host/HostBackend.h"
#include "host/NativeManager.h"
#include "host/RemoteConfigManager.h"

namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::setBackend(std::make_unique<host::DesktopHost>([this](const std::string& text) { shared.push_back(text); }));
    }
    void TearDown() override { host::setBackend(nullptr); }

    std::vector<std::string> shared;
};

TEST_F(DesktopHostTest, GettersGiveTheMissingMethodAnswers) {
    EXPECT_EQ(RemoteConfigManager::getTestName(), "");
    EXPECT_EQ(RemoteConfigManager::getTestType(), "");
    EXPECT_EQ(RemoteConfigManager::getShareLink(), "");
    EXPECT_EQ(RemoteConfigManager::getInterstitialCount(), 1);
    EXPECT_EQ(RemoteConfigManager::getInstance(), RemoteConfigManager::getInstance());
    EXPECT_FLOAT_EQ(NativeManager::getAppVer(), 1.0f);
}

TEST_F(DesktopHostTest, SharingHandsTheShareTextOverAndNothingElseDoes) {
    NativeManager::openURL("https://example.com");
    NativeManager::show50Banner();
    NativeManager::showRectangleBanner();
    Common::showInterStitial();
    GATrackingManager::sendRetry();
    GATrackingManager::setUserProperty("a", "b");
    EXPECT_TRUE(shared.empty());

    NativeManager::shareTwitter(nullptr);
    NativeManager::shareTwitter("役満!");
    const std::string text =
        "誰でも、いつでも、ポコリナ、気軽に麻雀が楽しめる！\n『ポコリナ麻雀〜ミルフル対局』\n\n#ポコリナ麻雀 #麻雀";
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0], text);  // no link on desktop: the third line is empty
    EXPECT_EQ(shared[1], text + "\n役満!");

    host::setBackend(nullptr);  // the shell has not wired the clipboard: sharing does nothing
    NativeManager::shareTwitter(nullptr);
    EXPECT_EQ(shared.size(), 2u);
}

TEST(ShareText, TheLinkIsTheThirdLineTakenLiterally) {
    // The link comes from remote settings: a '%' in it must not act as a format.
    EXPECT_EQ(host::shareText("https://example.com/?q=100%25%s%d"),
              "誰でも、いつでも、ポコリナ、気軽に麻雀が楽しめる！\n『ポコリナ麻雀〜ミルフル対局』\n"
              "https://example.com/?q=100%25%s%d\n#ポコリナ麻雀 #麻雀");
}

TEST(InitAdData, CallsItsCallbackOnceBeforeReturning) {
    int calls = 0;
    Common::initAdData([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    Common::initAdData({});  // an empty callback is allowed
}

}  // namespace
