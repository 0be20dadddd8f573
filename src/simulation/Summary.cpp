// What every simulation shares, with the views or on the rules alone: the seeds of its
// matches and the summary it prints.
#include <sstream>

#include "records/Common.h"
#include "scoring/RoleManager.h"
#include "services/Log.h"
#include "simulation/Simulation.h"

namespace simulation {

std::uint32_t matchSeed(std::uint32_t seed, int match) {
    std::uint64_t x = (static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint64_t>(match) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

std::string format(const Summary& s) {
    std::ostringstream out;
    out << "matches " << s.matches << ", hands " << s.hands << " (" << s.wins[0] + s.wins[1] + s.wins[2] + s.wins[3]
        << " wins: " << s.tsumo << " tsumo, " << s.ron << " ron; " << s.draws << " exhaustive draws)\n";
    using namespace Structs::SquealType;
    out << "calls: chi " << s.calls[Ti] << ", pon " << s.calls[Pon] << ", kan " << s.calls[Minkan] << " open, "
        << s.calls[Ankan] << " concealed, " << s.calls[Chakan] << " added; riichi " << s.riichi << "\n";
    out << "wins by seat:";
    for (int p = 0; p < 4; ++p) {
        out << " " << Common::getPlayerName(static_cast<Enums::PlayerPosition>(p)) << " " << s.wins[static_cast<std::size_t>(p)];
    }
    out << "\naverage final points:";
    for (int p = 0; p < 4; ++p) {
        const long long total = s.finalPoints[static_cast<std::size_t>(p)];
        out << " " << Common::getPlayerName(static_cast<Enums::PlayerPosition>(p)) << " "
            << (s.matches > 0 ? total / s.matches : 0);
    }
    out << "\nyaku:";
    for (const auto& [role, count] : s.yaku) out << " " << Structs::RoleDirection::romanOf(role) << " " << count << ";";
    out << "\n";
    out << services::format("%.1f hands per second (%.2f s, %llu steps, slowest step %.2f ms)\n", s.handsPerSecond(),
                            s.seconds, static_cast<unsigned long long>(s.frames), s.slowestFrame * 1000.0);
    if (!s.failure.empty()) out << "broken invariant: " << s.failure << "\n";
    if (s.stopped) out << "stopped before the last match\n";
    return out.str();
}

}  // namespace simulation
