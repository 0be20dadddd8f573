#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

/// Background music and sound effects, by resource name. The device is opened on first
/// use; without an audio device (or with SDL_AUDIODRIVER=dummy) everything still works
/// and plays nothing. A missing, broken or too large file plays nothing and is said
/// once; it is not tried again until the resources change.
class Audio {
public:
    static Audio& shared();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Loads an effect now so its first play does not stall. False when it cannot.
    bool preloadEffect(const std::string& name);
    bool preloadBackgroundMusic(const std::string& name);
    /// Plays an effect once over whatever is playing. False when nothing plays.
    bool playEffect(const std::string& name);
    /// Starts music (looped by default), replacing any music playing.
    bool playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    /// True while music plays (a paused piece counts as playing).
    bool isBackgroundMusicPlaying() const;
    /// Holds the music / every effect where it is, and lets it go on from there.
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void pauseAllEffects();
    void resumeAllEffects();
    /// Music and effects together (the application going to the background and back).
    void pause();
    void resume();
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    bool areEffectsPaused() const { return effectsPaused_; }
    /// True when a device is open and sound can be heard.
    bool hasDevice();

private:
    Audio() = default;
    bool open();
    Mix_Chunk* effect(const std::string& name);
    Mix_Music* music(const std::string& name);
    bool knownToFail(const std::string& name);
    void fail(const std::string& name, const std::string& why);

    bool tried_ = false;
    bool open_ = false;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    std::map<std::string, Mix_Chunk*> effects_;
    std::map<std::string, Mix_Music*> music_;
    std::set<std::string> failed_;  ///< names that could not be loaded
    std::uint64_t failedAt_ = 0;    ///< the resources' revision they failed at
};

}  // namespace engine
