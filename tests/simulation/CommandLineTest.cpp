// The mahjong command's simulation as a user runs it: its arguments, its exit status and
// what it says, the data folder it keeps, and how it ends on a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <tuple>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "simulation/DataFolder.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  ///< exit status, or 128 + the signal
    std::string err;
};

/// Runs the command with arguments (shell words), standard output to out.
Outcome runMahjong(const std::string& arguments, const std::string& out = "/dev/null") {
    testing_support::TempDir dir;
    const fs::path err = dir.path() / "err";
    const std::string command = "'" + std::string(MAHJONG_EXE) + "' " + arguments + " > " + out + " 2> '" +
                                err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.err = testing_support::readFile(err);
    return run;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(CommandLine, RefusesWhatItCannotDoWithAStatusAndOneReason) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir.path() / "file", "x");
    struct Case {
        std::string arguments, out;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--simulate ' 2' --seed 1", "/dev/null", 2, "--simulate needs a number"},
        {"--simulate +2 --seed 1", "/dev/null", 2, "--simulate needs a number"},
        {"--simulate 2 --seed -1", "/dev/null", 2, "--seed needs a whole number"},
        {"--simulate 2 --seed 1 --log /dev/null", "/dev/null", 1, "logs were not written: cannot make the log folder /dev/null"},
        {"--simulate 2 --seed 1 --log '" + (dir.path() / "file").string() + "'", "/dev/null", 1, "Not a directory"},
        {"--simulate 1 --seed 1", "/dev/full", 1, "cannot write the summary: No space left on device"},
        {"--simulate 2 --seed 1 --rules-only --resume", "/dev/null", 2, "--resume needs --rules-only and --data DIR"},
        {"--simulate 2 --seed 1 --data '" + dir.path().string() + "' --resume", "/dev/null", 2, "--resume needs"},
        {"--simulate 2 --seed 1 --rules-only --data '" + (dir.path() / "file").string() + "'", "/dev/null", 1,
         "cannot make the data folder"},
        // The arena.
        {"--arena --policies strong,easy,easy --deals 1 --seed 1 --rules-only", "/dev/null", 2, "needs four levels"},
        {"--arena --policies strong,easy,,easy --deals 1 --seed 1 --rules-only", "/dev/null", 2, "no level is named \"\""},
        {"--arena --policies strong,easy,easy,hard --deals 1 --seed 1 --rules-only", "/dev/null", 2, "named \"hard\""},
        {"--arena --policies strong,easy,easy,easy --deals 0 --seed 1 --rules-only", "/dev/null", 2, "--deals needs"},
        {"--arena --policies strong,easy,easy,easy --seed 1 --rules-only", "/dev/null", 2, "usage:"},
        {"--arena --simulate 1 --policies easy,easy,easy,easy --deals 1 --seed 1 --rules-only", "/dev/null", 2, "usage:"},
        {"--arena --policies easy,easy,easy,easy --deals 1 --seed 1 --rules-only", "/dev/full", 1,
         "cannot write the arena's figures"},
    };
    for (const Case& c : cases) {
        const Outcome run = runMahjong(c.arguments, c.out);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_EQ(countOf(run.err, c.says), 1) << c.arguments << "\n" << run.err;
    }
    EXPECT_EQ(runMahjong("--simulate 2 --seed 1").status, 0);
}

