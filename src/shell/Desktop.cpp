#include "shell/Desktop.h"

#include <SDL.h>

#include <memory>

#include "engine/Action.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Panels.h"
#include "host/HostBackend.h"
#include "match/ReplayLayer.h"
#include "screens/HistoryLayer.h"
#include "screens/ModalPanel.h"
#include "screens/ScoreLayer.h"
#include "services/Log.h"
#include "shell/GameScreens.h"
#include "shell/StartUp.h"

namespace Desktop {
namespace {

// Only the panels a player may close at any time: the settings, rules and yaku list, the
// records screen, a replay and the header's standings. A result screen, the score screen after a
// hand or a win's buttons wait for their own buttons, so the match goes on from them.
void closeTopPanel(engine::Scene& scene) {
    engine::Node* top = scene.panels().top();
    if (auto* panel = dynamic_cast<ModalPanel*>(top)) {
        panel->closeByBackKey();
    } else if (auto* replay = dynamic_cast<ReplayLayer*>(top)) {
        replay->close();
    } else if (auto* records = dynamic_cast<HistoryLayer*>(top)) {
        auto callback = records->closeCallback;
        records->removeFromParent();
        if (callback) callback();
    } else if (auto* standings = dynamic_cast<ScoreLayer*>(top);
               standings != nullptr && standings->getName() == Shell::kHeaderStandingsName) {
        // As its close button does.
        if (auto callback = standings->closeCallback) {
            callback();
        } else {
            standings->removeFromParent();
        }
    }
}

}  // namespace

void installKeys(engine::App& app) {
    app.setKeyHandler([&app](engine::Key key) {
        switch (key) {
            case engine::Key::Escape:
                if (engine::Scene* scene = app.currentScene()) closeTopPanel(*scene);
                break;
            case engine::Key::F11: app.toggleFullScreen(); break;
        }
    });
}

void installHost() {
    host::setBackend(std::make_unique<host::DesktopHost>([](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) != 0) {
            services::debugLog("cannot copy the share text: %s", SDL_GetError());
            return;
        }
        showNotice(kCopiedNotice);
    }));
}

void showNotice(const std::string& text) {
    engine::App& app = engine::App::shared();
    engine::Scene* scene = app.currentScene();
    if (scene == nullptr) return;
    scene->removeChildByName(kNoticeName);
    const engine::Size visible = app.visibleSize();

    engine::LabelDef def;
    def.text = text;
    def.font = StartUp::kGameFontName;
    def.fontSize = 28;
    engine::Label* label = engine::Label::create(def);
    const engine::Size textSize = label->getContentSize();
    auto* notice = engine::ColorLayer::create({0, 0, 0, 200}, textSize.width + 48, textSize.height + 28);
    notice->setOpacityCascades(true);
    notice->setAnchorPoint({0.5f, 0.5f});
    notice->setPosition(visible.width / 2, 200);
    label->setPosition(notice->getContentSize().width / 2, notice->getContentSize().height / 2);
    notice->addChild(label);
    notice->setOpacity(0);
    // Above every panel of the scene.
    scene->addChild(notice, 1 << 20, kNoticeName);
    notice->run(engine::Sequence::create(engine::FadeTo::create(0.15f, 200), engine::Delay::create(1.8f),
                                         engine::FadeOut::create(0.3f), engine::RemoveFromParent::create()));
}

}  // namespace Desktop
