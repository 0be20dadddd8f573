// mahjong-bot: plays one seat of a match through mjai lines with the game's own rules
// engine and one of its computer levels.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "HandProtocol.h"
#include "MjaiBot.h"
#include "records/Common.h"
#include "seat/EasyPolicy.h"
#include "seat/StrongPolicy.h"
#include "services/Random.h"

namespace {

constexpr const char* kUsage =
    "usage: mahjong-bot [--level strong|easy] [--seed N]\n"
    "  Plays one seat through the mjai protocol: reads one event per line on standard\n"
    "  input and writes one action line for each on standard output. --level chooses the\n"
    "  computer level (strong by default); --seed fixes the easy level's random choices.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string level = "strong";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
            level = argv[++i];
            if (level != "strong" && level != "easy") return usage();
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(argv[++i], &end, 10);
            if (!end || *end != '\0') return usage();
            services::setRandomSource(std::make_unique<services::SeededRandom>(static_cast<std::uint32_t>(seed)));
        } else {
            return usage();
        }
    }
    Common::useBuiltInPi();  // the bot needs none of the game's resource files
    std::unique_ptr<SeatPolicy> policy;
    if (level == "easy") {
        policy = std::make_unique<EasyPolicy>();
    } else {
        policy = std::make_unique<StrongPolicy>();
    }
    mahjong_bot::Bot bot(std::move(policy));

    std::ios::sync_with_stdio(false);
    std::string line;
    while (mahjong_hand::readLine(*std::cin.rdbuf(), &line)) {
        // Each answer goes out at once: the host waits for it before its next event.
        std::cout << bot.handle(line) << std::endl;
    }
    return std::cout ? 0 : 1;
}
