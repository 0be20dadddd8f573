#include "shell/AppDelegate.h"

#include "host/GATrackingManager.h"
#include "host/NativeManager.h"
#include "host/RemoteConfigManager.h"
#include "services/SettingsStore.h"
#include "shell/Splash.h"
#include "shell/StartUp.h"
#include "table_state/GameManager.h"

AppDelegate::AppDelegate(engine::DisplayDef output) : output_(std::move(output)) {}

AppDelegate::~AppDelegate() {
    services::SettingsStore::setDrawing(false);
    engine::App& app = engine::App::shared();
    app.setLifecycleHandlers({}, {});
    if (ownsOutput_) app.shutdown();
}

bool AppDelegate::applicationDidFinishLaunching() {
    // From the launch on, a settings lock held by another program never stalls a frame
    // for long (the store keeps what it cannot write in memory meanwhile).
    services::SettingsStore::setDrawing(true);
    engine::App& app = engine::App::shared();
    // The surface's bits are asked for when the output is made.
    if (!app.isInitialised()) {
        if (!app.init(output_)) return false;
        ownsOutput_ = true;
    }
    app.setLifecycleHandlers([this] { applicationDidEnterBackground(); },
                             [this] { applicationWillEnterForeground(); });
    StartUp::applyViewSettings(app);
    StartUp::applyResourceSettings();  // the search paths, the font, then the four sheets
    GATrackingManager::initialize();
    RemoteConfigManager::getInstance()->setup();
    app.setFrameInterval(StartUp::kFrameInterval);
    app.runFirstScene(Splash::createScene());
    NativeManager::initAds();
    NativeManager::loginGameCenter();
    NativeManager::setCategoryAmbient();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // A phone may end the game in the background: values a lock kept in memory go now.
    services::SettingsStore::shared().flush();
    GATrackingManager::sendPlayCount(GameManager::getInstance()->playCount);
}

void AppDelegate::applicationWillEnterForeground() {
    GameManager::getInstance()->playCount = 0;
    NativeManager::loginGameCenter();
}

int AppDelegate::run() {
    const int status = applicationDidFinishLaunching() ? engine::App::shared().runMainLoop() : 1;
    // The window is closed: the store may wait for a lock to save what it kept.
    services::SettingsStore::setDrawing(false);
    return status;
}
