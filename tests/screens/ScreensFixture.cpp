#include "ScreensFixture.h"

#include <cstdlib>

namespace screens_testing {

std::filesystem::path ScreensTest::shotDir() {
    const char* env = std::getenv("MAHJONG_SHOT_DIR");
    std::filesystem::path dir = env != nullptr && *env != '\0' ? env : MAHJONG_SCREENS_SHOT_DIR;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace screens_testing
