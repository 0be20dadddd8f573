// The JNI host against a real Java VM: the facades call small Java activities through
// the invocation API, and the recorded calls show the method names, the signatures
// (a call whose signature does not match never reaches Java), the argument order and
// null arguments. The VM runs with -Xcheck:jni; every warning it prints (a local
// reference count above the frame's capacity, a JNI call made with an exception pending
// or unchecked) is caught through its vfprintf hook and fails the test.
#include <gtest/gtest.h>

#if defined(MAHJONG_HAVE_JNI) && defined(MAHJONG_LIBJVM)

#include <dlfcn.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/CommonAds.h"
#include "host/GATrackingManager.h"
#include "host/HostBackend.h"
#include "host/JniHost.h"
#include "host/NativeManager.h"
#include "host/RemoteConfigManager.h"

namespace {

std::string& vmOutput() {
    static std::string text;
    return text;
}

jint JNICALL captureVmOutput(FILE*, const char* fmt, va_list args) {
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    vmOutput() += buffer;
    return n;
}

// The one Java VM of this test process, started on first use and ended with the process.
struct Jvm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    std::string whyNot;  // why there is no VM, when there is none
};

Jvm& jvm() {
    static Jvm instance = [] {
        Jvm j;
        if (!std::filesystem::exists(MAHJONG_LIBJVM)) {
            j.whyNot = "no Java VM at " MAHJONG_LIBJVM " (install openjdk-17-jdk-headless)";
            return j;
        }
        void* lib = dlopen(MAHJONG_LIBJVM, RTLD_NOW);
        if (lib == nullptr) {
            j.whyNot = std::string("cannot load the Java VM: ") + dlerror();
            return j;
        }
        using Create = jint (*)(JavaVM**, void**, void*);
        auto create = reinterpret_cast<Create>(dlsym(lib, "JNI_CreateJavaVM"));
        std::string classPath = "-Djava.class.path=" MAHJONG_TEST_CLASSES;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        };
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = static_cast<jint>(std::size(options));
        init.options = options;
        init.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        if (create == nullptr || create(&j.vm, &env, &init) != JNI_OK) {
            j.whyNot = "the Java VM did not start";
            return j;
        }
        j.env = static_cast<JNIEnv*>(env);
        return j;
    }();
    return instance;
}

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (jvm().vm == nullptr) GTEST_SKIP() << jvm().whyNot;
        env_ = jvm().env;
        vmOutput().clear();
        use("RecordingActivity");
        configure("", "", "", 0);
        takeCalls();
    }

    void TearDown() override {
        if (env_ == nullptr) return;
        host::setBackend(nullptr);
        EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
        env_->ExceptionClear();
        EXPECT_EQ(vmOutput(), "") << "the VM's JNI checks complained";
    }

    void use(const char* activity) { host::setBackend(std::make_unique<host::JniHost>(jvm().vm, activity)); }

    jclass recorder() {
        jclass cls = env_->FindClass("RecordingActivity");
        EXPECT_NE(cls, nullptr);
        return cls;
    }

    // Sets what the recorder's getters answer; a null string answers null.
    void configure(const char* name, const char* type, const char* link, int count) {
        jclass cls = recorder();
        jmethodID id = env_->GetStaticMethodID(cls, "configure", "([B[B[BI)V");
        auto bytes = [&](const char* s) -> jbyteArray {
            if (s == nullptr) return nullptr;
            const auto n = static_cast<jsize>(std::strlen(s));
            jbyteArray a = env_->NewByteArray(n);
            env_->SetByteArrayRegion(a, 0, n, reinterpret_cast<const jbyte*>(s));
            return a;
        };
        jbyteArray a = bytes(name), b = bytes(type), c = bytes(link);
        env_->CallStaticVoidMethod(cls, id, a, b, c, static_cast<jint>(count));
        ASSERT_FALSE(env_->ExceptionCheck());
        for (jbyteArray s : {a, b, c})
            if (s != nullptr) env_->DeleteLocalRef(s);
        env_->DeleteLocalRef(cls);
    }

    // The calls Java recorded since the last take, one a line, as the UTF-8 Java made.
    std::string takeCalls() {
        jclass cls = recorder();
        jmethodID id = env_->GetStaticMethodID(cls, "takeCalls", "()[B");
        auto bytes = static_cast<jbyteArray>(env_->CallStaticObjectMethod(cls, id));
        EXPECT_FALSE(env_->ExceptionCheck());
        std::string text(static_cast<std::size_t>(env_->GetArrayLength(bytes)), '\0');
        env_->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
        env_->DeleteLocalRef(bytes);
        env_->DeleteLocalRef(cls);
        return text;
    }

    JNIEnv* env_ = nullptr;
};

