// Whole matches on the rules alone: the model driven by the seats' policies, no views.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include <stdlib.h>

#include "model/MatchSave.h"
#include "records/Structs.h"
#include "seat/PlayStats.h"
#include "simulation/Simulation.h"
#include "support/TestSupport.h"

namespace {

using testing_support::filesIn;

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
    const auto a = filesIn(first.path());
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a, filesIn(second.path()));

    options.matches = 1;
    options.logFolder = alone.path();
    ASSERT_EQ(simulation::runRulesOnly(options, 3).failure, "");
    const auto third = filesIn(alone.path());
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
        const auto logs = filesIn(folder.path());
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

TEST(RulesOnly, AMatchStoppedAtAnyActionAndResumedWritesTheLogsOfTheUninterruptedRun) {
    testing_support::TempDir whole;
    simulation::Options options;
    options.matches = 2;
    options.seed = 11;
    options.logFolder = whole.path();
    const simulation::Summary uninterrupted = simulation::runRulesOnly(options);
    ASSERT_EQ(uninterrupted.failure, "");
    const auto expected = filesIn(whole.path());
    ASSERT_EQ(expected.size(), 2u);
    options.matches = 1;
    const int firstMatchActions = static_cast<int>(simulation::runRulesOnly(options).frames);
    options.matches = 2;
    const int total = static_cast<int>(uninterrupted.frames);

    // At the start, early, in the middle, on the last action of a match, and at the first
    // of the next (its save holds its deal and nothing more).
    for (int cutAt : {0, 1, 2, 3, firstMatchActions / 3, firstMatchActions - 1, firstMatchActions,
                      firstMatchActions + 1, (firstMatchActions + total) / 2, total - 1}) {
        testing_support::TempDir dir(testing_support::TempDir::Where::Memory);
        ASSERT_FALSE(dir.path().empty());
        options.logFolder = dir.path() / "logs";
        options.saveFolder = dir.path() / "data";
        int asked = 0;
        options.stopRequested = [&] { return asked++ == cutAt; };
        options.resume = false;
        const simulation::Summary first = simulation::runRulesOnly(options);
        ASSERT_TRUE(first.stopped) << cutAt;
        ASSERT_TRUE(std::filesystem::exists(dir.path() / "data" / "match.save")) << cutAt;
        options.stopRequested = {};
        options.resume = true;
        const simulation::Summary second = simulation::runRulesOnly(options);
        ASSERT_EQ(second.failure, "") << cutAt;
        EXPECT_FALSE(second.stopped);
        EXPECT_EQ(filesIn(dir.path() / "logs"), expected) << "stopped before action " << cutAt;
        // The finished run leaves no match to continue, and its record: resumed again, it
        // plays nothing (killed after its last save went, it is not played twice).
        EXPECT_EQ(filesIn(dir.path() / "data"), (std::map<std::string, std::string>{{"simulation.finished", "simulation seed 11 matches 1 to 2\n"}}))
            << cutAt;
        EXPECT_EQ(simulation::runRulesOnly(options).matches, 0) << cutAt;
        EXPECT_EQ(filesIn(dir.path() / "logs"), expected) << cutAt;
    }
}

TEST(RulesOnly, ASaveTheRunCannotTakeUpIsKeptAsideAndTheLogsAreStillThoseOfTheUninterruptedRun) {
    testing_support::TempDir whole;
    simulation::Options options;
    options.matches = 2;
    options.seed = 4;
    options.logFolder = whole.path();
    ASSERT_EQ(simulation::runRulesOnly(options).failure, "");

    struct Case {
        const char* name;
        std::uint32_t savedSeed;  ///< the seed of the run that left the save
        bool unplayable;          ///< one of its hands made unplayable
        const char* says;
    };
    const Case cases[] = {
        {"another seed's", 99, false, "not a match of this run (\"simulation seed 99 match 1\""},
        {"a hand that does not replay", 4, true, "its action 6 (a tsumo of seat 2) does not replay"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir(testing_support::TempDir::Where::Memory);
        simulation::Options left = options;
        left.seed = c.savedSeed;
        left.logFolder = dir.path() / "logs";
        left.saveFolder = dir.path() / "data";
        int asked = 0;
        left.stopRequested = [&] { return ++asked == 400; };
        ASSERT_TRUE(simulation::runRulesOnly(left).stopped) << c.name;
        std::filesystem::remove_all(dir.path() / "logs");
        if (c.unplayable) {
            // The save stays whole and sealed, but one of its hands no longer plays.
            model::MatchSaveFile file(dir.path() / "data");
            model::SavedMatch saved = *file.load().match;
            saved.actions.insert(saved.actions.begin() + 5, model::Action::tsumo(Enums::Front));
            testing_support::writeFile(file.path(), model::encodeSave(saved));
        }

        simulation::Options resumed = options;
        resumed.logFolder = dir.path() / "logs";
        resumed.saveFolder = dir.path() / "data";
        resumed.resume = true;
        testing::internal::CaptureStderr();
        const simulation::Summary s = simulation::runRulesOnly(resumed);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(s.failure, "") << c.name;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "match.save.broken-1")) << c.name;
        EXPECT_EQ(filesIn(dir.path() / "logs"), filesIn(whole.path())) << c.name;
    }
}

}  // namespace
