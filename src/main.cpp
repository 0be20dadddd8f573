// The mahjong executable: the game in a window, from the splash to the title and into
// matches. MAHJONG_HEADLESS=1 runs it offscreen (see engine::DisplayDef).
#include "engine/App.h"
#include "shell/AppDelegate.h"
#include "shell/Desktop.h"

int main() {
    engine::DisplayDef window = engine::DisplayDef::fromEnvironment();
    window.title = kGameName;
    Desktop::installHost();
    AppDelegate app(window);
    Desktop::installKeys(engine::App::shared());
    return app.run();
}