const std::string kShareHead =
    "誰でも、いつでも、ポコリナ、気軽に麻雀が楽しめる！\n『ポコリナ麻雀〜ミルフル対局』\n";

using Strings = std::vector<std::string>;

struct FacadeCase {
    const char* what;
    std::function<void()> call;
    std::string calls;  // what Java records, one call a line
};

const std::vector<FacadeCase>& facadeCases() {
    static const std::vector<FacadeCase> cases = {
        {"openURL", [] { NativeManager::openURL("https://example.com/?a=1&b=%s"); },
         "opneUrl(\"https://example.com/?a=1&b=%s\")\n"},
        {"openURL(null)", [] { NativeManager::openURL(nullptr); }, "opneUrl(null)\n"},
        // The link comes first; the share's second argument is a null string, not "".
        {"shareTwitter(null)", [] { NativeManager::shareTwitter(nullptr); },
         "getShareLink()\nshareTwitter(\"" + kShareHead + "https://example.com/s\n#ポコリナ麻雀 #麻雀\", null)\n"},
        {"shareTwitter(text)", [] { NativeManager::shareTwitter("役満!"); },
         "getShareLink()\nshareTwitter(\"" + kShareHead + "https://example.com/s\n#ポコリナ麻雀 #麻雀\", \"役満!\")\n"},
        {"show50Banner", [] { NativeManager::show50Banner(); }, "showFooterBanner()\nhideRectangle()\n"},
        {"showRectangleBanner", [] { NativeManager::showRectangleBanner(); }, "showRectangle()\nhideFooterBanner()\n"},
        {"showInterstitial", [] { NativeManager::showInterstitial(); }, "showInterstitial()\n"},
        {"Common::showInterStitial", [] { Common::showInterStitial(); }, "showInterstitial()\n"},
        {"setGaCustomDimensions", [] {
             NativeManager::setGaCustomDimensions1("d1");
             NativeManager::setGaCustomDimensions2("d2");
             NativeManager::setGaCustomDimensions3("");
         },
         "setGaCustomDimensions1(\"d1\")\nsetGaCustomDimensions2(\"d2\")\nsetGaCustomDimensions3(\"\")\n"},
        {"sendEvent", [] { GATrackingManager::sendEvent("category", "action", "label"); },
         "sendEvent(\"category\", \"action\", \"label\")\n"},
        {"sendEvent(lists)", [] { GATrackingManager::sendEvent("Role", Strings{"Reach", "Pinfu", "Dora"}, Strings{"1", "2", "3"}); },
         "sendEvent(\"Role\", \"Reach,Pinfu,Dora\", \"1,2,3\")\n"},
        {"sendEvent(short labels)", [] { GATrackingManager::sendEvent("Role", Strings{"Reach", "Pinfu"}, Strings{"1"}); },
         "sendEvent(\"Role\", \"Reach,Pinfu\", \"1,\")\n"},
        {"sendEvent(empty lists)", [] { GATrackingManager::sendEvent("Role", Strings{}, Strings{"ignored"}); },
         "sendEvent(\"Role\", \"\", \"\")\n"},
        {"sendRankEvent", [] {
             for (int rank : {1, 2, 3, 4, 0, 5}) GATrackingManager::sendRankEvent(rank);
         },
         "sendEvent(\"Ranking\", \"LastRank\", \"1st\")\nsendEvent(\"Ranking\", \"LastRank\", \"2nd\")\n"
         "sendEvent(\"Ranking\", \"LastRank\", \"3rd\")\nsendEvent(\"Ranking\", \"LastRank\", \"4th\")\n"
         "sendEvent(\"Ranking\", \"LastRank\", \"\")\nsendEvent(\"Ranking\", \"LastRank\", \"\")\n"},
        {"sendRetry", [] { GATrackingManager::sendRetry(); }, "sendEvent(\"Button\", \"TapButton\", \"Retry\")\n"},
        {"sendPlayCount", [] { GATrackingManager::sendPlayCount(12); }, "sendEvent(\"Count\", \"PlayCount\", \"12\")\n"},
        {"sendShareComplete", [] { GATrackingManager::sendShareComplete(); },
         "sendEvent(\"Share\", \"TwitterShare\", \"Complete\")\n"},
        {"setUserProperty", [] { GATrackingManager::setUserProperty("name", "value"); },
         "setUserProperty(\"name\", \"value\")\n"},
        {"getters", [] {
             RemoteConfigManager::getTestName();
             RemoteConfigManager::getTestType();
             RemoteConfigManager::getInterstitialCount();
             RemoteConfigManager::getShareLink();
         },
         "getTestName()\ngetTestType()\ngetInterstitialCount()\ngetShareLink()\n"},
        // Inert on this platform: they keep their place in the flow and reach nothing.
        {"inert operations", [] {
             NativeManager::initAds();
             NativeManager::loginGameCenter();
             NativeManager::sendRanking();
             NativeManager::getRanking();
             NativeManager::showRanking();
             NativeManager::setCategoryAmbient();
             NativeManager::failedScreenShot();
             GATrackingManager::initialize();
             GATrackingManager::sendScreen("PlayerResultView");
             GATrackingManager::sendEvent("play_start_3");
             RemoteConfigManager::getInstance()->setup();
         },
         ""},
    };
    return cases;
}

