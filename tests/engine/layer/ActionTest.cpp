#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;
using engine_testing::EngineTest;

class Actions : public EngineTest {
protected:
    Node* node() {
        if (node_ == nullptr) node_ = scene->addChild(Node::create());
        return node_;
    }
    void run(float seconds, float dt) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) frame(dt);
    }
    Node* node_ = nullptr;
};

// One row per timed action: the value it drives at half time and at the end, which must
// be exact however the frames fall.
struct TimedCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<ActionPtr()> make;
    std::function<float(Node*)> read;
    float duration;
    float atHalf;
    float atEnd;
};

TEST_F(Actions, TimedActionsReachTheirEndValuesExactlyAtTheirDuration) {
    auto x = [](Node* n) { return n->getPositionX(); };
    auto y = [](Node* n) { return n->getPositionY(); };
    auto scale = [](Node* n) { return n->getScaleY(); };
    auto opacity = [](Node* n) { return static_cast<float>(n->getOpacity()); };
    auto rotation = [](Node* n) { return n->getRotation(); };
    auto green = [](Node* n) { return static_cast<float>(n->getColor().g); };
    auto tweened = std::make_shared<float>(0.0f);
    auto value = [tweened](Node*) { return *tweened; };
    const std::vector<TimedCase> cases = {
        {"move to", [](Node* n) { n->setPosition(0, 0); }, [] { return MoveTo::create(1.0f, {100, 50}); }, x, 1.0f, 50, 100},
        {"move by", [](Node* n) { n->setPosition(5, 5); }, [] { return MoveBy::create(0.5f, {10, -20}); }, y, 0.5f, -5, -15},
        {"scale to", [](Node* n) { n->setScale(1); }, [] { return ScaleTo::create(0.25f, 1.5f); }, scale, 0.25f, 1.25f, 1.5f},
        {"scale x and y", [](Node* n) { n->setScale(0); }, [] { return ScaleTo::create(1.0f, 2.0f, 0.5f); }, scale, 1.0f, 0.25f, 0.5f},
        {"fade to", [](Node* n) { n->setOpacity(255); }, [] { return FadeTo::create(0.25f, 127); }, opacity, 0.25f, 191, 127},
        {"fade out", [](Node* n) { n->setOpacity(255); }, [] { return FadeOut::create(1.5f); }, opacity, 1.5f, 128, 0},
        {"fade in", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.5f); }, opacity, 0.5f, 128, 255},
        // Eased: the halfway value is the curve's, the end is exact.
        {"back out", [](Node* n) { n->setScale(0); }, [] { return BackOutEase::create(ScaleTo::create(1.0f, 1.0f)); },
         scale, 1.0f, ease::backOut(0.5f), 1.0f},
        {"elastic out", [](Node* n) { n->setScale(1.5f); },
         [] { return ElasticOutEase::create(ScaleTo::create(1.0f, 1.0f), 0.3f); }, scale, 1.0f,
         1.5f + (1.0f - 1.5f) * ease::elasticOut(0.5f, 0.3f), 1.0f},
        {"quad out", [](Node* n) { n->setPosition(0, 0); },
         [] { return Eased::create(MoveTo::create(1.0f, {100, 0}), Curve::QuadOut); }, x, 1.0f, 75, 100},
        {"rotate to", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(0.5f, 10); }, rotation, 0.5f, 180, 10},
        {"rotate by", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(1.0f, -90); }, rotation, 1.0f, -15, -60},
        {"tint to", [](Node* n) { n->setColor({255, 255, 255}); }, [] { return TintTo::create(0.5f, {255, 55, 0}); },
         green, 0.5f, 155, 55},
        {"value tween", [tweened](Node*) { *tweened = -1; },
         [tweened] { return ValueTween::create(1.5f, 0, 24000, [tweened](float v) { *tweened = v; }); }, value, 1.5f,
         12000, 24000},
        // A spawn ends with its longest part and hands the rest of that frame on.
        {"spawn then move", [](Node* n) { n->setPosition(0, 0); },
         [] {
             return Sequence::create(Spawn::create(Delay::create(0.25f), FadeOut::create(0.1f)),
                                     MoveBy::create(0.25f, {100, 0}));
         },
         x, 0.5f, 0, 100},
    };
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f}) {
        for (const TimedCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at dt " + std::to_string(dt));
            Node* n = scene->addChild(Node::create());
            c.prepare(n);
            n->run(c.make());
            const int frames = static_cast<int>(std::ceil(c.duration / dt - 1e-3f));
            const int half = frames / 2;
            for (int i = 0; i < half; ++i) frame(dt);
            const float tolerance = std::max(0.02f, std::fabs(c.atHalf) * 0.01f);
            if (std::fabs(static_cast<float>(half) * dt - c.duration / 2) < 1e-4f) {
                EXPECT_NEAR(c.read(n), c.atHalf, tolerance);
            }
            for (int i = half; i < frames - 1; ++i) frame(dt);
            EXPECT_EQ(n->runningActionCount(), 1u) << "still running one frame before the end";
            frame(dt);
            EXPECT_EQ(c.read(n), c.atEnd);
            EXPECT_EQ(n->runningActionCount(), 0u);
        }
    }
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndMirrorsItsPartner) {
    // The curves that stay inside 0..1 on the way; the others overshoot.
    const std::set<Curve> overshoot = {Curve::BackIn, Curve::BackOut, Curve::BackInOut, Curve::ElasticOut};
    for (int i = 0; i < kCurveCount; ++i) {
        const Curve c = static_cast<Curve>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(ease::apply(c, 0.0f), 0.0f);
        EXPECT_EQ(ease::apply(c, 1.0f), 1.0f);
        if (overshoot.count(c) != 0) continue;
        float before = 0;
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            const float v = ease::apply(c, t);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
            if (c != Curve::BounceOut) {
                EXPECT_GE(v, before) << "rises at " << t;
            }
            before = v;
        }
    }
    // An "in" curve is its "out" partner turned about the middle; "in-out" passes the middle.
    const std::pair<Curve, Curve> partners[] = {{Curve::QuadIn, Curve::QuadOut}, {Curve::CubicIn, Curve::CubicOut},
                                                {Curve::SineIn, Curve::SineOut}, {Curve::ExpoIn, Curve::ExpoOut},
                                                {Curve::BackIn, Curve::BackOut}};
    for (const auto& [in, out] : partners) {
        for (float t = 0.1f; t < 1.0f; t += 0.1f) EXPECT_NEAR(ease::apply(in, t), 1.0f - ease::apply(out, 1.0f - t), 1e-3f);
    }
    for (const Curve c : {Curve::QuadInOut, Curve::CubicInOut, Curve::SineInOut, Curve::BackInOut}) {
        EXPECT_NEAR(ease::apply(c, 0.5f), 0.5f, 1e-5f);
    }
}

