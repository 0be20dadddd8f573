/*
 * Applies the fixed start-up settings: design resolution, file search paths, fallback fonts,
 * sprite sheets and frame interval. The caller gets back how many sheets were loaded.
 */
#include "engine/StartUp.h"

#include "engine/App.h"
#include "services/Files.h"
#include "engine/Texture.h"

namespace engine {

const std::vector<std::string>& startUpSpriteSheets() {
    static const std::vector<std::string> sheets = {"trash_front.plist", "trash_right.plist", "trash_back.plist",
                                                    "trash_left.plist"};
    return sheets;
}

void applyViewSettings(App& app) { app.setDesignResolution(kDesignResolution, FitPolicy::ShowAll); }

void registerFontFallbacks(services::Files& files) {
    // Face 0 of the Noto CJK collections is the Japanese face, which labels open.
    std::vector<std::filesystem::path> candidates = {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
    };
    files.setFallbacks(kGameFontName, std::move(candidates));
}

int applyResourceSettings() {
    services::Files& files = services::Files::shared();
    // Has to come before the sheets, which are found through these paths.
    files.setSearchPaths(services::Files::gameSearchPaths());
    registerFontFallbacks(files);
    int loaded = 0;
    for (const std::string& sheet : startUpSpriteSheets()) {
        // A sheet that fails does not stop the others: with one of the four missing the result is
        // 3, which a caller can compare with the size of the list.
        if (SpriteSheets::shared().loadSheet(sheet)) ++loaded;
    }
    return loaded;
}

int applyStartUpSettings(App& app) {
    applyViewSettings(app);
    const int loaded = applyResourceSettings();
    app.setFrameInterval(kFrameInterval);
    return loaded;
}

}  // namespace engine
