#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/DelayCall.h"
#include "services/Files.h"
#include "services/Log.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;

class Directing : public EngineTest {};

// The destructor writes through released without a null test, so the pointer must be set right
// after creation and the flag must outlive the scene.
struct Probe : Scene {
    bool* released = nullptr;
    ~Probe() override { *released = true; }
};

// Each frame steps the nodes with work in drawing order (children below zero before
// their parent, the others after it, by z order then by arrival), including nodes whose
// order changed, that came back with work of their own, or that got work while running;
// a node out of the tree, or one whose work ended, is not stepped.
TEST_F(Directing, NodesWithWorkAreSteppedInDrawingOrder) {
    std::vector<std::string> stepped;
    const auto busy = [&](const std::string& name) {
        Node* n = Node::create();
        n->schedule([&stepped, name](float) { stepped.push_back(name); }, "probe");
        return n;
    };
    Node* table = busy("table");
    scene->addChild(table, 1);
    Node* under = busy("under");
    table->addChild(under, -1);
    Node* over = busy("over");
    table->addChild(over, 2);
    Node* first = busy("first");
    table->addChild(first, 0);
    Node* quiet = Node::create();
    table->addChild(quiet, 0);
    scene->addChild(busy("back"), -5);
    Node* away = busy("away");
    scene->addChild(away, 3);
    Node* gone = busy("gone");
    scene->addChild(gone, 4);
    frame();
    EXPECT_EQ(stepped, (std::vector<std::string>{"back", "under", "table", "first", "over", "away", "gone"}));

    stepped.clear();
    over->setLocalZOrder(-2);    // now before "under"
    gone->removeFromParent();    // out of the tree: not stepped
    first->unschedule("probe");  // its work ended
    quiet->schedule([&](float) { stepped.push_back("quiet"); }, "probe");
    away->removeFromParent();    // moved, with its own work, to the table: after "quiet"
    table->addChild(away, 0);
    frame();
    EXPECT_EQ(stepped, (std::vector<std::string>{"back", "over", "under", "table", "quiet", "away"}));
}

TEST_F(Directing, ACrossFadeBlendsBothScenesAndEndsOnTheNewOne) {
    bool oldReleased = false;
    auto* first = makeNode<Probe>();
    first->released = &oldReleased;
    first->addChild(ColorLayer::create({255, 0, 0, 255}));
    app().switchScene(first);
    frame();
    Scene* second = Scene::create();
    second->addChild(ColorLayer::create({0, 0, 255, 255}));
    app().switchScene(second, 0.2f);
    EXPECT_EQ(app().currentScene(), second);
    EXPECT_TRUE(app().isInTransition());
    // Read after the switch but before a frame is stepped, so the one picture the fade makes later
    // shows up as made + 1.
    const auto made = app().fadeTexturesMade();

    frame(0.05f);
    frame(0.05f);
    // Two steps of 0.05 s reach half of the 0.2 s fade, so red and blue each stand at about 255 ×
    // 0.5 = 127.5; the margin of 3 leaves room for rounding.
    const Color4B mid = app().pixelAt({320, 568}).value();
    EXPECT_NEAR(mid.r, 128, 3);
    EXPECT_NEAR(mid.b, 128, 3);
    EXPECT_FALSE(oldReleased);
    frame(0.05f);
    EXPECT_EQ(app().fadeTexturesMade(), made + 1) << "one picture kept for the whole fade";
    // With these two the steps add up to 0.35 s, past the 0.2 s of the fade, so the old scene must
    // be gone.
    frame(0.1f);
    frame(0.1f);
    EXPECT_FALSE(app().isInTransition());
    EXPECT_TRUE(oldReleased);
    const Color4B end = app().pixelAt({320, 568}).value();
    EXPECT_EQ(end.r, 0);
    EXPECT_EQ(end.b, 255);
}

