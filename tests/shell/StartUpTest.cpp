#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/App.h"
#include "engine/Texture.h"
#include "engine/layer/EngineFixture.h"
#include "shell/StartUp.h"
#include "services/Files.h"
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

}  // namespace
