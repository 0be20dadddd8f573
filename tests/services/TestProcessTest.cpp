// The shared test main: a test process removes every temporary folder it made, also
// when a death test's child process ends through exit().
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "services/SettingsStore.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(TestProcessDeathTest, AChildEndingThroughExitUsesTheStore) {
    // In this style the child runs the test program afresh instead of continuing from a bare fork,
    // so it passes through the test main too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            services::SettingsStore::shared().setInteger("total_point", 1);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(TestProcess, LeavesNoTemporaryFolderBehind) {
    // The inner run's filter matches this test as well; without the skip it would start itself
    // again and again.
    if (std::getenv("MAHJONG_INNER_RUN") != nullptr) GTEST_SKIP() << "already the inner run";
    testing_support::TempDir tmp;
    // Resolved here, because inside the command the link would name the shell.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string command = "MAHJONG_INNER_RUN=1 TMPDIR='" + tmp.path().string() + "' '" + self.string() +
                                "' --gtest_filter='TestProcessDeathTest.*:TestProcess.*:SettingsStore.KeepsValues*'"
                                " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp.path())) left.push_back(entry.path().filename().string());
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