TEST(CommandLine, TheArenaPrintsARowPerPolicyAndEndsWithTheFirstPolicysFigures) {
    testing_support::TempDir dir;
    const fs::path out = dir.path() / "out";
    const Outcome run = runMahjong("--arena --policies easy,strong,easy,strong --deals 2 --seed 9 --rules-only", out.string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = testing_support::readFile(out);
    EXPECT_NE(text.find("deals 2, matches 8"), std::string::npos) << text;
    // Each level sits in two seats of each of the eight matches.
    EXPECT_TRUE(std::regex_search(text, std::regex("\neasy +16 "))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\nstrong +16 "))) << text;
    const std::regex last(R"(\narena: easy avg_rank [1-4]\.\d{3} se \d\.\d{3} points -?\d+\.\d win \d+\.\d .* draw \d+\.\d\n$)");
    EXPECT_TRUE(std::regex_search(text, last)) << text;
}

TEST(CommandLine, AHangUpEndsTheRunAndItsDataFolderGoes) {
    for (int signal : {SIGHUP, SIGTERM}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            execl(MAHJONG_EXE, MAHJONG_EXE, "--simulate", "1000000", "--seed", "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string prefix = "mahjong-simulation-" + std::to_string(child) + "-";
        auto folderOf = [&]() -> fs::path {
            for (const auto& entry : fs::directory_iterator(simulation::dataFolderBase())) {
                if (entry.path().filename().string().rfind(prefix, 0) == 0) return entry.path();
            }
            return {};
        };
        fs::path folder;
        for (int tries = 0; tries < 500 && folder.empty(); ++tries) {
            usleep(10000);
            folder = folderOf();
        }
        ASSERT_FALSE(folder.empty()) << "the run made no data folder";
        usleep(200000);  // into the matches
        kill(child, signal);
        EXPECT_EQ(testing_support::waitFor(child), 128 + signal);
        EXPECT_FALSE(fs::exists(folder)) << folder;
    }
}

std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        files[entry.path().filename().string()] = testing_support::readFile(entry.path());
    }
    return files;
}

/// What tells one save of the match from the next: each replaces the file by a new one.
std::tuple<ino_t, off_t, long> saveStamp(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {0, 0, 0};
    return {info.st_ino, info.st_size, info.st_mtim.tv_nsec};
}

TEST(CommandLine, ARunKilledAtAnyMomentAndResumedEndsWithTheLogsOfOneUninterrupted) {
    testing_support::TempDir dir;
    const fs::path whole = dir.path() / "whole", logs = dir.path() / "logs";
    // In memory where the system offers it: the save after every action is synced.
    const fs::path data = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : dir.path()) /
                          ("mahjong-resume-test-" + std::to_string(getpid()));
    fs::remove_all(data);
    ASSERT_EQ(runMahjong("--simulate 12 --seed 21 --rules-only --log '" + whole.string() + "'").status, 0);
    const auto expected = filesIn(whole);
    ASSERT_EQ(expected.size(), 12u);

    std::mt19937 moments(20270102);
    int kills = 0, status = -1;
    std::map<std::size_t, int> killsByLogsWritten;  // how far each killed run had come
    for (int run = 0; run < 200 && status != 0; ++run) {
        const auto before = saveStamp(data / "match.save");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(MAHJONG_EXE, MAHJONG_EXE, "--simulate", "12", "--seed", "21", "--rules-only", "--log", logs.c_str(),
                  "--data", data.c_str(), run == 0 ? nullptr : "--resume", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Once the run has saved an action of its own (it has taken up the saved match and
        // gone on), it is killed at a random moment of the next 15 ms; the last runs go on
        // to the end.
        int raw = 0;
        bool ended = false;
        for (int polls = 0; polls < 50000 && !ended && saveStamp(data / "match.save") == before; ++polls) {
            ended = waitpid(child, &raw, WNOHANG) == child;
            if (!ended) usleep(100);
        }
        if (!ended && run < 150) {
            usleep(std::uniform_int_distribution<useconds_t>(0, 15000)(moments));
            const std::size_t written = filesIn(logs).size();
            if (kill(child, SIGKILL) == 0) {
                ++kills;
                ++killsByLogsWritten[written];
            }
        }
        if (!ended) waitpid(child, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    ASSERT_EQ(status, 0);
    EXPECT_GE(killsByLogsWritten.size(), 3u) << "the kills fell in too few of the matches";
    EXPECT_EQ(filesIn(logs), expected) << kills << " kills";
    // Nothing to continue, nothing broken, no temporary file left behind.
    for (const auto& [name, bytes] : filesIn(data)) {
        EXPECT_TRUE(name == "simulation.finished" || name == "settings.db") << name;
    }
    fs::remove_all(data);
}

TEST(DataFolder, ARunRemovesTheFoldersOfRunsThatWereKilled) {
    testing_support::TempDir base;
    const int gone = testing_support::spawn([] { return 0; });
    testing_support::waitFor(gone);
    const fs::path killed = base.path() / ("mahjong-simulation-" + std::to_string(gone) + "-0badf00d");
    const fs::path running = base.path() / "mahjong-simulation-1-0badf00d";  // process 1 runs on
    const fs::path earlier = base.path() / "mahjong-simulation-123456";       // an earlier version's, of now
    const fs::path other = base.path() / ("other-" + std::to_string(gone) + "-0badf00d");
    for (const fs::path& folder : {killed, running, earlier, other}) testing_support::writeFile(folder / "settings.db", "x");
    std::string error;
    const auto made = simulation::makeDataFolder(base.path(), &error);
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(fs::is_directory(*made));
    EXPECT_EQ(made->filename().string().rfind("mahjong-simulation-" + std::to_string(getpid()) + "-", 0), 0u) << *made;
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(earlier));
    EXPECT_TRUE(fs::exists(other));
}

}  // namespace
