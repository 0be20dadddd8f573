#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace host {

/// The host application as the game sees it: static methods of its activity, named by
/// method name and JNI signature ("shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V").
/// Every argument is a string; a null pointer passes a null string. A method the host
/// does not have is skipped: void calls do nothing, getters answer nullopt.
/// Called on the game's main thread only.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    /// Calls a host method that returns nothing.
    virtual void callVoid(const char* method, const char* signature,
                          std::initializer_list<const char*> args) = 0;
    /// Calls a host method without arguments that returns a string ("()Ljava/lang/String;").
    /// A null string from the host reads as "".
    virtual std::optional<std::string> callString(const char* method, const char* signature) = 0;
    /// Calls a host method without arguments that returns an int ("()I").
    virtual std::optional<int> callInt(const char* method, const char* signature) = 0;
    /// Whether the host shows a ranking board. None of ours does: the desktop and the
    /// browser have none, and the phone host's ranking calls do nothing.
    virtual bool hasRanking() const { return false; }
};

/// The desktop game's host. It has no activity, so every host method is missing except
/// sharing: "shareTwitter" hands its text to the share handler (the shell copies it to
/// the clipboard and shows a short notice). Without a handler sharing does nothing.
class DesktopHost final : public HostBackend {
public:
    /// Receives the share text; when the game passes extra text, it follows on a new line.
    using ShareHandler = std::function<void(const std::string& text)>;

    explicit DesktopHost(ShareHandler share = {}) : share_(std::move(share)) {}

    void callVoid(const char* method, const char* signature,
                  std::initializer_list<const char*> args) override;
    std::optional<std::string> callString(const char*, const char*) override { return std::nullopt; }
    std::optional<int> callInt(const char*, const char*) override { return std::nullopt; }

private:
    ShareHandler share_;
};

/// The host the facades call: a DesktopHost without a share handler until one is set.
HostBackend& backend();

/// Makes next the host the facades call and returns the one it replaces. A null next
/// restores a DesktopHost without a share handler.
std::unique_ptr<HostBackend> setBackend(std::unique_ptr<HostBackend> next);

}  // namespace host
