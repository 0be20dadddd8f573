// Whole matches on the rules alone: the model driven by the seats' policies, no views.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "records/Structs.h"
#include "simulation/Simulation.h"
#include "support/TestSupport.h"

namespace {

std::map<std::string, std::string> logsIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        logs[entry.path().filename().string()] = testing_support::readFile(entry.path());
    }
    return logs;
}

TEST(RulesOnly, SeededMatchesKeepEveryInvariantAndBringEveryKindOfEvent) {
    simulation::Options options;
    options.matches = 60;
    options.seed = 20261223;
    const simulation::Summary s = simulation::runRulesOnly(options);
    ASSERT_EQ(s.failure, "");
    EXPECT_EQ(s.matches, 60);
    EXPECT_EQ(s.hands, s.tsumo + s.ron + s.draws);
    EXPECT_GT(s.hands, s.matches);
    EXPECT_GT(s.tsumo, 0);
    EXPECT_GT(s.ron, 0);
    EXPECT_GT(s.draws, 0);
    EXPECT_GT(s.riichi, 0);
    using namespace Structs::SquealType;
    for (int kind : {Pon, Ti, Ankan, Minkan, Chakan}) EXPECT_GT(s.calls[static_cast<std::size_t>(kind)], 0) << kind;
    for (int seat = 0; seat < 4; ++seat) EXPECT_GT(s.wins[static_cast<std::size_t>(seat)], 0) << seat;
}

TEST(RulesOnly, TheSameSeedWritesTheSameLogsAndAMatchPlaysAloneAsInItsRun) {
    testing_support::TempDir first, second, alone;
    simulation::Options options;
    options.matches = 3;
    options.seed = 5;
    options.logFolder = first.path();
    ASSERT_EQ(simulation::runRulesOnly(options).failure, "");
    options.logFolder = second.path();
    ASSERT_EQ(simulation::runRulesOnly(options).failure, "");
    const auto a = logsIn(first.path());
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a, logsIn(second.path()));

    options.matches = 1;
    options.logFolder = alone.path();
    ASSERT_EQ(simulation::runRulesOnly(options, 3).failure, "");
    const auto third = logsIn(alone.path());
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third.begin()->second, std::prev(a.end())->second);
}

}  // namespace
