#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Panels.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/layer/EngineFixture.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "screens/HistoryManager.h"
#include "shell/StartUp.h"
#include "services/Random.h"
#include "services/SettingsStore.h"
#include "sound/SoundManager.h"
#include "table_state/GameManager.h"

namespace screens_testing {

/// Counts the effects the screens play.
struct EffectRecorder final : SoundPlayer {
    std::vector<std::string>* played;
    explicit EffectRecorder(std::vector<std::string>* p) : played(p) {}
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string& file) override { played->push_back(file); }
    void playBackgroundMusic(const std::string&) override {}
    void stopBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
};

/// The offscreen app at the design size, the game's resources, a play-record store of
/// the test's own, a sound recorder, and a table state in a known start (East 1, the
/// human dealing, no sticks, 25000 each).
class ScreensTest : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartUp::applyResourceSettings();
        store = std::make_unique<services::SettingsStore>(dir.path() / "records.db");
        HistoryManager::setStore(store.get());
        SoundManager::getInstance()->setPlayer(std::make_unique<EffectRecorder>(&effects));
        GameManager* table = GameManager::getInstance();
        table->setSeEnable(true);
        services::setRandomSource(std::make_unique<services::SeededRandom>(20261223));
        table->initializeStackPi();
        table->initializePointStick();
        table->initializeStage();
        table->setLead(Enums::Self);
        table->rinshanCount = 0;
        table->squealEnable = true;
    }
    void TearDown() override {
        SoundManager::getInstance()->setPlayer(nullptr);
        HistoryManager::setStore(nullptr);
        store.reset();
        services::setRandomSource(nullptr);
        EngineTest::TearDown();
    }
    int outputWidth() const override { return 640; }
    int outputHeight() const override { return 1136; }

    /// Pushes a screen onto the scene's panel stack (it dims itself) and lets it arrive.
    template <class T>
    T* show(T* panel, engine::Veil veil = engine::Veil::Clear) {
        scene->panels().push(panel, 10, veil);
        frame();
        return panel;
    }
    /// Steps the clock by seconds, one frame at a time.
    void wait(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) frame();
    }
    /// The centre of a node on screen.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->nodeToWorld({s.width / 2, s.height / 2});
    }
    /// The node's box in scene coordinates.
    static engine::Rect worldBox(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        const engine::Vec2 a = node->nodeToWorld({0, 0});
        const engine::Vec2 b = node->nodeToWorld({s.width, s.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    /// Every label text under node, in drawing order.
    static std::vector<std::string> texts(engine::Node* node) {
        std::vector<engine::Node*> nodes;
        node->collectInDrawOrder(nodes);
        std::vector<std::string> out;
        for (engine::Node* n : nodes) {
            if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l->getString());
        }
        return out;
    }
    /// The first label under node with that text; null when none.
    static engine::Label* findLabel(engine::Node* node, const std::string& text) {
        std::vector<engine::Node*> nodes;
        node->collectInDrawOrder(nodes);
        for (engine::Node* n : nodes) {
            if (auto* l = dynamic_cast<engine::Label*>(n); l != nullptr && l->getString() == text) return l;
        }
        return nullptr;
    }
    /// True when the sprite shows that picture.
    static bool shows(const engine::Sprite* sprite, const std::string& picture) {
        if (sprite == nullptr) return false;
        const engine::SpriteFrame expected = engine::frameForPicture(picture);
        return expected.texture && sprite->getFrame().texture == expected.texture &&
               sprite->getFrame().rect == expected.rect;
    }
    /// The sprites under node showing that picture.
    static std::vector<engine::Sprite*> spritesShowing(engine::Node* node, const std::string& picture) {
        std::vector<engine::Node*> nodes;
        node->collectInDrawOrder(nodes);
        std::vector<engine::Sprite*> out;
        for (engine::Node* n : nodes) {
            if (auto* s = dynamic_cast<engine::Sprite*>(n); s != nullptr && shows(s, picture)) out.push_back(s);
        }
        return out;
    }
    int played(const std::string& file) const {
        return static_cast<int>(std::count(effects.begin(), effects.end(), file));
    }
    /// Where the screenshots go: $MAHJONG_SHOT_DIR, else a folder in the build tree.
    static std::filesystem::path shotDir();

    std::unique_ptr<services::SettingsStore> store;
    std::vector<std::string> effects;
};

}  // namespace screens_testing
