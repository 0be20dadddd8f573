#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "services/Random.h"

namespace testing_support {

/// A fresh folder under the system's temporary folder, removed with everything in it
/// when the object goes. Only the process that made it removes it, so a forked child
/// that ends through exit() leaves its parent's folder alone.
class TempDir {
public:
    /// Memory: in /dev/shm where the system offers it, for tests that sync a file after
    /// every step (a disk makes them slow).
    enum class Where { Disk, Memory };
    explicit TempDir(Where where = Where::Disk);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int owner_;
};

/// Runs body in a forked child process and returns its id at once; the child ends with
/// the body's result as its exit status and never returns into the test.
int spawn(const std::function<int()>& body);

/// The exit status of a child from spawn, or 128 + the signal that ended it.
int waitFor(int pid);

/// Where tests run as root, gives up root's rights for the rest of the calling (child)
/// process, becoming the user "nobody" (65534), so that file modes apply to it; false
/// when that fails. Does nothing for any other user.
bool dropRoot();

/// Writes text to a file, creating its folder.
void writeFile(const std::filesystem::path& path, const std::string& text);

/// The whole file as bytes; empty when it is missing or cannot be read.
std::string readFile(const std::filesystem::path& path);
/// Every file of folder (not its subfolders' contents), by name, with its bytes.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder);

/// Puts the table state into a known start: a seeded random source, a new wall, East 1
/// with seat 0 dealing, no sticks, every seat at 25000, no hand played yet.
void startTable(std::uint32_t seed);

/// The table state in the known start of startTable for every test, and the system's
/// random source back afterwards. Tests that read the table state (dora, seat winds,
/// the live wall) derive from it.
class TableTest : public ::testing::Test {
protected:
    explicit TableTest(std::uint32_t seed = 20261223) : seed_(seed) {}
    void SetUp() override;
    void TearDown() override;

    /// Replaces the dora and ura-dora indicators (tile orders); missing ones become
    /// none at all, so nothing past the given lists is a dora.
    static void setIndicators(std::initializer_list<int> dora, std::initializer_list<int> ura = {});

private:
    std::uint32_t seed_;
};

}  // namespace testing_support
