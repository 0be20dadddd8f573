// Opens the real window with a few nodes: the table background, a row of hand tiles and
// of river tiles from the sprite sheets, a colour veil, a label and a pulsing square, so
// the window, the fit, the resources and the mouse can be checked by hand.
#include <cstdio>
#include <string>

#include "engine/Action.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "services/Log.h"
#include "engine/Sprite.h"
#include "shell/StartUp.h"

int main(int argc, char** argv) {
    using namespace engine;
    App& app = App::shared();
    const DisplayDef display = DisplayDef::fromEnvironment();
    if (!app.init(display)) return 1;
    StartUp::applyStartUpSettings(app);

    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create({20, 90, 40, 255}));
    if (auto* background = Sprite::create("bg_main.png")) {
        background->setPosition(320, 568);
        scene->addChild(background);
    }
    const char* faces[] = {"wz1", "wz5_red", "sz1", "sz7", "pz5_red", "pz9", "kz1", "kz4", "sg1", "sg2", "sg3"};
    for (int i = 0; i < 11; ++i) {
        if (auto* tile = Sprite::create(std::string(faces[i]) + ".png")) {
            tile->setPosition(80 + i * 46, 120);
            scene->addChild(tile);
        }
        if (auto* small = Sprite::createWithFrame(std::string("trash_front_") + faces[i] + ".png")) {
            small->setPosition(100 + i * 40, 300);
            scene->addChild(small);
        }
        if (auto* side = Sprite::createWithFrame(std::string("trash_right_") + faces[i] + ".png")) {
            side->setPosition(560, 380 + i * 38);
            scene->addChild(side);
        }
    }
    auto* square = ColorLayer::create({250, 200, 40, 255}, 120, 120);
    square->setAnchorPoint({0.5f, 0.5f});
    square->setPosition(320, 700);
    square->run(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.4f), ScaleTo::create(0.5f, 1.0f))));
    scene->addChild(square);
    auto* label = Label::createWithFont("東1局  残り70", StartUp::kGameFontName, 40);
    label->setPosition(320, 900);
    scene->addChild(label);
    auto* veil = ColorLayer::create({0, 0, 0, 178}, 640, 200);
    scene->addChild(veil);
    TouchListener touch;
    touch.onBegan = [label](const Touch& t) {
        label->setString(services::format("%.0f, %.0f", t.location.x, t.location.y));
        return true;
    };
    scene->addTouchListener(touch);
    app.runFirstScene(scene);
    if (argc > 1) {  // a screenshot after a few frames, then quit
        app.stepFrames(10);
        const bool ok = app.saveScreenshot(argv[1]);
        std::printf("screenshot %s: %s\n", argv[1], ok ? "written" : "failed");  // the tool's own output
        app.shutdown();
        return ok ? 0 : 1;
    }
    const int code = app.runMainLoop();
    app.shutdown();
    return code;
}
