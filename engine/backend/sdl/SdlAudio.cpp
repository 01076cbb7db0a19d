/*
 * Plays effects and music through SDL_mixer, or passes the calls on to a NullAudioBackend when the
 * device did not open. An effect path leads to a cached decoded chunk, the chunk to a free
 * channel, and the channel is marked with a new id; later calls find the channel again from that
 * id. Music has its own cache of open tracks and one current track. Both caches share the list of
 * files that failed, so a bad file is not tried and logged on every call.
 */
#include "backend/sdl/SdlAudio.h"
#include "audio/NullAudioBackend.h"
#include "core/Log.h"
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

namespace {
// Effects are decoded whole into memory, so their files are kept small.
constexpr long long kMaxEffectFileBytes = 8ll << 20;
// Checked apart from the file size because a small compressed file can decode to far more. For
// 16-bit stereo at 44100 Hz, 176400 bytes a second, the limit is a little over six minutes.
constexpr long long kMaxDecodedBytes = 64ll << 20;
// Music streams from its file; a handful of tracks stay open for a quick switch back.
constexpr size_t kMaxOpenTracks = 8;

int mixVolume(float v) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(v >= 0)) v = 0;
    if (v > 1) v = 1;
    return int(v * MIX_MAX_VOLUME + 0.5f);
}

long long fileSize(const std::string& path) {
    struct stat st;
    // -1 also covers directories and other non-regular files, and stays distinct from the 0 of an
    // empty file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_size;
}
} // namespace

struct SdlAudioBackend::Impl {
    // Which effect id owns each channel (0: none); a later effect on the channel overwrites it.
    std::vector<unsigned> owner;
    // Marks the channels that pauseAllEffects itself paused, so resumeAllEffects leaves alone an
    // effect that was paused on its own.
    std::vector<bool> pausedByAll;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_map<std::string, Mix_Music*> tracks;
    std::unordered_set<std::string> badFiles;
    Mix_Music* current = nullptr;
    bool musicStarted = false;

    Mix_Chunk* chunk(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        if (badFiles.count(path)) return nullptr;
        Mix_Chunk* c = nullptr;
        long long size = fileSize(path);
        if (size >= 0 && size <= kMaxEffectFileBytes) c = Mix_LoadWAV(path.c_str());
        // The decoded length is known only after loading, so an oversized chunk is freed again
        // here and then treated like a failed load.
        if (c && c->alen > kMaxDecodedBytes) {
            Mix_FreeChunk(c);
            c = nullptr;
        }
        if (!c) {
            badFiles.insert(path);
            log("audio: cannot decode %s (%s)", path.c_str(),
                size > kMaxEffectFileBytes ? "too large" : Mix_GetError());
            return nullptr;
        }
        chunks.emplace(path, c);
        return c;
    }

    Mix_Music* track(const std::string& path) {
        auto it = tracks.find(path);
        if (it != tracks.end()) return it->second;
        if (badFiles.count(path)) return nullptr;
        // With eight tracks open, a ninth path frees all of them but the current one, then adds
        // itself, leaving two. The current track is spared because it may be playing while another
        // is preloaded.
        if (tracks.size() >= kMaxOpenTracks) {
            for (auto t = tracks.begin(); t != tracks.end();) {
                if (t->second == current) {
                    ++t;
                    continue;
                }
                Mix_FreeMusic(t->second);
                t = tracks.erase(t);
            }
        }
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        if (!m) {
            badFiles.insert(path);
            log("audio: cannot decode %s (%s)", path.c_str(), Mix_GetError());
            return nullptr;
        }
        tracks.emplace(path, m);
        return m;
    }
};

