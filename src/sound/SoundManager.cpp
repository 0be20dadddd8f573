#include "sound/SoundManager.h"

#include "engine/Audio.h"
#include "table_state/GameManager.h"

namespace {

constexpr const char* kEffectFiles[] = {"throw.mp3", "squeal.mp3", "score.mp3", "btn_tap.mp3", "cancel.mp3"};
constexpr int kEffectCount = sizeof(kEffectFiles) / sizeof(kEffectFiles[0]);

// The engine's audio: a machine without a sound device plays nothing, silently.
class EngineSoundPlayer final : public SoundPlayer {
public:
    void preloadEffect(const std::string& file) override { engine::Audio::shared().preloadEffect(file); }
    void playEffect(const std::string& file) override { engine::Audio::shared().playEffect(file); }
    void playBackgroundMusic(const std::string& file) override {
        engine::Audio::shared().playBackgroundMusic(file, true);
    }
    void stopBackgroundMusic() override { engine::Audio::shared().stopBackgroundMusic(); }
    bool isBackgroundMusicPlaying() const override { return engine::Audio::shared().isBackgroundMusicPlaying(); }
};

}  // namespace

SoundManager::SoundManager() : player_(std::make_unique<EngineSoundPlayer>()) {}

SoundManager* SoundManager::getInstance() {
    static SoundManager instance;
    instance.preloadEffects();
    return &instance;
}

void SoundManager::preloadEffects() {
    for (const char* file : kEffectFiles) player_->preloadEffect(file);
}

std::unique_ptr<SoundPlayer> SoundManager::setPlayer(std::unique_ptr<SoundPlayer> player) {
    std::unique_ptr<SoundPlayer> previous = std::move(player_);
    player_ = player ? std::move(player) : std::make_unique<EngineSoundPlayer>();
    return previous;
}

std::string SoundManager::getEffectFile(Enums::SoundEffectType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < kEffectCount ? kEffectFiles[index] : "";
}

void SoundManager::startBgm() {
    if (!GameManager::getInstance()->getBgmEnable() || player_->isBackgroundMusicPlaying()) return;
    player_->playBackgroundMusic(kBgmFile);
}

void SoundManager::stopBgm() { player_->stopBackgroundMusic(); }

void SoundManager::startSe(Enums::SoundEffectType type) {
    const std::string file = getEffectFile(type);
    if (file.empty() || !GameManager::getInstance()->getSeEnable()) return;
    player_->playEffect(file);
}
