#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include "engine/App.h"
#include "engine/Texture.h"
#include "engine/layer/EngineFixture.h"
#include "shell/StartUp.h"
#include "services/Files.h"
#include "services/SettingsStore.h"
#include "support/TestSupport.h"

namespace {

using namespace engine;

class StartUpSettings : public engine_testing::EngineTest {};

TEST_F(StartUpSettings, SetsTheViewPathsFontAndLoadsTheSheetsThatExist) {
    services::Files& files = services::Files::shared();
    const auto oldRoot = files.root();
    files.setRoot(dir.path());
    makePicture("trash_front.png", 8, 8, {255, 255, 255, 255});
    std::filesystem::create_directories(dir.path() / "pi/trash");
    std::filesystem::rename(dir.path() / "trash_front.png", dir.path() / "pi/trash/trash_front.png");
    testing_support::writeFile(dir.path() / "pi/trash/trash_front.plist",
                               "<plist><dict><key>frames</key><dict><key>trash_front_m1.png</key><dict>"
                               "<key>frame</key><string>{{0,0},{8,8}}</string></dict></dict></dict></plist>");
    app().setDesignResolution({320, 480}, FitPolicy::ShowAll);
    app().setFrameInterval(0.5f);

    EXPECT_EQ(StartUp::applyStartUpSettings(app()), 1) << "right, back and left are missing and skipped";
    EXPECT_EQ(app().getDesignResolution(), Size(640, 1136));
    EXPECT_EQ(app().getFrameInterval(), 1.0f / 60.0f);
    EXPECT_EQ(files.searchPaths(), services::Files::gameSearchPaths());
    EXPECT_NE(SpriteSheets::shared().getSpriteFrame("trash_front_m1.png"), nullptr);
    const auto font = files.fullPathFor(StartUp::kGameFontName);
    ASSERT_TRUE(font.has_value());
    EXPECT_NE(font->string().find("NotoSansCJK"), std::string::npos);
    files.setRoot(oldRoot);
}

TEST(DataHome, WithoutHomeTheDataGoesToTheHomeThePasswordDatabaseNames) {
    const passwd* user = getpwuid(getuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') GTEST_SKIP() << "no entry for this user";
    const std::string home = user->pw_dir;
    const int result = testing_support::waitFor(testing_support::spawn([&] {
        for (const char* name : {"MAHJONG_DATA_DIR", "XDG_DATA_HOME", "HOME"}) unsetenv(name);
        const std::string said = StartUp::settleDataHome();
        const std::string data = (std::filesystem::path(home) / ".local/share/riichi-mahjong").string();
        if (getenv("HOME") == nullptr || getenv("HOME") != home) return 1;
        if (services::SettingsStore::defaultPath() != std::filesystem::path(data) / "settings.db") return 2;
        if (said.find(data) == std::string::npos || said.find("HOME is not set") != 0) return 3;
        // With HOME set again there is nothing to say.
        return StartUp::settleDataHome().empty() ? 0 : 4;
    }));
    EXPECT_EQ(result, 0);
}

}  // namespace
