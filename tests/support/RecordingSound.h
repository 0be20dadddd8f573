#pragma once

#include <string>
#include <vector>

#include "sound/SoundManager.h"

namespace testing_support {

/// An audio player that records what is played: "play btn_tap.mp3", "music bgm_main.mp3",
/// "stop music" (preloads are left out).
class RecordingSound final : public SoundPlayer {
public:
    explicit RecordingSound(std::vector<std::string>* log) : log_(log) {}
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string& file) override { log_->push_back("play " + file); }
    void playBackgroundMusic(const std::string& file) override {
        log_->push_back("music " + file);
        playing_ = true;
    }
    void stopBackgroundMusic() override {
        log_->push_back("stop music");
        playing_ = false;
    }
    bool isBackgroundMusicPlaying() const override { return playing_; }

private:
    std::vector<std::string>* log_;
    bool playing_ = false;
};

}  // namespace testing_support
