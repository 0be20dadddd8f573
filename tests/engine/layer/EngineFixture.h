#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace engine_testing {

/// A headless app (the software renderer on an offscreen surface) with a fresh
/// running scene, and a folder for pictures made in the test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::DisplayDef def;
        def.headless = true;
        def.width = outputWidth();
        def.height = outputHeight();
        auto& app = engine::App::shared();
        app.setDesignResolution({640, 1136}, engine::FitPolicy::ShowAll);
        ASSERT_TRUE(app.init(def));
        scene = engine::Scene::create();
        app.runFirstScene(scene);
    }
    void TearDown() override {
        engine::App::shared().shutdown();
        engine::TextureStore::shared().clear();
        engine::SpriteSheets::shared().clear();
    }
    virtual int outputWidth() const { return 320; }
    virtual int outputHeight() const { return 568; }

    engine::App& app() { return engine::App::shared(); }
    void frame(float dt = 1.0f / 60.0f) { app().step(dt); }

    /// Writes a w × h PNG of one colour and returns its full path.
    std::string makePicture(const std::string& name, int w, int h, SDL_Color c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        const std::filesystem::path path = dir.path() / name;
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path.string();
    }

    testing_support::TempDir dir;
    engine::Scene* scene = nullptr;
};

}  // namespace engine_testing
