// Whole matches on the rules alone: the model driven by the seats' policies, no views.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "records/Structs.h"
#include "seat/PlayStats.h"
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

TEST(RulesOnly, EachLevelPlaysWholeMatchesAndTheLogNamesIt) {
    using SeatLevel::Level;
    struct Case {
        Level cpu;
        std::optional<Level> human;
        const char* name;
    };
    std::map<std::string, std::string> played;
    for (const Case& c : {Case{Level::Easy, std::nullopt, "CPU(やさしい)"}, Case{Level::Strong, std::nullopt, "CPU(つよい)"},
                          Case{Level::Easy, Level::Strong, "CPU(やさしい)"}}) {
        testing_support::TempDir folder;
        simulation::Options options;
        options.matches = 2;
        options.seed = 11;
        options.cpuLevel = c.cpu;
        options.humanLevel = c.human;
        options.logFolder = folder.path();
        const simulation::Summary s = simulation::runRulesOnly(options);
        ASSERT_EQ(s.failure, "") << c.name;
        EXPECT_EQ(s.matches, 2);
        const auto logs = logsIn(folder.path());
        ASSERT_EQ(logs.size(), 2u);
        const std::string& json = logs.begin()->second;
        const std::string names = json.substr(json.find("\"name\":"), json.find(",\"rule\"") - json.find("\"name\":"));
        EXPECT_NE(names.find("\"あなた\""), std::string::npos) << names;
        std::size_t computers = 0;
        for (std::size_t at = names.find(c.name); at != std::string::npos; at = names.find(c.name, at + 1)) ++computers;
        EXPECT_EQ(computers, 3u) << names;
        std::string why;
        EXPECT_TRUE(PlayStats::readMatch(json, &why)) << why;
        played[std::string(c.name) + (c.human ? "+human" : "")] = json.substr(json.find("\"log\""));
    }
    // The levels choose differently on the same deals.
    EXPECT_NE(played["CPU(やさしい)"], played["CPU(つよい)"]);
    EXPECT_NE(played["CPU(やさしい)"], played["CPU(やさしい)+human"]);
}

}  // namespace