TEST_F(Directing, AStoppedLoopRunsNoFramesUpdatesOrActions) {
    struct Counter : Node {
        float total = 0;
        void update(float dt) override { total += dt; }
    };
    auto* counter = makeNode<Counter>();
    counter->enableUpdate();
    scene->addChild(counter);
    counter->run(MoveBy::create(1.0f, {100, 0}));
    frame(0.25f);
    app().pauseLoop();
    const auto frames = app().frameCount();
    // Ten steps are 2.5 s, enough to finish the one-second move and bring total to 2.75 if the
    // loop were running.
    for (int i = 0; i < 10; ++i) frame(0.25f);
    EXPECT_EQ(app().frameCount(), frames);
    // Quarters are exact in binary floating point, so plain equality holds; the move has covered
    // 100 × 0.25 = 25.
    EXPECT_EQ(counter->total, 0.25f);
    EXPECT_EQ(counter->getPositionX(), 25.0f);
    app().resumeLoop();
    // Time stepped while the loop was stopped is dropped, not caught up: total goes from 0.25 to
    // 0.5.
    frame(0.25f);
    EXPECT_EQ(counter->total, 0.5f);
    EXPECT_EQ(counter->getPositionX(), 50.0f);
}

TEST_F(Directing, RepeatingCallsComeOncePerIntervalCarryTheirRemainderAndStopWhenUnscheduled) {
    // Each call hears the time since the one before.
    struct Case {
        const char* name;
        float interval;
        float dt;
        int frames;
        // The elapsed time each call should receive, in order; its size is also the number of
        // calls expected.
        std::vector<float> calls;
    };
    const std::vector<Case> cases = {
        {"every frame", 0, 0.25f, 3, {0.25f, 0.25f, 0.25f}},
        {"every other frame", 0.5f, 0.25f, 8, {0.5f, 0.5f, 0.5f, 0.5f}},
        // 0.3 s frames against 0.5 s: the 0.1 s past the first call counts towards the
        // second, so 3 s hold six calls, not five.
        {"remainder carried", 0.5f, 0.3f, 10, {0.6f, 0.6f, 0.3f, 0.6f, 0.6f, 0.3f}},
        {"a long frame is one call", 0.5f, 1.2f, 2, {1.2f, 1.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> calls;
        scene->schedule([&](float elapsed) { calls.push_back(elapsed); }, c.interval, "tick");
        // For 0.3 s frames against 0.5 s the sum runs 0.3, 0.6 (call, 0.1 left), 0.4, 0.7 (call,
        // 0.2 left), 0.5 (call, nothing left), then the same again: three calls in five frames,
        // the third only one frame after the second.
        for (int i = 0; i < c.frames; ++i) frame(c.dt);
        // Must be fatal: the loop below indexes c.calls by positions in calls and would run past
        // its end if too many calls came.
        ASSERT_EQ(calls.size(), c.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i], c.calls[i], 1e-4f) << i;
        // The callback holds this round's vector by reference, so it has to go before the vector
        // does. The one-second frame that follows is longer than the longest interval, 0.5 s, and
        // would expose a call still scheduled.
        scene->unschedule("tick");
        frame(1.0f);
        EXPECT_EQ(calls.size(), c.calls.size());
        EXPECT_FALSE(scene->isScheduled("tick"));
    }
}

TEST_F(Directing, DelayedCallsWaitOnTheClockAndDieWithTheirNode) {
    int calls = 0;
    scene->run(Common::delayCallFunc([&] { ++calls; }));
    // With no delay given the call waits two seconds; 119 steps make 119 / 60, about 1.98 s, one
    // frame short.
    app().stepFrames(119);
    EXPECT_EQ(calls, 0);
    app().stepFrames(1);
    EXPECT_EQ(calls, 1) << "two seconds: 120 frames";

    scene->run(Common::delayCallFunc([&] { ++calls; }, 0.5f));
    frame(0.5f);
    EXPECT_EQ(calls, 2);

    // A pending call does not outlive the node it runs on, nor that node's scene.
    Node* owner = scene->addChild(Node::create());
    owner->run(Common::delayCallFunc([&] { ++calls; }, 0.5f));
    owner->removeFromParent();
    scene->run(Common::delayCallFunc([&] { ++calls; }, 1.0f));
    // Two calls are pending here, one on the removed owner and one on the scene being left. The
    // two seconds stepped next exceed both delays, so calls would pass 2 if either survived.
    app().switchScene(Scene::create());
    frame(1.0f);
    frame(1.0f);
    EXPECT_EQ(calls, 2);
}

/// A tenth of a second of silence as a WAV file (and samples more of it).
std::string silentWav(int samples = 4410) {
    std::string wav = "RIFF";
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
    put32(36 + samples * 2);
    wav += "WAVEfmt ";
    put32(16); put16(1); put16(1); put32(44100); put32(88200); put16(2); put16(16);
    wav += "data";
    put32(samples * 2);
    wav.append(static_cast<std::size_t>(samples) * 2, '\0');
    return wav;
}

TEST_F(Directing, AudioPlaysWhatExistsAndIgnoresWhatDoesNot) {
    testing_support::writeFile(dir.path() / "tap.wav", silentWav());
    const std::string tap = (dir.path() / "tap.wav").string();

    Audio& audio = Audio::shared();
    EXPECT_FALSE(audio.playEffect("no_such_sound.mp3"));
    EXPECT_FALSE(audio.playBackgroundMusic("no_such_music.mp3"));
    audio.stopBackgroundMusic();
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device at all: silence is all we can check";
    EXPECT_TRUE(audio.preloadEffect(tap));
    EXPECT_TRUE(audio.playEffect(tap));
    EXPECT_TRUE(audio.playBackgroundMusic(tap));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "held, not stopped";
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPaused());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(Directing, ASoundThatCannotBeLoadedIsSaidOnceAndNotReadAgain) {
    Audio& audio = Audio::shared();
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device at all: nothing is loaded";
    const std::string broken = (dir.path() / "broken.mp3").string();
    const std::string big = (dir.path() / "big.wav").string();
    const std::string missing = (dir.path() / "missing.mp3").string();
    testing_support::writeFile(broken, std::string(4096, '\x55'));
    testing_support::writeFile(big, silentWav(1 << 20));  // 2 MiB of samples and a header
    testing::internal::CaptureStderr();
    for (int use = 0; use < 5; ++use) {
        EXPECT_FALSE(audio.playEffect(broken));
        EXPECT_FALSE(audio.playEffect(big));
        EXPECT_FALSE(audio.playEffect(missing));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_NE(log.find("broken.mp3\" plays nothing: " + broken + " cannot be decoded"), std::string::npos) << log;
    EXPECT_NE(log.find("more than the 2 MiB a sound effect may have"), std::string::npos) << log;
    EXPECT_NE(log.find("missing.mp3\" plays nothing: not found"), std::string::npos) << log;
    // Mended on the disk, it is tried again once the resources change, not before.
    testing_support::writeFile(broken, silentWav());
    EXPECT_FALSE(audio.playEffect(broken));
    services::Files::shared().setSearchPaths(services::Files::shared().searchPaths());
    EXPECT_TRUE(audio.playEffect(broken));
}

TEST_F(Directing, GoingToTheBackgroundStopsTheLoopAndTheSoundThenTellsTheGame) {
    std::vector<std::string> heard;
    Audio& audio = Audio::shared();
    // Each handler looks at the loop and the sound at the moment it is called and marks its entry
    // early if they have not changed over yet, so the comparison at the end checks order as well
    // as number of calls.
    app().setLifecycleHandlers(
        [&] { heard.push_back(std::string("background") + (app().isLoopRunning() || !audio.areEffectsPaused() ? " early" : "")); },
        [&] { heard.push_back(std::string("foreground") + (app().isLoopRunning() && !audio.isBackgroundMusicPaused() ? "" : " early")); });
    int updates = 0;
    scene->schedule([&](float) { ++updates; }, "count");
    app().enterBackground();
    app().enterBackground();  // minimised, then the system's notice: one going away
    EXPECT_FALSE(app().isLoopRunning());
    // This test starts no music, so the paused state has to be set even without a track.
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    EXPECT_TRUE(audio.areEffectsPaused());
    frame();
    EXPECT_EQ(updates, 0);
    app().enterForeground();
    app().enterForeground();
    EXPECT_TRUE(app().isLoopRunning());
    EXPECT_FALSE(audio.isBackgroundMusicPaused());
    EXPECT_FALSE(audio.areEffectsPaused());
    frame();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"background", "foreground"}));
    // The handlers hold heard by reference and the app object is shared between tests, so they
    // must be cleared before this test's locals go.
    app().setLifecycleHandlers(nullptr, nullptr);
}

TEST(Formatting, FormatsLikePrintfWithoutALengthLimit) {
    EXPECT_EQ(services::format("%s%d局", "東", 1), "東1局");
    EXPECT_EQ(services::format("残り%d", 70), "残り70");
    const std::string longText(5000, 'x');
    EXPECT_EQ(services::format("%s!", longText.c_str()).size(), 5001u);
    EXPECT_EQ(services::format("%s", ""), "");
}

}  // namespace
