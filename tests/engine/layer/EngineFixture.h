#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace engine_testing {

/// A headless director (the software renderer on an offscreen surface) with a fresh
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
        auto& director = engine::Director::shared();
        director.setDesignResolution({640, 1136}, engine::FitPolicy::ShowAll);
        ASSERT_TRUE(director.init(def));
        scene = engine::Scene::create();
        director.runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::shared().shutdown();
        engine::TextureCache::shared().clear();
        engine::SpriteFrameCache::shared().clear();
    }
    virtual int outputWidth() const { return 320; }
    virtual int outputHeight() const { return 568; }

    engine::Director& director() { return engine::Director::shared(); }
    void frame(float dt = 1.0f / 60.0f) { director().step(dt); }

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
