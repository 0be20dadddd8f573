#include "shell/Splash.h"

#include "engine/App.h"
#include "engine/Sprite.h"
#include "host/AdConfig.h"
#include "host/CommonAds.h"
#include "services/Files.h"
#include "services/SettingsStore.h"
#include "shell/Title.h"

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Splash::create());
    return scene;
}

Splash* Splash::create() {
    auto* splash = engine::makeNode<Splash>();
    splash->init();
    return splash;
}

bool Splash::init() {
    const engine::Size visible = engine::App::shared().visibleSize();
    if (engine::Sprite* background = engine::Sprite::create("bg_main.png")) {
        background->setPosition(visible.width / 2, visible.height / 2);
        addChild(background);
    }
    // The game's title picture on the felt while the game gets ready.
    if (engine::Sprite* title = engine::Sprite::create("title.png")) {
        title->setName("title");
        title->setPosition(visible.width / 2, visible.height / 2 + 60);
        addChild(title);
    }
    Common::initAdData([this] { isAdReady = true; });
    loadJson(host::kAdConfigFile);
    isLoaded = true;
    schedule([this](float dt) { nextSceneCheck(dt); }, "nextSceneCheck");
    return true;
}

void Splash::loadJson(const std::string& name) { parseJson(name); }

void Splash::parseJson(const std::string& name) {
    host::loadAdConfig(services::Files::shared(), services::SettingsStore::shared(), name);
}

void Splash::nextSceneCheck(float dt) {
    elapsed += dt;
    if (!isAdReady || elapsed <= kMinimumSeconds || !isLoaded) return;
    isAdReady = false;
    unschedule("nextSceneCheck");
    engine::App::shared().switchScene(Title::createScene(), kFadeSeconds);
}
