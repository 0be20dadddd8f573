#include "shell/Web.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Panels.h"
#include "engine/Widgets.h"
#include "host/HostBackend.h"
#include "host/NativeManager.h"
#include "match/Game.h"
#include "match/SquealLayer.h"
#include "screens/HeaderLayer.h"
#include "screens/HistoryLayer.h"
#include "screens/HistoryManager.h"
#include "screens/RoleListLayer.h"
#include "screens/SettingLayer.h"
#include "services/Log.h"
#include "shell/Desktop.h"
#include "shell/Title.h"
#include "table/PiLayer.h"
#include "table/PiSprite.h"
#include "table/ThrowPiLayer.h"

namespace {

// The asynchronous clipboard needs a page served over https or from localhost; the old
// copy command covers the rest while the player's touch is recent.
EM_JS(void, copyToClipboard, (const char* utf8), {
    const text = UTF8ToString(utf8);
    const answer = (copied) => Module._mahjong_share_copied(copied ? 1 : 0);
    const fallback = () => {
        const area = document.createElement("textarea");
        area.value = text;
        area.style.position = "fixed";
        area.style.opacity = "0";
        document.body.appendChild(area);
        area.select();
        let copied = false;
        try { copied = document.execCommand("copy"); } catch (e) { copied = false; }
        area.remove();
        answer(copied);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(() => answer(true), fallback);
    } else {
        fallback();
    }
});

std::string pointJson(const engine::Node* node) {
    if (node == nullptr || node->getParent() == nullptr) return "null";
    const engine::Vec2 p = node->getParent()->nodeToWorld(node->getPosition());
    return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]";
}

std::string switchJson(const engine::ToggleButton* button) {
    if (button == nullptr) return "null";
    return button->isOn() ? "true" : "false";
}

std::string textJson(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

/// The records screen's lines that hold a value, as it shows them: [["対局回数","1回"], ...].
std::string recordLinesJson(const HistoryLayer& records) {
    std::string lines = "[";
    if (const engine::ScrollView* list = records.getList()) {
        for (const engine::Node* child : list->getInnerContainer()->getChildren()) {
            const auto* cell = dynamic_cast<const HistoryCell*>(child);
            if (cell == nullptr || cell->getValueLabel() == nullptr) continue;
            lines += (lines.size() > 1 ? "," : "") + std::string("[") + textJson(cell->getNameLabel()->getString()) + "," +
                     textJson(cell->getValueLabel()->getString()) + "]";
        }
    }
    return lines + "]";
}

}  // namespace

namespace Web {

void installHost() {
    host::setBackend(std::make_unique<host::DesktopHost>([](const std::string& text) { copyToClipboard(text.c_str()); }));
}

}  // namespace Web

extern "C" {

EMSCRIPTEN_KEEPALIVE void mahjong_page_hidden() { engine::App::shared().enterBackground(); }

EMSCRIPTEN_KEEPALIVE void mahjong_page_shown() { engine::App::shared().enterForeground(); }

EMSCRIPTEN_KEEPALIVE void mahjong_share() { NativeManager::shareTwitter(nullptr); }

EMSCRIPTEN_KEEPALIVE void mahjong_share_copied(int copied) {
    if (copied == 0) {
        services::debugLog("the browser did not let the share text be copied");
        return;
    }
    engine::App::shared().afterDispatch([] { Desktop::showNotice(Desktop::kCopiedNotice); });
}

EMSCRIPTEN_KEEPALIVE const char* mahjong_probe() {
    static std::string json;
    engine::App& app = engine::App::shared();
    engine::Scene* scene = app.currentScene();
    engine::Node* root = scene != nullptr && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    engine::Node* top = scene != nullptr ? scene->panels().top() : nullptr;
    std::string screen = "other", panel = "null", points, hand = "[]", records = "null", notice = "null";
    int discards = -1;
    if (auto* title = dynamic_cast<Title*>(root)) {
        screen = "title";
        points = "\"start\":" + pointJson(title->startButton()) + ",\"records\":" + pointJson(title->recordsButton()) +
                 ",\"bgm\":" + pointJson(title->bgmSwitch()) + ",\"se\":" + pointJson(title->seSwitch()) +
                 ",\"bgmOn\":" + switchJson(title->bgmSwitch()) + ",\"seOn\":" + switchJson(title->seSwitch());
    } else if (auto* game = dynamic_cast<Game*>(root)) {
        screen = "match";
        if (auto* header = dynamic_cast<HeaderLayer*>(game->headerLayer)) points = "\"settings\":" + pointJson(header->settingButton());
        // A call offered on a discard waits for the human: its pass button.
        if (auto* calls = dynamic_cast<SquealLayer*>(game->squealPanel()); calls != nullptr && calls->isRunning()) {
            points += std::string(points.empty() ? "" : ",") + "\"pass\":" + pointJson(calls->button("pass"));
        }
        if (PiLayer* self = game->selfPiLayer) {
            hand = "[";
            for (const PiSprite* tile : self->piSpriteList) hand += (hand.size() > 1 ? "," : "") + pointJson(tile);
            hand += "]";
            if (self->throwPiLayer != nullptr) discards = static_cast<int>(self->throwPiLayer->throwSpriteList.size());
        }
    }
    if (scene != nullptr) {
        if (const engine::Node* shown = scene->getChildByName(Desktop::kNoticeName)) {
            for (const engine::Node* child : shown->getChildren()) {
                if (const auto* label = dynamic_cast<const engine::Label*>(child)) notice = textJson(label->getString());
            }
        }
    }
    if (auto* settings = dynamic_cast<SettingLayer*>(top)) {
        panel = "\"settings\"";
        points += std::string(points.empty() ? "" : ",") + "\"close\":" + pointJson(settings->closeButton());
    } else if (auto* history = dynamic_cast<HistoryLayer*>(top)) {
        panel = "\"records\"";
        points += std::string(points.empty() ? "" : ",") + "\"close\":" + pointJson(history->getCloseButton());
        records = recordLinesJson(*history);
    } else if (top != nullptr) {
        panel = "\"other\"";
    }
    json = "{\"screen\":\"" + screen + "\",\"panel\":" + panel + ",\"points\":{" + points + "},\"hand\":" + hand +
           ",\"discards\":" + std::to_string(discards) +
           ",\"playCount\":" + std::to_string(HistoryManager::loadHistoryData(Enums::HistoryType::PlayCount)) +
           ",\"records\":" + records + ",\"notice\":" + notice + ",\"frames\":" + std::to_string(app.frameCount()) + "}";
    return json.c_str();
}

}  // extern "C"
