#include "host/HostBackend.h"

#include <cstring>
#include <vector>

namespace host {

namespace {

std::unique_ptr<HostBackend>& current() {
    static std::unique_ptr<HostBackend> host = std::make_unique<DesktopHost>();
    return host;
}

}  // namespace

void DesktopHost::callVoid(const char* method, const char*, std::initializer_list<const char*> args) {
    if (!share_ || std::strcmp(method, "shareTwitter") != 0 || args.size() == 0) return;
    const std::vector<const char*> parts(args);
    std::string text = parts[0] != nullptr ? parts[0] : "";
    if (parts.size() > 1 && parts[1] != nullptr && parts[1][0] != '\0') {
        text += '\n';
        text += parts[1];
    }
    share_(text);
}

HostBackend& backend() { return *current(); }

std::unique_ptr<HostBackend> setBackend(std::unique_ptr<HostBackend> next) {
    if (!next) next = std::make_unique<DesktopHost>();
    current().swap(next);
    return next;
}

}  // namespace host
