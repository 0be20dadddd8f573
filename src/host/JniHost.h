#pragma once

#include <string>

#include "host/HostBackend.h"

struct JavaVM_;

namespace host {

/// The Android host: static methods of the host activity, called through the Java
/// native interface on the thread that calls (the game's main thread, attached to the VM).
///
/// Each call looks the class and the method up afresh and releases every local
/// reference it made (the class, the argument strings, the result) before it returns.
/// A class or method that cannot be found is skipped, and the Java exception the
/// failed lookup raised is cleared; so is an exception thrown by the host method, whose
/// result then counts as missing. Strings cross as UTF-16, so any UTF-8 text (emoji
/// included) arrives whole; broken UTF-8 arrives with U+FFFD in place of the bad bytes.
/// A thread not attached to the VM makes every method missing.
class JniHost final : public HostBackend {
public:
    /// vm is the process's Java VM (from JNI_OnLoad); activityClass the activity's class
    /// path with slashes ("org/example/AppActivity"). Neither is owned.
    JniHost(JavaVM_* vm, std::string activityClass) : vm_(vm), activityClass_(std::move(activityClass)) {}

    void callVoid(const char* method, const char* signature,
                  std::initializer_list<const char*> args) override;
    std::optional<std::string> callString(const char* method, const char* signature) override;
    std::optional<int> callInt(const char* method, const char* signature) override;

private:
    JavaVM_* vm_;
    std::string activityClass_;
};

}  // namespace host
