#include "engine/StartUp.h"

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Texture.h"

namespace engine {

const std::vector<std::string>& startUpSpriteSheets() {
    static const std::vector<std::string> sheets = {"trash_front.plist", "trash_right.plist", "trash_back.plist",
                                                    "trash_left.plist"};
    return sheets;
}

void applyViewSettings(Director& director) { director.setDesignResolution(kDesignResolution, FitPolicy::ShowAll); }

void registerFontFallbacks(Files& files) {
    // Face 0 of the Noto CJK collections is the Japanese face, which labels open.
    std::vector<std::filesystem::path> candidates = {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
    };
    files.setFallbacks(kGameFontName, std::move(candidates));
}

int applyResourceSettings() {
    Files& files = Files::shared();
    files.setSearchPaths(Files::gameSearchPaths());
    registerFontFallbacks(files);
    int loaded = 0;
    for (const std::string& sheet : startUpSpriteSheets()) {
        if (SpriteFrameCache::shared().addSpriteFramesWithFile(sheet)) ++loaded;
    }
    return loaded;
}

int applyStartUpSettings(Director& director) {
    applyViewSettings(director);
    const int loaded = applyResourceSettings();
    director.setFrameInterval(kFrameInterval);
    return loaded;
}

}  // namespace engine
