#pragma once

#include <memory>
#include <string>

#include "records/Enums.h"

/// What the sound manager needs of an audio player. The game plays through the engine's
/// audio; tests put in a recorder.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    /// Loads an effect now (a file already loaded is not loaded again).
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void playEffect(const std::string& file) = 0;
    /// Starts looped music, replacing any music playing.
    virtual void playBackgroundMusic(const std::string& file) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
};

/// The game's background music and its five sound effects, under the two sound
/// switches the player sets (stored by GameManager as "bgm_enable" and "se_enable").
/// A singleton, main thread only.
class SoundManager {
public:
    /// The single instance. Every call also preloads the five effect files, so each is
    /// ready before its first use.
    static SoundManager* getInstance();

    /// Plays "bgm_main.mp3" in a loop when music is switched on and none is playing;
    /// music already playing runs on unbroken (from the title into a match).
    void startBgm();
    /// Stops the music (its data stays loaded).
    void stopBgm();
    /// Plays one effect, once, when effects are switched on; values outside 0..4 play
    /// nothing.
    void startSe(Enums::SoundEffectType type);

    /// The file of an effect ("throw.mp3" ...); empty for a value outside 0..4.
    static std::string getEffectFile(Enums::SoundEffectType type);
    static constexpr const char* kBgmFile = "bgm_main.mp3";

    /// Replaces the audio player and returns the previous one; null puts the engine's
    /// audio back. For tests.
    std::unique_ptr<SoundPlayer> setPlayer(std::unique_ptr<SoundPlayer> player);

private:
    SoundManager();
    void preloadEffects();
    std::unique_ptr<SoundPlayer> player_;
};
