#include "support/TestSupport.h"

#include <fstream>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "records/Common.h"
#include "services/Files.h"
#include "table_state/GameManager.h"

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir(Where where) : owner_(static_cast<int>(getpid())) {
    std::random_device device;
    std::error_code shm;
    const fs::path base = where == Where::Memory && fs::is_directory("/dev/shm", shm) ? fs::path("/dev/shm") : fs::temp_directory_path();
    for (;;) {
        path_ = base / ("mahjong-test-" + std::to_string(device()));
        std::error_code ec;
        if (fs::create_directories(path_, ec)) break;
    }
}

TempDir::~TempDir() {
    if (static_cast<int>(getpid()) != owner_) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

int spawn(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return static_cast<int>(pid);
}

int waitFor(int pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool dropRoot() {
    constexpr uid_t kNobody = 65534;
    if (geteuid() != 0) return true;
    return setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

void writeFile(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path) { return services::readWholeFile(path).value_or(""); }

std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

void startTable(std::uint32_t seed) {
    // The table state is made before the seeded source goes in, so every test sees the
    // same wall whether or not an earlier test in the process made the table first.
    GameManager* table = GameManager::getInstance();
    services::setRandomSource(std::make_unique<services::SeededRandom>(seed));
    table->initializeStackPi();
    table->initializePointStick();
    table->initializeStage();
    table->setLead(Enums::Self);
    table->squealEnable = true;
    table->playCount = 0;
}

void TableTest::SetUp() { startTable(seed_); }

void TableTest::TearDown() { services::setRandomSource(nullptr); }

void TableTest::setIndicators(std::initializer_list<int> dora, std::initializer_list<int> ura) {
    GameManager* table = GameManager::getInstance();
    table->doraList.clear();
    table->uraDoraList.clear();
    for (int order : dora) table->doraList.push_back(Common::makePi(order));
    for (int order : ura) table->uraDoraList.push_back(Common::makePi(order));
}

}  // namespace testing_support
