#include "shell/StartUp.h"

#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Texture.h"
#include "services/Files.h"
#include "services/SettingsStore.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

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

std::string settleDataHome() {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (isSet("MAHJONG_DATA_DIR") || isSet("XDG_DATA_HOME") || isSet("HOME")) return "";
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        setenv("HOME", found->pw_dir, 1);
        return std::string("HOME is not set; the game keeps its data in the home of user ") + found->pw_name +
               ", " + services::SettingsStore::defaultPath().parent_path().string();
    }
    return "HOME is not set and the system names no home for this user; the game keeps its data in " +
           services::SettingsStore::defaultPath().parent_path().string();
}

int applyStartUpSettings(engine::App& app) {
    applyViewSettings(app);
    const int loaded = applyResourceSettings();
    app.setFrameInterval(kFrameInterval);
    return loaded;
}

}  // namespace StartUp
