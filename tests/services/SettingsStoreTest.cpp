#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "services/SettingsStore.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

TEST(SettingsStore, KeepsValuesAcrossAReopen) {
    TempDir dir;
    const fs::path file = dir.path() / "nested" / "settings.db";
    {
        services::SettingsStore store(file);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(store.getInteger("total_point", 7), 7);
        EXPECT_TRUE(store.getBool("bgm_enable", true));
        store.setInteger("total_point", -12000);
        store.setBool("bgm_enable", false);
        store.setInteger("total_point", 4500);  // overwrite
        store.setInteger("key with 'quotes'; DROP TABLE settings; --", 3);
    }
    services::SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInteger("total_point"), 4500);
    EXPECT_FALSE(reopened.getBool("bgm_enable", true));
    EXPECT_EQ(reopened.getInteger("key with 'quotes'; DROP TABLE settings; --"), 3);
    EXPECT_EQ(reopened.getInteger("absent", -1), -1);
}

TEST(SettingsStore, MovesACorruptFileAsideAndStartsFresh) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    const std::string garbage(4096, 'x');
    testing_support::writeFile(file, garbage);
    testing_support::writeFile(dir.path() / "settings.db.broken-1", "an older broken store");

    testing::internal::CaptureStderr();
    services::SettingsStore store(file);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("kept it as"), std::string::npos) << said;
    EXPECT_TRUE(store.isPersistent());
    store.setInteger("play_count", 1);
    EXPECT_EQ(store.getInteger("play_count"), 1);

    // The broken file is kept under the first free name; the older one is untouched.
    std::ifstream aside(dir.path() / "settings.db.broken-2", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);
    std::ifstream older(dir.path() / "settings.db.broken-1");
    std::string olderText;
    std::getline(older, olderText);
    EXPECT_EQ(olderText, "an older broken store");
}

TEST(SettingsStore, FallsBackToMemoryWhenNoFileCanBeMade) {
    TempDir dir;
    testing_support::writeFile(dir.path() / "file", "not a folder");
    testing::internal::CaptureStderr();
    services::SettingsStore store(dir.path() / "file" / "settings.db");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("kept for this run only"), std::string::npos);
    EXPECT_FALSE(store.isPersistent());
    store.setInteger("a", 2);
    EXPECT_EQ(store.getInteger("a"), 2);
}

TEST(SettingsStore, DefaultPathFollowsTheEnvironment) {
    // The test environment points the store at the build tree.
    const char* dir = std::getenv("MAHJONG_DATA_DIR");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(services::SettingsStore::defaultPath(), fs::path(dir) / "settings.db");
}

}  // namespace
