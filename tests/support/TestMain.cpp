// The main of every test executable. Each test process gets a settings store of its own
// in a fresh temporary folder, so tests never share state with each other or touch a
// player's records. The folder goes when the process ends, through exit() as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
    // A death test runs its statement in a fresh copy of this executable, which ends
    // without returning here; it uses its parent's folder and makes none of its own.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i) {
        deathTestChild = deathTestChild || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    }
    static std::optional<testing_support::TempDir> dataDir;
    if (!deathTestChild || std::getenv("MAHJONG_DATA_DIR") == nullptr) {
        dataDir.emplace();
        setenv("MAHJONG_DATA_DIR", dataDir->path().c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