TEST(Easing, CurvesStartAtZeroEndAtOneAndOvershootOnTheWay) {
    EXPECT_EQ(ease::backOut(0.0f), 0.0f);
    EXPECT_EQ(ease::backOut(1.0f), 1.0f);
    EXPECT_GT(ease::backOut(0.7f), 1.0f);
    EXPECT_EQ(ease::elasticOut(0.0f, 0.3f), 0.0f);
    EXPECT_EQ(ease::elasticOut(1.0f, 0.3f), 1.0f);
    EXPECT_GT(ease::elasticOut(0.1f, 0.3f), 1.0f);
    // A longer period rings fewer times: its first peak comes later.
    EXPECT_LT(ease::elasticOut(0.05f, 0.6f), ease::elasticOut(0.05f, 0.3f));
}

TEST_F(Actions, SequenceCarriesTheRestOfAFrameIntoItsNextStep) {
    Node* n = node();
    n->setPosition(0, 0);
    std::vector<float> callTimes;
    float clock = 0;
    n->run(Sequence::create(Delay::create(0.3f), Call::create([&] { callTimes.push_back(clock); }),
                                  MoveBy::create(0.2f, {100, 0})));
    clock = 0.25f;
    frame(0.25f);
    EXPECT_TRUE(callTimes.empty());
    clock = 0.5f;
    frame(0.25f);  // 0.05 finishes the delay, 0.2 is exactly the move
    EXPECT_EQ(callTimes.size(), 1u);
    EXPECT_EQ(n->getPositionX(), 100.0f);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(Actions, SpawnRunsSideBySideAndEndsWithItsLongestPart) {
    Node* n = node();
    n->setPosition(0, 0);
    n->setScale(1);
    bool called = false;
    // The button glow: grow and fade together, then a call.
    n->run(Sequence::create(Spawn::create(ScaleTo::create(1.5f, 1.5f), FadeOut::create(0.75f)),
                                  Call::create([&] { called = true; })));
    run(0.75f, 0.25f);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getScale(), 1.25f, 1e-4f);
    EXPECT_FALSE(called);
    run(0.75f, 0.25f);
    EXPECT_EQ(n->getScale(), 1.5f);
    EXPECT_TRUE(called);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(Actions, RepeatForeverLoopsWithExactTimingUntilStopped) {
    Node* n = node();
    n->setOpacity(255);
    // The blinking river tile.
    Action* blink = n->run(RepeatForever::create(Sequence::create(FadeTo::create(0.25f, 127), FadeTo::create(0.25f, 255))));
    blink->setTag(7);
    frame(0.2f);
    frame(0.2f);
    frame(0.2f);  // 0.6 s: two fades done, 0.1 s into the third
    EXPECT_EQ(n->getOpacity(), 204);
    run(10.0f, 0.25f);
    EXPECT_EQ(n->runningActionCount(), 1u);
    EXPECT_EQ(n->findActionByTag(7), blink);
    n->stopAllActions();
    n->setOpacity(127);
    frame(0.3f);
    EXPECT_EQ(n->getOpacity(), 127);
    EXPECT_EQ(n->runningActionCount(), 0u);
    EXPECT_EQ(n->findActionByTag(7), nullptr);

    // A round of instant calls runs once a frame rather than spinning for ever.
    int calls = 0;
    n->run(RepeatForever::create(Call::create([&] { ++calls; })));
    frame();
    frame();
    EXPECT_EQ(calls, 2);
}

TEST_F(Actions, ShowAndHideActAtOnceInsideASequence) {
    Node* n = node();
    n->run(Sequence::create(Hide::create(), Delay::create(0.5f), Show::create(), Delay::create(0.5f), Hide::create()));
    frame(0.25f);
    EXPECT_FALSE(n->isVisible());
    frame(0.5f);
    EXPECT_TRUE(n->isVisible());
    frame(0.25f);
    EXPECT_FALSE(n->isVisible());
}

TEST_F(Actions, AnActionRunsOnOneNodeAtATime) {
    Node* a = scene->addChild(Node::create());
    Node* b = scene->addChild(Node::create());
    b->setName("b");
    auto move = MoveBy::create(0.5f, {100, 0});
    ASSERT_NE(a->run(move), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(b->run(move), nullptr) << "refused while it runs on a";
    EXPECT_EQ(a->run(move), nullptr) << "and on a itself a second time";
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
    frame(0.5f);
    EXPECT_EQ(a->getPositionX(), 100.0f);
    EXPECT_EQ(b->getPositionX(), 0.0f);
    // Once it has ended, or been stopped, it may run again anywhere, from its start.
    ASSERT_NE(b->run(move), nullptr);
    b->stopAllActions();
    ASSERT_NE(b->run(move), nullptr);
    frame(0.5f);
    EXPECT_EQ(b->getPositionX(), 100.0f);
    EXPECT_EQ(b->runningActionCount(), 0u);
}

TEST_F(Actions, StopByTagLeavesTheOthersRunning) {
    Node* n = node();
    n->run(MoveBy::create(1, {10, 0}))->setTag(1);
    n->run(FadeOut::create(1))->setTag(2);
    n->stopActionByTag(1);
    EXPECT_EQ(n->runningActionCount(), 1u);
    EXPECT_EQ(n->findActionByTag(1), nullptr);
    EXPECT_NE(n->findActionByTag(2), nullptr);
}

TEST_F(Actions, ACallMayStopItsOwnSequenceOrRemoveItsOwnNode) {
    struct Probe : Node {
        bool* destroyed = nullptr;
        ~Probe() override { *destroyed = true; }
    };
    bool destroyed = false;
    auto* probe = makeNode<Probe>();
    probe->destroyed = &destroyed;
    scene->addChild(probe);
    bool afterRemove = false;
    bool stillAlive = false;
    probe->run(Sequence::create(Delay::create(0.1f), Call::create([&] {
                                          probe->removeFromParent();
                                          stillAlive = !destroyed && probe->getParent() == nullptr;
                                      }),
                                      Call::create([&] { afterRemove = true; })));
    frame(0.2f);
    EXPECT_TRUE(stillAlive);
    EXPECT_TRUE(afterRemove) << "the rest of the sequence still runs in that step";
    EXPECT_TRUE(destroyed) << "released when the frame ended";
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    Node* n = node();
    bool secondRan = false;
    n->run(Sequence::create(Call::create([&] { n->stopAllActions(); }),
                                  Call::create([&] { secondRan = true; })));
    frame();
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(Actions, TargetedActionDrivesAnotherNodeAndEndsWhenThatNodeIsGone) {
    Node* a = scene->addChild(Node::create());
    Node* b = scene->addChild(Node::create());
    bool done = false;
    a->run(Sequence::create(AimedAction::create(b, FadeOut::create(0.5f)), Call::create([&] { done = true; })));
    run(0.5f, 0.25f);
    EXPECT_EQ(b->getOpacity(), 0);
    EXPECT_TRUE(done);

    Node* c = scene->addChild(Node::create());
    done = false;
    a->run(Sequence::create(AimedAction::create(c, MoveBy::create(1.0f, {50, 0})), Call::create([&] { done = true; })));
    frame(0.25f);
    c->removeFromParent();
    frame(0.25f);  // c is released at the end of this frame
    frame(0.25f);
    EXPECT_TRUE(done);
}

TEST_F(Actions, AnimateShowsEachPictureInTurnAndSkipsMissingOnes) {
    const std::vector<std::string> files = {makePicture("k1.png", 10, 10, {255, 0, 0, 255}),
                                            dir.path().string() + "/missing.png",
                                            makePicture("k3.png", 30, 30, {0, 0, 255, 255})};
    Sprite* icon = Sprite::create(files[0]);
    ASSERT_NE(icon, nullptr);
    scene->addChild(icon);
    icon->run(RepeatForever::create(FrameAnimation::create(files, 0.03f)));
    frame(0.045f);  // second slot: the missing file keeps the first picture
    EXPECT_EQ(icon->getContentSize(), Size(10, 10));
    frame(0.03f);  // third slot
    EXPECT_EQ(icon->getContentSize(), Size(30, 30));
    frame(0.03f);  // round again: first picture
    EXPECT_EQ(icon->getContentSize(), Size(10, 10));
}

}  // namespace
