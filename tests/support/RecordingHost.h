#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "host/HostBackend.h"

namespace testing_support {

/// A host that records every void call as "method arg,arg" ("(null)" for a null string)
/// and has no getters, as the desktop host.
class RecordingHost final : public host::HostBackend {
public:
    explicit RecordingHost(std::vector<std::string>* log) : log_(log) {}
    void callVoid(const char* method, const char*, std::initializer_list<const char*> args) override {
        std::string line = method;
        const char* sep = " ";
        for (const char* a : args) {
            line += sep;
            line += a != nullptr ? a : "(null)";
            sep = ",";
        }
        log_->push_back(line);
    }
    std::optional<std::string> callString(const char*, const char*) override { return std::nullopt; }
    std::optional<int> callInt(const char*, const char*) override { return std::nullopt; }
    bool hasRanking() const override { return ranking; }

    bool ranking = false;  ///< what hasRanking answers

private:
    std::vector<std::string>* log_;
};

}  // namespace testing_support