TEST_F(JniHostTest, EveryFacadeReachesItsHostMethodWithItsArgumentsInOrder) {
    configure("", "", "https://example.com/s", 1);
    for (const FacadeCase& c : facadeCases()) {
        c.call();
        EXPECT_EQ(takeCalls(), c.calls) << c.what;
    }
}

TEST_F(JniHostTest, GettersAnswerWhatTheHostReturnsAndTextCrossesWhole) {
    // Text outside the Basic Multilingual Plane (the mahjong tile emoji) must cross in
    // both directions; the JVM's modified UTF-8 would garble it.
    configure("riichi-🀄-test", "B", "https://example.com/🀄", 3);
    EXPECT_EQ(RemoteConfigManager::getTestName(), "riichi-🀄-test");
    EXPECT_EQ(RemoteConfigManager::getTestType(), "B");
    EXPECT_EQ(RemoteConfigManager::getShareLink(), "https://example.com/🀄");
    EXPECT_EQ(RemoteConfigManager::getInterstitialCount(), 3);
    GATrackingManager::sendEvent("🀄", "ツモ", "\xff" "bad");  // a stray byte arrives as U+FFFD
    takeCalls();
    NativeManager::shareTwitter(nullptr);
    GATrackingManager::sendEvent("🀄", "ツモ", "\xff" "bad");
    EXPECT_EQ(takeCalls(), "getShareLink()\nshareTwitter(\"" + kShareHead +
                               "https://example.com/🀄\n#ポコリナ麻雀 #麻雀\", null)\n"
                               "sendEvent(\"🀄\", \"ツモ\", \"\xEF\xBF\xBD" "bad\")\n");
    // An overlong form, an encoded surrogate and a cut-off sequence: one U+FFFD a bad byte.
    GATrackingManager::sendEvent("\xC0\xAF|\xED\xA0\x80|\xE3\x81", "", "");
    EXPECT_EQ(takeCalls(), "sendEvent(\"\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD\", \"\", \"\")\n");

    // A null string from the host reads as empty, and the share's link line is then empty.
    configure(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(RemoteConfigManager::getTestName(), "");
    EXPECT_EQ(RemoteConfigManager::getInterstitialCount(), 0);
    takeCalls();
    NativeManager::shareTwitter(nullptr);
    EXPECT_EQ(takeCalls(), "getShareLink()\nshareTwitter(\"" + kShareHead + "\n#ポコリナ麻雀 #麻雀\", null)\n");
}

TEST_F(JniHostTest, MissingMethodsAndClassesAreSkippedAndTheirLookupErrorsCleared) {
    // Same names, other signatures (and an instance method): none of them may be called.
    // No class at all behaves the same.
    for (const char* activity : {"MismatchedActivity", "no/such/Activity"}) {
        SCOPED_TRACE(activity);
        use(activity);
        EXPECT_EQ(RemoteConfigManager::getTestName(), "");
        EXPECT_EQ(RemoteConfigManager::getShareLink(), "");
        EXPECT_EQ(RemoteConfigManager::getInterstitialCount(), 1);
        for (const FacadeCase& c : facadeCases()) c.call();
        EXPECT_FALSE(env_->ExceptionCheck());
        EXPECT_EQ(takeCalls(), "");
    }
}

TEST_F(JniHostTest, AThreadNotAttachedToTheVmFindsNoHost) {
    configure("name", "type", "https://example.com/s", 4);
    std::string link = "unset";
    int count = 0;
    std::thread other([&] {
        link = RemoteConfigManager::getShareLink();
        count = RemoteConfigManager::getInterstitialCount();
        NativeManager::showInterstitial();
    });
    other.join();
    EXPECT_EQ(link, "");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniHostTest, ExceptionsThrownByTheHostAreClearedAndCountAsNoAnswer) {
    use("ThrowingActivity");
    NativeManager::showInterstitial();
    EXPECT_FALSE(env_->ExceptionCheck());
    GATrackingManager::sendRetry();
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(RemoteConfigManager::getShareLink(), "");
    EXPECT_EQ(RemoteConfigManager::getInterstitialCount(), 1);
    NativeManager::shareTwitter(nullptr);  // a missing method after a throwing one
    EXPECT_FALSE(env_->ExceptionCheck());
}

// Each facade runs 100 times inside a local frame of capacity 16. -Xcheck:jni warns as
// soon as a frame holds more references than its capacity, so one reference left behind
// per call shows. The first case leaks on purpose to prove the check sees it.
TEST_F(JniHostTest, NoLocalReferenceOutlivesACall) {
    constexpr int kCalls = 100;
    auto runInFrame = [&](const std::function<void()>& call) {
        ASSERT_EQ(env_->PushLocalFrame(16), 0);
        for (int i = 0; i < kCalls; ++i) call();
        env_->PopLocalFrame(nullptr);
    };

    runInFrame([&] { env_->NewStringUTF("left behind"); });
    EXPECT_NE(vmOutput().find("JNI local refs"), std::string::npos) << "the leak check itself is blind";
    vmOutput().clear();

    configure("name", "type", "https://example.com/s", 2);
    for (const char* activity : {"RecordingActivity", "MismatchedActivity", "ThrowingActivity", "no/such/Activity"}) {
        use(activity);
        for (const FacadeCase& c : facadeCases()) {
            runInFrame(c.call);
            EXPECT_EQ(vmOutput(), "") << activity << ": " << c.what;
            vmOutput().clear();
        }
    }
    takeCalls();
}

}  // namespace

#else

TEST(JniHostTest, NeedsAJdk) {
    GTEST_SKIP() << "built without a JDK (install openjdk-17-jdk-headless and configure again)";
}

#endif
