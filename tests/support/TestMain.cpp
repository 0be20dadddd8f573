// The main of every test executable. Each test process gets a settings store of its own
// in a fresh temporary folder, so tests never share state with each other or touch a
// player's records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
    testing_support::TempDir dataDir;
    setenv("MAHJONG_DATA_DIR", dataDir.path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
