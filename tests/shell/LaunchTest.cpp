// The launch: the start-up settings, the splash's pace to the title, and what going to
// the background and coming back does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Texture.h"
#include "engine/layer/EngineFixture.h"
#include "host/HostBackend.h"
#include "services/Files.h"
#include "services/SettingsStore.h"
#include "shell/AppDelegate.h"
#include "shell/Splash.h"
#include "shell/Title.h"
#include "support/RecordingHost.h"
#include "table_state/GameManager.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

// Looks at the scene's direct children only and returns the first one of the wanted type, or null
// when there is none or no scene.
template <class T>
T* layerOf(Scene* scene) {
    if (scene == nullptr) return nullptr;
    for (Node* child : scene->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

// Runs the real launch on the fixture's app with a host that writes its calls into hostCalls. The
// launch changes objects shared by the whole process, so SetUp notes the resource root and
// TearDown puts back root, search paths, handlers and host.
class Launch : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host::setBackend(std::make_unique<testing_support::RecordingHost>(&hostCalls));
        oldRoot = services::Files::shared().root();
    }
    void TearDown() override {
        services::Files::shared().setRoot(oldRoot);
        services::Files::shared().setSearchPaths(services::Files::gameSearchPaths());
        // The delegate is a local of the test body and is gone by now, so no handler from its
        // launch may stay on the app.
        app().setLifecycleHandlers({}, {});
        // The recording host holds a pointer to hostCalls, so it is removed while that member
        // still exists.
        host::setBackend(nullptr);
        EngineTest::TearDown();
    }
    // Frames of 1/60 s until the title runs; how many it took (capped at 300).
    int framesToTitle() {
        int frames = 0;
        // The cap turns a title that does not come into a failed frame count instead of an endless
        // loop.
        while (layerOf<Title>(app().currentScene()) == nullptr && frames < 300) {
            frame();
            ++frames;
        }
        return frames;
    }

    // The fixture's app is running already, so the delegate keeps it; this is what it
    // would open otherwise.
    static DisplayDef offscreen() {
        DisplayDef def;
        def.headless = true;
        return def;
    }

    Log hostCalls;
    std::filesystem::path oldRoot;
};

TEST_F(Launch, TheSplashShowsForJustOverASecondThenFadesToTheTitleOnce) {
    struct Case {
        const char* name;
        bool configReadable;
    };
    for (const Case& c : {Case{"with the advertising file", true}, Case{"with no advertising file", false}}) {
        SCOPED_TRACE(c.name);
        auto& store = services::SettingsStore::shared();
        // A known marker: whether it has changed shows if the launch stored any rates.
        store.setInteger("interstitial_adg_rate", -1);
        if (!c.configReadable) services::Files::shared().setRoot(dir.path());  // no resources at all
        AppDelegate delegate(offscreen());
        // The launch has to succeed even in the second case, where the root is an empty folder.
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());

        EXPECT_EQ(app().getDesignResolution(), Size(640, 1136));
        EXPECT_EQ(app().getFrameInterval(), 1.0f / 60.0f);
        EXPECT_EQ(services::Files::shared().searchPaths(), services::Files::gameSearchPaths());
        Splash* splash = layerOf<Splash>(app().currentScene());
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(splash->isAdReady);
        EXPECT_TRUE(splash->isLoaded);
        if (c.configReadable) {
            for (const char* sheet : {"front", "right", "back", "left"}) {
                EXPECT_NE(SpriteSheets::shared().getSpriteFrame(std::string("trash_") + sheet + "_wz1.png"), nullptr)
                    << sheet;
            }
            EXPECT_NE(store.getInteger("interstitial_adg_rate"), -1) << "the rates are stored during the splash";
        } else {
            EXPECT_EQ(store.getInteger("interstitial_adg_rate"), -1);
        }

        // 60 frames make 1.0 s, which is not yet more than 1.0 s.
        const int frames = framesToTitle();
        // 61 frames make about 1.017 s, the first total above 1.0 s. The upper bound leaves one
        // frame of slack.
        EXPECT_GE(frames, 61);
        EXPECT_LE(frames, 62);
        EXPECT_TRUE(app().isInTransition()) << "a cross-fade";
        EXPECT_FALSE(splash->isAdReady) << "the title is asked for once";
        // Twelve frames fill the length of the fade, and the one after them lets it finish.
        for (int i = 0; i < 12; ++i) frame();  // 0.2 s
        frame();
        EXPECT_FALSE(app().isInTransition());
        Scene* title = app().currentScene();
        // Two more seconds, long enough for the splash's one-second wait to run out again if it
        // were still counting.
        for (int i = 0; i < 120; ++i) frame();
        EXPECT_EQ(app().currentScene(), title) << "no second title";
        services::Files::shared().setRoot(oldRoot);
    }
}

// The splash shows the game's title picture on the felt (saved as a small phone shows it).
TEST_F(Launch, TheSplashShowsTheTitlePicture) {
    AppDelegate delegate(offscreen());
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    Splash* splash = layerOf<Splash>(app().currentScene());
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->getChildByName("title"), nullptr);
    EXPECT_EQ(splash->getChildByName("title")->getPosition(), Vec2(320, 568 + 60));
    frame();
    std::filesystem::create_directories(MAHJONG_SHELL_SHOT_DIR);
    EXPECT_TRUE(app().saveScreenshot(std::filesystem::path(MAHJONG_SHELL_SHOT_DIR) / "splash.png"));
}

TEST_F(Launch, TheBackgroundStopsTheSplashClockAndSendsTheHandsPlayedSinceTheLastReturn) {
    AppDelegate delegate(offscreen());
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(hostCalls, Log{}) << "the launch's host calls are inert on this platform";
    for (int i = 0; i < 30; ++i) frame();
    Splash* splash = layerOf<Splash>(app().currentScene());
    ASSERT_NE(splash, nullptr);
    const float before = splash->elapsed;

    GameManager::getInstance()->playCount = 3;
    app().enterBackground();
    EXPECT_FALSE(app().isLoopRunning());
    // Two seconds' worth of frames are asked for, but the loop is stopped and the splash's clock
    // must not move.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(splash->elapsed, before) << "no frames while in the background";
    EXPECT_EQ(layerOf<Splash>(app().currentScene()), splash);
    EXPECT_EQ(hostCalls, Log{"sendEvent Count,PlayCount,3"});

    app().enterForeground();
    EXPECT_TRUE(app().isLoopRunning());
    EXPECT_EQ(GameManager::getInstance()->playCount, 0);
    const int frames = framesToTitle();
    // The 30 frames from before the background still count: 30 + 31 = 61, the same total as in an
    // uninterrupted launch.
    EXPECT_GE(frames, 31);
    EXPECT_LE(frames, 32);

    // The return set the count to 0, so this makes 2. Had it been kept, the next event would say
    // 5.
    GameManager::getInstance()->playCount += 2;  // two hands started since the return
    app().enterBackground();
    // A second event here would add a third entry to the log compared below.
    app().enterBackground();  // twice in a row counts once
    app().enterForeground();
    EXPECT_EQ(hostCalls, (Log{"sendEvent Count,PlayCount,3", "sendEvent Count,PlayCount,2"}));
}

}  // namespace
