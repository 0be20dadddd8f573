#include "shell/StartUp.h"

#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Texture.h"
#include "services/Files.h"

namespace StartUp {

const std::vector<std::string>& startUpSpriteSheets() {
    static const std::vector<std::string> sheets = {"trash_front.plist", "trash_right.plist", "trash_back.plist",
                                                    "trash_left.plist"};
    return sheets;
}

void applyViewSettings(engine::App& app) { app.setDesignResolution(kDesignResolution, engine::FitPolicy::ShowAll); }

void registerFontFallbacks(services::Files& files) { files.setFallbacks(kGameFontName, engine::systemFontCandidates()); }

int applyResourceSettings() {
    services::Files& files = services::Files::shared();
    files.setSearchPaths(services::Files::gameSearchPaths());
    registerFontFallbacks(files);
    int loaded = 0;
    for (const std::string& sheet : startUpSpriteSheets()) {
        if (engine::SpriteSheets::shared().loadSheet(sheet)) ++loaded;
    }
    return loaded;
}

int applyStartUpSettings(engine::App& app) {
    applyViewSettings(app);
    const int loaded = applyResourceSettings();
    app.setFrameInterval(kFrameInterval);
    return loaded;
}

}  // namespace StartUp
