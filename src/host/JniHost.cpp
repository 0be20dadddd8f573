#include "host/JniHost.h"

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace host {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// UTF-8 to UTF-16. A byte that does not start or continue a well-formed sequence
// (overlong forms and surrogates included) becomes one U+FFFD.
std::u16string toUtf16(const char* text) {
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const std::size_t n = std::strlen(text);
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The sequence's length, the lead byte's payload and the smallest code point
        // that needs this length (anything below is an overlong form).
        const int length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        std::uint32_t cp = b & (0x7Fu >> length);
        const std::uint32_t min = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char c = s[i + static_cast<std::size_t>(k)];
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(const std::vector<jchar>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// One call: the env of this thread, the activity class and the static method, all
// looked up and released together. Valid only when ok().
class StaticCall {
public:
    StaticCall(JavaVM* vm, const std::string& className, const char* method, const char* signature) {
        if (vm == nullptr) return;
        void* env = nullptr;
        if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK || env == nullptr) return;
        env_ = static_cast<JNIEnv*>(env);
        cls_ = env_->FindClass(className.c_str());
        if (cls_ == nullptr) {
            clearException(env_);
            return;
        }
        id_ = env_->GetStaticMethodID(cls_, method, signature);
        if (id_ == nullptr) clearException(env_);
    }
    ~StaticCall() {
        if (cls_ != nullptr) env_->DeleteLocalRef(cls_);
    }
    StaticCall(const StaticCall&) = delete;
    StaticCall& operator=(const StaticCall&) = delete;

    bool ok() const { return id_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass cls() const { return cls_; }
    jmethodID id() const { return id_; }

private:
    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
};

}  // namespace

void JniHost::callVoid(const char* method, const char* signature, std::initializer_list<const char*> args) {
    StaticCall call(vm_, activityClass_, method, signature);
    if (!call.ok()) return;
    JNIEnv* env = call.env();

    std::vector<jvalue> values;
    std::vector<jstring> made;
    bool failed = false;
    for (const char* arg : args) {
        jvalue v{};
        v.l = nullptr;  // a null argument is a null Java string, never an empty one
        if (arg != nullptr) {
            const std::u16string units = toUtf16(arg);
            jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                       static_cast<jsize>(units.size()));
            if (s == nullptr) {  // out of memory in the VM
                clearException(env);
                failed = true;
                break;
            }
            made.push_back(s);
            v.l = s;
        }
        values.push_back(v);
    }
    if (!failed) {
        env->CallStaticVoidMethodA(call.cls(), call.id(), values.data());
        clearException(env);
    }
    for (jstring s : made) env->DeleteLocalRef(s);
}

std::optional<std::string> JniHost::callString(const char* method, const char* signature) {
    StaticCall call(vm_, activityClass_, method, signature);
    if (!call.ok()) return std::nullopt;
    JNIEnv* env = call.env();

    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(call.cls(), call.id(), nullptr));
    if (clearException(env)) {
        if (result != nullptr) env->DeleteLocalRef(result);
        return std::nullopt;
    }
    if (result == nullptr) return std::string();
    std::vector<jchar> units(static_cast<std::size_t>(env->GetStringLength(result)));
    if (!units.empty()) env->GetStringRegion(result, 0, static_cast<jsize>(units.size()), units.data());
    env->DeleteLocalRef(result);
    return toUtf8(units);
}

std::optional<int> JniHost::callInt(const char* method, const char* signature) {
    StaticCall call(vm_, activityClass_, method, signature);
    if (!call.ok()) return std::nullopt;
    JNIEnv* env = call.env();

    const jint value = env->CallStaticIntMethodA(call.cls(), call.id(), nullptr);
    if (clearException(env)) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace host
