// mahjong-hand: checks hands from the command line with the game's own rules engine.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "HandProtocol.h"

namespace {

constexpr const char* kUsage =
    "usage: mahjong-hand analyse [--time]\n"
    "  Reads one JSON object per line on standard input and writes one JSON answer per\n"
    "  line on standard output. --time prints the analysis time to standard error.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2 || std::strcmp(argv[1], "analyse") != 0) return usage();
    bool time = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time") == 0) {
            time = true;
        } else {
            return usage();
        }
    }
    std::string error;
    if (!mahjong_hand::prepareTableState(&error)) {
        std::fprintf(stderr, "mahjong-hand: %s\n", error.c_str());
        return 1;
    }

    std::ios::sync_with_stdio(false);
    long analysed = 0;
    double seconds = 0.0;
    std::string line;
    while (mahjong_hand::readLine(*std::cin.rdbuf(), &line)) {
        const auto result = mahjong_hand::handleLine(line);
        // Each answer goes out as soon as it is made, so a program (or a person) that
        // writes one line and waits for its answer is never left waiting.
        std::cout << result.output << std::endl;
        if (result.analysed) {
            ++analysed;
            seconds += result.analysisSeconds;
        }
    }
    std::cout.flush();
    if (time) {
        std::fprintf(stderr, "analysed %ld hands in %.6f s (%.0f hands/s)\n", analysed, seconds,
                     seconds > 0 ? static_cast<double>(analysed) / seconds : 0.0);
    }
    return std::cout ? 0 : 1;
}
