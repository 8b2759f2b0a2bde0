#pragma once
// The game's sound effects, synthesised at start-up, and the one effect player.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/platform/Media.h"

struct Mix_Chunk;

namespace spades {

inline constexpr int kSynthRate = 44100;

// Mono 16-bit samples of clip id (SoundClip ids 0..7); empty for an unknown id.
// Deterministic: the same clip every run.
std::vector<int16_t> SynthesizeClip(int clip, int sampleRate = kSynthRate);

// Plays the clips through SDL_mixer: effects on one channel, card sounds on another, so
// a new clip cuts only the old one of its own voice.
// Without an audio device (headless, or none opens) it plays nothing.
class SdlSoundPlayer final : public SoundPlayer {
public:
    // Plays nothing until OpenDevice succeeds (headless runs never call it).
    SdlSoundPlayer();
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    // Opens the audio output; false (logged) when there is none.
    bool OpenDevice();
    void Play(int clip) override;
    void PlayCard(int clip) override;
    bool HasDevice() const { return open_; }
    // Pauses and resumes output (the window minimised and restored).
    void SetPaused(bool paused);

private:
    // The clip's chunk, made on first use; null when it cannot be.
    Mix_Chunk* Chunk(int clip);
    void PlayOn(int channel, int clip);

    bool open_ = false;
    std::vector<Mix_Chunk*> chunks_;
};

}  // namespace spades