SdlAudioBackend::SdlAudioBackend(int channels) : impl_(new Impl()) {
    // Mix_AllocateChannels would free all channels on 0 and only report the count on a negative
    // number.
    if (channels < 1) channels = 1;
    const char* why = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            why = Mix_GetError();
            // Undoes the steps that did succeed, because the destructor does nothing when open_ is
            // false.
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    // Said once while the device stays missing, not on every bring-up after a shutdown.
    static bool told = false;
    if (why) {
        if (!told) log("audio: no sound device (%s); playing silently", why);
        told = true;
        silent_ = std::make_unique<NullAudioBackend>();
        return;
    }
    told = false;
    open_ = true;
    // The mixer returns how many channels it really has, and both per-channel vectors take that
    // size so a channel number can index them.
    channels = Mix_AllocateChannels(channels);
    impl_->owner.assign(size_t(channels), 0);
    impl_->pausedByAll.assign(size_t(channels), false);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    // Playback stops first, so the mixer no longer reads the chunks and tracks when they are
    // freed; the device closes after that.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& kv : impl_->chunks)
        Mix_FreeChunk(kv.second);
    for (auto& kv : impl_->tracks)
        Mix_FreeMusic(kv.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::channelOf(unsigned id) const {
    // 0 marks a channel without an owner, so looking it up would match a free channel.
    if (!id) return -1;
    // A finished effect leaves its id in owner until the channel is reused, hence the Mix_Playing
    // test. That test is also true for a paused channel, so paused effects are still found.
    for (size_t ch = 0; ch < impl_->owner.size(); ++ch)
        if (impl_->owner[ch] == id) return Mix_Playing(int(ch)) ? int(ch) : -1;
    return -1;
}

bool SdlAudioBackend::preloadEffect(const std::string& path) {
    if (!open_) return silent_->preloadEffect(path);
    return impl_->chunk(path) != nullptr;
}

unsigned SdlAudioBackend::playEffect(const std::string& path, bool loop) {
    if (!open_) return silent_->playEffect(path, loop);
    Mix_Chunk* c = impl_->chunk(path);
    if (!c) return 0;
    // Takes the first free channel. The last argument counts extra repeats: 0 plays once, -1 loops
    // without end.
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || size_t(ch) >= impl_->owner.size()) return 0; // every channel busy
    unsigned id = newEffectId();
    impl_->owner[size_t(ch)] = id;
    // The last effect here may have been halted while paused, leaving its mark behind; it must not
    // pass to the new one.
    impl_->pausedByAll[size_t(ch)] = false;
    return id;
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    if (!open_) return silent_->pauseEffect(id);
    int ch = channelOf(id);
    if (ch < 0) return;
    Mix_Pause(ch);
    // An explicit pause takes over from pauseAllEffects: after pause all, pauseEffect and resume
    // all, this effect stays paused.
    impl_->pausedByAll[size_t(ch)] = false;
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    if (!open_) return silent_->resumeEffect(id);
    int ch = channelOf(id);
    if (ch < 0) return;
    Mix_Resume(ch);
    impl_->pausedByAll[size_t(ch)] = false;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (!open_) return silent_->stopEffect(id);
    int ch = channelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    impl_->owner[size_t(ch)] = 0;
    impl_->pausedByAll[size_t(ch)] = false;
}

EffectState SdlAudioBackend::effectState(unsigned id) {
    if (!open_) return silent_->effectState(id);
    int ch = channelOf(id);
    if (ch < 0) return EffectState::Stopped;
    return Mix_Paused(ch) ? EffectState::Paused : EffectState::Playing;
}

void SdlAudioBackend::pauseAllEffects() {
    if (!open_) return silent_->pauseAllEffects();
    for (size_t ch = 0; ch < impl_->owner.size(); ++ch) {
        int c = int(ch);
        // Channels already paused are skipped and get no mark, so calling this twice changes
        // nothing.
        if (impl_->owner[ch] && Mix_Playing(c) && !Mix_Paused(c)) {
            Mix_Pause(c);
            impl_->pausedByAll[ch] = true;
        }
    }
}

void SdlAudioBackend::resumeAllEffects() {
    if (!open_) return silent_->resumeAllEffects();
    for (size_t ch = 0; ch < impl_->owner.size(); ++ch) {
        if (!impl_->pausedByAll[ch]) continue;
        impl_->pausedByAll[ch] = false;
        // The effect may have been halted since, for example by unloadEffect, which leaves the
        // mark set.
        if (Mix_Playing(int(ch))) Mix_Resume(int(ch));
    }
}

void SdlAudioBackend::stopAllEffects() {
    if (!open_) return silent_->stopAllEffects();
    Mix_HaltChannel(-1);
    impl_->owner.assign(impl_->owner.size(), 0);
    impl_->pausedByAll.assign(impl_->pausedByAll.size(), false);
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    if (!open_) return silent_->unloadEffect(path);
    // Forgets an earlier failure even when no chunk is cached, so a file that has since changed
    // can be tried again.
    impl_->badFiles.erase(path);
    auto it = impl_->chunks.find(path);
    if (it == impl_->chunks.end()) return;
    // Halts the channels still playing it.
    Mix_FreeChunk(it->second);
    impl_->chunks.erase(it);
}

void SdlAudioBackend::setEffectsVolume(float v) {
    if (!open_) return silent_->setEffectsVolume(v);
    Mix_Volume(-1, mixVolume(v));
}

bool SdlAudioBackend::preloadMusic(const std::string& path) {
    if (!open_) return silent_->preloadMusic(path);
    return impl_->track(path) != nullptr;
}

bool SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!open_) return silent_->playMusic(path, loop);
    Mix_HaltMusic();
    impl_->musicStarted = false;
    // current still names the previous track during this call, so that track survives if the cache
    // is emptied, and switching back to it is quick.
    Mix_Music* m = impl_->track(path);
    impl_->current = m;
    // Music counts plays, not repeats, so 1 here means once where an effect needs 0.
    if (!m || Mix_PlayMusic(m, loop ? -1 : 1) != 0) return false;
    impl_->musicStarted = true;
    return true;
}

void SdlAudioBackend::pauseMusic() {
    if (!open_) return silent_->pauseMusic();
    if (impl_->musicStarted) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (!open_) return silent_->resumeMusic();
    if (impl_->musicStarted) Mix_ResumeMusic();
}

void SdlAudioBackend::stopMusic() {
    if (!open_) return silent_->stopMusic();
    Mix_HaltMusic();
    impl_->musicStarted = false;
}

bool SdlAudioBackend::isMusicPlaying() {
    if (!open_) return silent_->isMusicPlaying();
    // Mix_PlayingMusic stays true while music is paused, so the pause is asked for separately.
    return impl_->musicStarted && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float v) {
    if (!open_) return silent_->setMusicVolume(v);
    Mix_VolumeMusic(mixVolume(v));
}

} // namespace eng
