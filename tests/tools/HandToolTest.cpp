// The mahjong-hand executable end to end: a child process fed a file of lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <sys/wait.h>

#include "support/TestSupport.h"

namespace {

// exitCode stays -1 when the command did not end by a normal exit, which no expected code equals.
struct ToolRun {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
};

/// Runs the tool with the given arguments and input. The resources folder points
/// nowhere, so the run also shows that the tool needs none of the game's files.
ToolRun runTool(const std::string& args, const std::string& input) {
    // The files live in this folder, so both outputs are read into run before dir goes out of
    // scope.
    testing_support::TempDir dir;
    testing_support::writeFile(dir.path() / "in", input);
    // args stands outside the quotes so that the shell splits "analyse --time" into two arguments.
    const std::string command = "MAHJONG_RESOURCES=" + (dir.path() / "none").string() + " '" MAHJONG_HAND_EXE "' " +
                                args + " < '" + (dir.path() / "in").string() + "' > '" +
                                (dir.path() / "out").string() + "' 2> '" + (dir.path() / "err").string() + "'";
    // std::system returns a wait status, not the exit code; WEXITSTATUS means something only when
    // WIFEXITED holds.
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream out(testing_support::readFile(dir.path() / "out"));
    for (std::string line; std::getline(out, line);) run.out.push_back(line);
    run.err = testing_support::readFile(dir.path() / "err");
    return run;
}

TEST(HandTool, OneAnswerPerLineAndGoesOnAfterBrokenLines) {
    const ToolRun run = runTool("analyse --time",
                            "{\"hand\":\"123m456p789s23s55p1z\"}\n"
                            "{\"hand\":\n"
                            "\n"
                            "{\"hand\":\"123m456p789s23s55p4s\",\"tsumo\":true}\r\n"
                            "{\"hand\":\"1111m\"}");  // no newline at the end
    EXPECT_EQ(run.exitCode, 0);
    // Five input lines give five answers: the empty line and the last one without a newline count
    // too.
    ASSERT_EQ(run.out.size(), 5u);
    EXPECT_EQ(run.out[0].rfind("{\"handState\":1,", 0), 0u) << run.out[0];
    EXPECT_EQ(run.out[1], R"({"error":"the line is not JSON"})");
    EXPECT_EQ(run.out[2], R"({"error":"the line is not JSON"})");
    EXPECT_EQ(run.out[3].rfind("{\"handState\":2,", 0), 0u) << run.out[3];
    EXPECT_NE(run.out[4].find("\"error\""), std::string::npos);
    // Two hands are analysed, the first and the fourth. The other three are refused, the last
    // because 1111m counts 4 tiles and not 14.
    EXPECT_TRUE(std::regex_search(run.err, std::regex(R"(^analysed 2 hands in [0-9.]+ s \([0-9]+ hands/s\)\n$)")))
        << run.err;
}

// Hostile lines: each gets its error and the lines after them are answered as usual.
TEST(HandTool, RefusesDeepAndLongLinesAndGoesOn) {
    // A level costs six bytes, five to open and one to close. 60000 levels make 360002 bytes and
    // fail on length; 10000 make 60002, which is under 65536, so the depth check has to refuse
    // them.
    const auto nested = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "{\"a\":";
        return text + "{}" + std::string(static_cast<size_t>(n), '}');
    };
    const std::string hand = "{\"hand\":\"123m456p789s23s55p1z\"}";
    // The good hand follows each kind of refusal, and 5 << 20 is a line of 5 MiB.
    const ToolRun run = runTool("analyse", nested(60000) + "\n" + nested(10000) + "\n" + hand + "\n" +
                                               std::string(5 << 20, 'x') + "\n" + hand + "\n");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.out.size(), 5u);
    const std::string tooLong = R"({"error":"the line is longer than 65536 bytes (64 KB), the limit of a line"})";
    EXPECT_EQ(run.out[0], tooLong);
    EXPECT_EQ(run.out[1], R"({"error":"the line nests arrays and objects deeper than 64 levels, the limit of a line"})");
    EXPECT_EQ(run.out[2].rfind("{\"handState\":1,", 0), 0u) << run.out[2];
    EXPECT_EQ(run.out[3], tooLong);
    // The same hand gives the same answer after the long line, so no rest of that line was read as
    // a new one.
    EXPECT_EQ(run.out[4], run.out[2]);
}

// A missing command and an unknown option fail, while empty input to a valid command is a success
// that prints nothing.
TEST(HandTool, RefusesAnUnknownCommand) {
    EXPECT_NE(runTool("", "").exitCode, 0);
    EXPECT_NE(runTool("analyse --fast", "").exitCode, 0);
    const ToolRun empty = runTool("analyse", "");
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.out.empty());
    EXPECT_TRUE(empty.err.empty());
}

}  // namespace
