#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "sound/SoundManager.h"
#include "table_state/GameManager.h"

namespace {

// Records what the sound manager asks of the audio player.
struct Recorder final : SoundPlayer {
    std::vector<std::string>* log;
    bool* playing;
    Recorder(std::vector<std::string>* l, bool* p) : log(l), playing(p) {}
    void preloadEffect(const std::string& file) override { log->push_back("preload " + file); }
    void playEffect(const std::string& file) override { log->push_back("play " + file); }
    void playBackgroundMusic(const std::string& file) override {
        log->push_back("music " + file);
        *playing = true;
    }
    void stopBackgroundMusic() override {
        log->push_back("stop");
        *playing = false;
    }
    bool isBackgroundMusicPlaying() const override { return *playing; }
};

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        SoundManager::getInstance()->setPlayer(std::make_unique<Recorder>(&log, &playing));
        GameManager::getInstance()->setBgmEnable(true);
        GameManager::getInstance()->setSeEnable(true);
        log.clear();
    }
    void TearDown() override { SoundManager::getInstance()->setPlayer(nullptr); }
    std::vector<std::string> log;
    bool playing = false;
};

using Log = std::vector<std::string>;

TEST_F(Sound, EveryLookUpPreloadsTheFiveEffects) {
    SoundManager::getInstance();
    EXPECT_EQ(log, (Log{"preload throw.mp3", "preload squeal.mp3", "preload score.mp3", "preload btn_tap.mp3",
                        "preload cancel.mp3"}));
    log.clear();
    SoundManager::getInstance();
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(Sound, MusicStartsOnlyWhenSwitchedOnAndNeverRestartsWhilePlaying) {
    SoundManager* sound = SoundManager::getInstance();
    log.clear();
    GameManager::getInstance()->setBgmEnable(false);
    sound->startBgm();
    EXPECT_TRUE(log.empty());
    GameManager::getInstance()->setBgmEnable(true);
    sound->startBgm();
    sound->startBgm();  // the match opens while the title's music plays
    EXPECT_EQ(log, (Log{"music bgm_main.mp3"}));
    sound->stopBgm();
    sound->startBgm();
    EXPECT_EQ(log, (Log{"music bgm_main.mp3", "stop", "music bgm_main.mp3"}));
}

TEST_F(Sound, EffectsPlayUnderTheirSwitchAndOnlyForTheFiveKnownValues) {
    SoundManager* sound = SoundManager::getInstance();
    log.clear();
    sound->startSe(Enums::SoundEffectType::Throw);
    sound->startSe(Enums::SoundEffectType::Cancel);
    sound->startSe(static_cast<Enums::SoundEffectType>(5));
    sound->startSe(static_cast<Enums::SoundEffectType>(-1));
    GameManager::getInstance()->setSeEnable(false);
    sound->startSe(Enums::SoundEffectType::Throw);
    EXPECT_EQ(log, (Log{"play throw.mp3", "play cancel.mp3"}));
    EXPECT_TRUE(GameManager::getInstance()->getBgmEnable()) << "the music switch is apart";
}

TEST(SoundOnTheEngine, TheRealPlayerRunsOnASilentDeviceWithoutComplaint) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameManager::getInstance()->setBgmEnable(true);
    GameManager::getInstance()->setSeEnable(true);
    SoundManager* sound = SoundManager::getInstance();
    sound->startSe(Enums::SoundEffectType::BtnTap);
    sound->startBgm();
    EXPECT_EQ(engine::Audio::shared().isBackgroundMusicPlaying(), engine::Audio::shared().hasDevice());
    sound->stopBgm();
    EXPECT_FALSE(engine::Audio::shared().isBackgroundMusicPlaying());
}

}  // namespace
