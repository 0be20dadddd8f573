// libFuzzer target over the line handling of mahjong-hand: any bytes make one answer
// line that is a JSON object, and nothing crashes.
#include <picojson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "HandProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        std::string error;
        return mahjong_hand::prepareTableState(&error);
    }();
    if (!ready) std::abort();
    // The tool reads lines, so a newline never reaches handleLine.
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    const auto result = mahjong_hand::handleLine(line);
    picojson::value answer;
    const std::string error = picojson::parse(answer, result.output);
    if (!error.empty() || !answer.is<picojson::object>() || result.output.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
