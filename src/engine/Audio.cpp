#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/Texture.h"
#include "services/Files.h"
#include "services/Log.h"

namespace engine {

Audio& Audio::shared() {
    static Audio audio;
    return audio;
}

Audio::~Audio() {
    // When open_ is false both maps are empty and open() has undone any setup of its own, so
    // nothing is left to free.
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
    for (auto& [name, m] : music_) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::open() {
    // A failed attempt is final: later calls return false without trying the device again.
    if (tried_) return open_;
    tried_ = true;
    // No device is a normal case (a server, a muted machine): the game simply plays
    // nothing, without a word.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // At most 16 effects sound at once; a 17th finds no free channel and playEffect() returns
    // false. Paused effects keep their channels.
    Mix_AllocateChannels(16);
    open_ = true;
    return true;
}

bool Audio::hasDevice() { return open(); }

bool Audio::knownToFail(const std::string& name) {
    const std::uint64_t revision = services::Files::shared().revision();
    if (revision != failedAt_) {
        failed_.clear();  // the resources changed: each is tried again
        failedAt_ = revision;
    }
    return failed_.count(name) != 0;
}

void Audio::fail(const std::string& name, const std::string& why) {
    // Remembered, so a broken file is not read again at every use, and said once.
    if (failed_.insert(name).second) services::debugLog("sound \"%s\" plays nothing: %s", name.c_str(), why.c_str());
}

Mix_Chunk* Audio::effect(const std::string& name) {
    if (!open()) return nullptr;
    if (auto it = effects_.find(name); it != effects_.end()) return it->second;
    if (knownToFail(name)) return nullptr;
    const auto path = cachedPathFor(name);
    if (!path) {
        fail(name, "not found");
        return nullptr;
    }
    if (const std::string refused = services::sizeRefusal(*path, services::limits::kSoundEffect); !refused.empty()) {
        fail(name, refused);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path->c_str());
    if (chunk == nullptr) {
        fail(name, path->string() + " cannot be decoded: " + Mix_GetError());
        return nullptr;
    }
    effects_[name] = chunk;
    return chunk;
}

Mix_Music* Audio::music(const std::string& name) {
    if (!open()) return nullptr;
    if (auto it = music_.find(name); it != music_.end()) return it->second;
    if (knownToFail(name)) return nullptr;
    const auto path = cachedPathFor(name);
    if (!path) {
        fail(name, "not found");
        return nullptr;
    }
    if (const std::string refused = services::sizeRefusal(*path, services::limits::kMusic); !refused.empty()) {
        fail(name, refused);
        return nullptr;
    }
    Mix_Music* m = Mix_LoadMUS(path->c_str());
    if (m == nullptr) {
        fail(name, path->string() + " cannot be decoded: " + Mix_GetError());
        return nullptr;
    }
    music_[name] = m;
    return m;
}

bool Audio::preloadEffect(const std::string& name) { return effect(name) != nullptr; }
bool Audio::preloadBackgroundMusic(const std::string& name) { return music(name) != nullptr; }

bool Audio::playEffect(const std::string& name) {
    Mix_Chunk* chunk = effect(name);
    if (chunk == nullptr) return false;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0 && effectsPaused_) Mix_Pause(channel);  // heard when effects resume
    return channel >= 0;
}

bool Audio::playBackgroundMusic(const std::string& name, bool loop) {
    Mix_Music* m = music(name);
    if (m == nullptr) return false;
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) return false;
    if (musicPaused_) Mix_PauseMusic();  // starts when the music resumes
    return true;
}

void Audio::stopBackgroundMusic() {
    // Tests open_ rather than calling open(), so a stop does not open the device.
    if (open_) Mix_HaltMusic();
}

bool Audio::isBackgroundMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

void Audio::pauseBackgroundMusic() {
    musicPaused_ = true;
    if (open_) Mix_PauseMusic();
}

void Audio::resumeBackgroundMusic() {
    musicPaused_ = false;
    if (open_) Mix_ResumeMusic();
}

void Audio::pauseAllEffects() {
    effectsPaused_ = true;
    if (open_) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    effectsPaused_ = false;
    if (open_) Mix_Resume(-1);
}

void Audio::pause() {
    pauseBackgroundMusic();
    pauseAllEffects();
}

void Audio::resume() {
    resumeBackgroundMusic();
    resumeAllEffects();
}

}  // namespace engine
