#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

#include "services/Files.h"
#include "services/Random.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;

TEST(Files, FindsNamesThroughTheSearchPathsInOrder) {
    TempDir dir;
    testing_support::writeFile(dir.path() / "pi" / "a.png", "first");
    testing_support::writeFile(dir.path() / "btn" / "a.png", "second");
    testing_support::writeFile(dir.path() / "btn" / "b.png", "b");
    services::Files files(dir.path());
    files.setSearchPaths({"pi", "btn"});
    EXPECT_EQ(files.readText("a.png"), "first");
    EXPECT_EQ(files.readText("b.png"), "b");
    // Neither search path has a btn folder inside it, so this name can only be found from the root
    // itself.
    EXPECT_EQ(files.readText("btn/a.png"), "second");
    EXPECT_EQ(files.fullPathFor("missing.png"), std::nullopt);
    EXPECT_EQ(files.readText(""), std::nullopt);
    EXPECT_EQ(files.readText("pi"), std::nullopt);  // a folder is not a file
    EXPECT_EQ(files.readText("../outside.txt"), std::nullopt);
}

TEST(Files, TellsAnUnreadableFileFromAMissingOne) {
    TempDir dir;
    testing_support::writeFile(dir.path() / "data" / "pi.json", "{}");
    // The folder stays searchable, so the lookup finds the file and only opening it is refused.
    ASSERT_EQ(chmod((dir.path() / "data").c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir.path() / "data" / "pi.json").c_str(), 0), 0);
    // Root ignores mode bits, so the rights are dropped in a child process. Its exit code names
    // the check that failed.
    const int result = testing_support::waitFor(testing_support::spawn([&] {
        if (!testing_support::dropRoot()) return 10;
        services::Files files(dir.path());
        files.setSearchPaths({"data"});
        std::string error;
        if (files.readText("pi.json", &error) || error.find("pi.json cannot be read: Permission denied") == std::string::npos) {
            return 1;
        }
        if (files.readText("missing.json", &error) || error != "not found in " + dir.path().string()) return 2;
        return 0;
    }));
    EXPECT_EQ(result, 0);
}

TEST(Files, EachReaderTakesNoMoreThanItsKindMayHave) {
    TempDir dir;
    testing_support::writeFile(dir.path() / "data" / "pi.json", std::string((1 << 20) + 1, ' '));
    testing_support::writeFile(dir.path() / "data" / "small.json", "{}");
    services::Files files(dir.path());
    files.setSearchPaths({"data"});
    std::string error;
    EXPECT_FALSE(files.readText("pi.json", &error, services::limits::kData));
    EXPECT_NE(error.find("pi.json cannot be read: it is more than the 1 MiB a data file may have"), std::string::npos)
        << error;
    EXPECT_EQ(files.readText("small.json", &error, services::limits::kData), "{}");
    // A device that never ends is read no further than the limit.
    EXPECT_FALSE(services::readWholeFile("/dev/zero", &error, services::limits::kStyleSheet));
    EXPECT_EQ(error, "it is more than the 256 KiB a style sheet may have");
    // Readers that hand the file to a library look at it first.
    EXPECT_EQ(services::sizeRefusal(dir.path() / "data" / "pi.json", services::limits::kData),
              (dir.path() / "data" / "pi.json").string() + " is 1025 KiB, more than the 1 MiB a data file may have");
    EXPECT_EQ(services::sizeRefusal(dir.path() / "data" / "small.json", services::limits::kData), "");
    EXPECT_EQ(services::sizeRefusal("/dev/zero", services::limits::kSoundEffect), "/dev/zero is not a regular file");
}

TEST(Files, UsesFallbacksOnlyWhenNoSearchPathHoldsTheName) {
    TempDir dir;
    testing_support::writeFile(dir.path() / "system" / "font.otf", "system font");
    services::Files files(dir.path());
    files.setSearchPaths({"fonts"});
    files.setFallbacks("game.otf", {dir.path() / "nowhere.otf", dir.path() / "system" / "font.otf"});
    EXPECT_EQ(files.readText("game.otf"), "system font");
    // The same object has already answered from the fallback, so a remembered path would fail
    // here.
    testing_support::writeFile(dir.path() / "fonts" / "game.otf", "shipped font");
    EXPECT_EQ(files.readText("game.otf"), "shipped font");
}

TEST(Files, TheSharedRootHoldsTheTileCatalogue) {
    EXPECT_TRUE(services::Files::shared().fullPathFor("data/pi.json").has_value());
}

TEST(Random, SeededSourcesRepeatAndRangesStayInBounds) {
    std::vector<std::uint32_t> first, second;
    {
        services::ScopedRandomSource seeded(std::make_unique<services::SeededRandom>(42));
        for (int i = 0; i < 8; ++i) first.push_back(services::random32());
    }
    {
        services::ScopedRandomSource seeded(std::make_unique<services::SeededRandom>(42));
        for (int i = 0; i < 8; ++i) second.push_back(services::random32());
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int value = services::randomInt(-2, 3);
            ASSERT_GE(value, -2);
            ASSERT_LE(value, 3);
            seen.insert(value);
        }
        // Both ends count: -2 to 3 is six values.
        EXPECT_EQ(seen.size(), 6u);
        EXPECT_EQ(services::randomInt(5, 5), 5);
        // With the bounds reversed, the first argument comes back.
        EXPECT_EQ(services::randomInt(5, 1), 5);
    }
    EXPECT_EQ(first, second);
}

}  // namespace
