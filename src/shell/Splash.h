#pragma once

#include <string>

#include "engine/Node.h"

/// The first scene: the loading picture while the advertising step completes and the
/// advertising configuration is copied into the settings store; then, on the first
/// frame past 1.0 s, a 0.2 s cross-fade to the title, requested once.
class Splash : public engine::Layer {
public:
    /// A new scene holding one Splash.
    static engine::Scene* createScene();
    static Splash* create();
    Splash() = default;
    bool init();

    /// Reads the advertising configuration file of that name into the settings store.
    void loadJson(const std::string& name);
    /// Reads and stores the file's rates; a missing or malformed file stores what it can
    /// and never holds the splash.
    void parseJson(const std::string& name);
    /// Each frame: counts dt; once the advertising step is done, the file read and more
    /// than 1.0 s gone by, it asks for the title (once).
    void nextSceneCheck(float dt);

    static constexpr float kMinimumSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.2f;

    float elapsed = 0;
    bool isAdReady = false;
    bool isLoaded = false;
};
