/*
 * Builds short sound clips from sine waves and filtered noise, and plays them through SDL_mixer.
 * SynthesizeClip layers a clip in a float Buffer: the helpers add their samples on top of what is
 * there, and Finish scales the sum and turns it into 16-bit samples. On a clip's first play,
 * SdlSoundPlayer wraps those samples in an in-memory WAV, has the mixer convert it and keeps the
 * resulting chunk until destruction. OpenDevice has to succeed before a play request has any
 * effect.
 */
#include "app/render/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "core/Random.h"

namespace spades {

namespace {
constexpr double kTau = 6.283185307179586;

// Mixing buffer in floats; written to 16 bits at the end.
struct Buffer {
    int rate;
    std::vector<float> s;
    // The extra sample keeps the buffer from being empty even for zero seconds: 0.05 s at 44100 Hz
    // gives 2205 + 1 samples.
    Buffer(int sampleRate, double seconds) : rate(sampleRate), s(size_t(seconds * sampleRate) + 1, 0.0f) {}
    // Times before zero map to the first sample, but the result may lie past the end, so callers
    // limit it to the buffer size before writing.
    size_t At(double t) const { return size_t(std::max(0.0, t) * rate); }
};

// Rises in a straight line to 1 during attack, then falls exponentially; decay is the time in
// seconds to drop to about 37%. With attack 0.002 and decay 0.03 the value at t = 0.032 is 0.37. A
// zero attack skips the rise, so nothing is divided by zero.
double Env(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// ratio multiplies the tone's base frequency, amp is relative to the other partials, and decay is
// in seconds as Env takes it.
struct Partial {
    double ratio, amp, decay;
};

// A struck tone: partials, each fading on its own.
void Strike(Buffer& b, double start, double freq, double gain, const std::vector<Partial>& partials,
            double attack = 0.002, double length = 1.0) {
    // A tone that runs past the buffer is cut at its end, and one that starts beyond it adds
    // nothing, because from is then not below to.
    const size_t from = b.At(start), to = std::min(b.s.size(), b.At(start + length));
    for (size_t i = from; i < to; ++i) {
        const double t = double(i - from) / b.rate;
        double v = 0;
        for (const Partial& p : partials) v += p.amp * std::sin(kTau * freq * p.ratio * t) * Env(t, attack, p.decay);
        b.s[i] += float(v * gain);
    }
}

// A sustained, brassy note: harmonics falling off, a little vibrato, soft attack.
void Horn(Buffer& b, double start, double length, double freq, double gain, double release) {
    // The tail runs four release times past the held note, where the exponential is down to about
    // 2%.
    const size_t from = b.At(start), to = std::min(b.s.size(), b.At(start + length + release * 4));
    double phase = 0;
    for (size_t i = from; i < to; ++i) {
        const double t = double(i - from) / b.rate;
        // The vibrato moves the pitch by at most 0.4%, 5.2 times a second, and reaches full depth
        // after a third of a second, so very short notes stay nearly steady.
        const double f = freq * (1 + 0.004 * std::sin(kTau * 5.2 * t) * std::min(1.0, t * 3));
        // Phase is summed sample by sample because the frequency changes; computing sin(kTau * f *
        // t) with a moving f would bend the pitch far more than intended.
        phase += kTau * f / b.rate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(phase * h) / std::pow(h, 1.5);
        double env = std::min(1.0, t / 0.025);
        if (t > length)
            env *= std::exp(-(t - length) / release);
        else
            env *= 1 - 0.25 * (t / std::max(length, 1e-3));
        b.s[i] += float(v * env * gain);
    }
}

// Band-passed noise with a moving centre frequency (state-variable filter).
void Swish(Buffer& b, Random& rng, double start, double length, double f0, double f1, double gain, double attack,
           double q = 0.7) {
    const size_t from = b.At(start), to = std::min(b.s.size(), b.At(start + length));
    double low = 0, band = 0;
    for (size_t i = from; i < to; ++i) {
        const double t = double(i - from) / b.rate;
        const double u = t / length;
        const double fc = f0 + (f1 - f0) * u;
        // Tuning coefficient of the filter: a centre of 1600 Hz at 44100 Hz gives about 0.23. It
        // is worked out anew per sample because the centre slides from f0 to f1.
        const double f = 2 * std::sin(3.141592653589793 * fc / b.rate);
        const double in = rng.Value01() * 2 - 1;
        // low and band carry the filter's state between samples, and these steps depend on their
        // order: high uses the new low, and band then uses the new high.
        low += f * band;
        const double high = in - low - q * band;
        band += f * high;
        // The squared fall brings the noise to zero as u nears 1, so it ends without a step.
        const double env = (t < attack ? t / attack : 1.0) * std::pow(1 - u, 2.0);
        b.s[i] += float(band * env * gain);
    }
}

// Low-passed noise that dies quickly: the tap of a card or a button.
void Tap(Buffer& b, Random& rng, double start, double decay, double cutoff, double gain) {
    // After eight decay times the envelope is below a thousandth of its peak, so stopping there is
    // not heard.
    const size_t from = b.At(start), to = std::min(b.s.size(), b.At(start + decay * 8));
    // One-pole smoothing factor: a cutoff of 5000 Hz at 44100 Hz gives about 0.51, so lp moves
    // roughly half way to the new noise value per sample. A lower cutoff gives a smaller step and
    // a duller tap.
    const double k = 1 - std::exp(-kTau * cutoff / b.rate);
    double lp = 0;
    for (size_t i = from; i < to; ++i) {
        const double t = double(i - from) / b.rate;
        lp += k * ((rng.Value01() * 2 - 1) - lp);
        b.s[i] += float(lp * Env(t, 0.0005, decay) * gain);
    }
}

// A falling sine: the body of a card landing.
void Thump(Buffer& b, double start, double f0, double f1, double decay, double gain) {
    const size_t from = b.At(start), to = std::min(b.s.size(), b.At(start + decay * 8));
    double phase = 0;
    for (size_t i = from; i < to; ++i) {
        const double t = double(i - from) / b.rate;
        // The pitch slides from f0 towards f1 at the same pace as the loudness fades: from 210 to
        // 120 Hz with decay 0.03, it is near 153 Hz after 0.03 s. The changing frequency is why
        // phase is accumulated.
        phase += kTau * (f1 + (f0 - f1) * std::exp(-t / decay)) / b.rate;
        b.s[i] += float(std::sin(phase) * Env(t, 0.001, decay) * gain);
    }
}

std::vector<int16_t> Finish(Buffer& b, float peak) {
    // Short fades at both ends so nothing clicks, then scale to the clip's loudness.
    const size_t fadeIn = size_t(b.rate * 0.0015), fadeOut = size_t(b.rate * 0.012);
    const size_t n = b.s.size();
    // At 44100 Hz the fades cover 66 and 529 samples, and the first and last sample become exactly
    // zero. The limit to n keeps clips shorter than a fade within bounds.
    for (size_t i = 0; i < std::min(fadeIn, n); ++i) b.s[i] *= float(i) / float(fadeIn);
    for (size_t i = 0; i < std::min(fadeOut, n); ++i) b.s[n - 1 - i] *= float(i) / float(fadeOut);
    float top = 0;
    for (float v : b.s) top = std::max(top, std::fabs(v));
    // The loudest sample ends up at peak, so gains within a clip matter only relative to each
    // other. A silent buffer gets scale 0 instead of a division by zero.
    const float scale = top > 0 ? peak / top : 0;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::lround(std::clamp(b.s[i] * scale, -1.0f, 1.0f) * 32767.0f));
    return out;
}

// These tables are built during static initialisation, so SynthesizeClip must not be called from
// another file's static initialiser, where they may still be empty.
const std::vector<Partial> kBell = {{1, 1, 0.45}, {2.0, 0.35, 0.22}, {3.0, 0.12, 0.12}, {4.2, 0.06, 0.06}};
const std::vector<Partial> kClink = {{1, 1, 0.07}, {1.51, 0.6, 0.05}, {2.33, 0.4, 0.035}, {3.11, 0.25, 0.025}};
const std::vector<Partial> kSparkle = {{1, 1, 0.3}, {2, 0.22, 0.12}, {3, 0.06, 0.06}};
}  // namespace

std::vector<int16_t> SynthesizeClip(int clip, int rate) {
    // Seeding from the clip id gives each clip its own generator, so its noise does not depend on
    // which clips were made before it.
    Random rng(0xC0FFEEu + uint64_t(clip));
    switch (clip) {
        case SoundClip::kClick: {
            Buffer b(rate, 0.05);
            Strike(b, 0, 1450, 0.8, {{1, 1, 0.007}, {2.02, 0.3, 0.004}}, 0.0008, 0.05);
            Tap(b, rng, 0, 0.002, 5000, 0.5);
            return Finish(b, 0.45f);
        }
        case SoundClip::kUserTurn: {
            Buffer b(rate, 0.8);
            Strike(b, 0.00, 987.77, 0.8, kBell, 0.003, 0.8);
            // The second, higher note starts while the first still rings, and 0.13 + 0.67 ends it
            // right at the buffer's 0.8 s.
            Strike(b, 0.13, 1318.51, 0.9, kBell, 0.003, 0.67);
            return Finish(b, 0.55f);
        }
        case SoundClip::kCoins: {
            Buffer b(rate, 0.55);
            const double at[4] = {0.0, 0.07, 0.15, 0.245};
            const double f[4] = {2780, 3320, 2490, 3050};
            const double g[4] = {1.0, 0.8, 0.9, 0.65};
            for (int i = 0; i < 4; ++i) {
                Strike(b, at[i], f[i], g[i], kClink, 0.0008, 0.3);
                Tap(b, rng, at[i], 0.0015, 7000, 0.25 * g[i]);
            }
            return Finish(b, 0.5f);
        }
        case SoundClip::kChipsAdded: {
            Buffer b(rate, 0.9);
            const double notes[4] = {1046.50, 1318.51, 1567.98, 2093.00};
            for (int i = 0; i < 4; ++i) Strike(b, i * 0.07, notes[i], 0.7, kSparkle, 0.004, 0.7);
            // The multiplication by 3 modulo 5 makes the glints hop instead of climb: 4200, 5250,
            // 4550, 5600, 4900, then 4200 Hz again.
            for (int i = 0; i < 6; ++i)
                Strike(b, 0.05 + i * 0.06, 4200 + 350.0 * ((i * 3) % 5), 0.12, {{1, 1, 0.04}}, 0.001, 0.2);
            // A gentle shimmer over the whole run.
            for (size_t i = 0; i < b.s.size(); ++i)
                b.s[i] *= float(1 - 0.15 * (0.5 + 0.5 * std::sin(kTau * 13 * double(i) / rate)));
            return Finish(b, 0.5f);
        }
        case SoundClip::kResult: {
            Buffer b(rate, 2.0);
            const double run[4] = {392.00, 523.25, 659.25, 783.99};
            for (int i = 0; i < 4; ++i) Horn(b, i * 0.13, 0.11, run[i], 0.5, 0.05);
            // The chord enters after the four-note run. Its release would last until about 2.19 s,
            // so the 2.0 s buffer cuts it and the fade in Finish smooths the end.
            for (double f : {523.25, 659.25, 783.99, 1046.50}) Horn(b, 0.56, 0.75, f, 0.32, 0.22);
            Strike(b, 0.56, 2093.0, 0.12, kBell, 0.003, 1.2);
            return Finish(b, 0.55f);
        }
        case SoundClip::kWheelSpin: {
            Buffer b(rate, 1.7);
            // Ratchet clicks slowing down like a wheel losing speed.
            double t = 0, gap = 0.035;
            // Gaps grow by 7.5% a click, from 35 ms to 37.6, 40.4 and so on, which gives 21 clicks
            // with the last near 1.52 s, leaving it room to ring out before 1.7 s.
            while (t < 1.55) {
                Strike(b, t, 2100, 0.5, {{1, 1, 0.004}, {1.7, 0.4, 0.003}}, 0.0005, 0.03);
                Tap(b, rng, t, 0.0015, 6000, 0.35);
                t += gap;
                gap *= 1.075;
            }
            Swish(b, rng, 0, 1.6, 600, 300, 0.08, 0.08, 1.2);
            return Finish(b, 0.45f);
        }
        case SoundClip::kDeal: {
            Buffer b(rate, 0.17);
            Swish(b, rng, 0, 0.17, 1600, 4200, 1.0, 0.018);
            return Finish(b, 0.42f);
        }
        case SoundClip::kCardThrow: {
            Buffer b(rate, 0.14);
            Swish(b, rng, 0, 0.05, 3000, 1800, 0.5, 0.006);
            // The tap and the thump both start at 0.035 s, while the swish is still fading, so the
            // landing overlaps the flight.
            Tap(b, rng, 0.035, 0.012, 2600, 1.0);
            Thump(b, 0.035, 210, 120, 0.03, 0.6);
            return Finish(b, 0.5f);
        }
        default: return {};
    }
}

namespace {
constexpr int kEffectChannel = 0;
constexpr int kCardChannel = 1;
// Has to exceed the highest channel number above, since OpenDevice reserves this many mixer
// channels.
constexpr int kVoiceCount = 2;

// A WAV file in memory, so SDL_mixer converts the clip to the device's format.
std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples, int rate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out(44 + dataBytes);
    // Shifting bytes out one by one gives the little-endian order WAV requires on any host.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(v >> 8);
    };
    std::memcpy(&out[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 2206 samples make 4412 data bytes, a size
    // field of 4448 and a file of 4456 bytes.
    put32(4, 36 + dataBytes);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, uint32_t(rate));
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // mono 16-bit and must change together with that format.
    put32(28, uint32_t(rate) * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&out[36], "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) put16(44 + i * 2, uint16_t(samples[i]));
    return out;
}
}  // namespace

// One slot per clip id, null until Chunk fills it.
SdlSoundPlayer::SdlSoundPlayer() : chunks_(SoundClip::kCount, nullptr) {}

// Calling it again once open does nothing. A failure undoes the steps already taken, so a later
// call can try afresh.
bool SdlSoundPlayer::OpenDevice() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no audio: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kSynthRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("no audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Passing -1 asks for the current channel count without changing it, so channels are added if
    // needed but not taken away.
    if (Mix_AllocateChannels(-1) < kVoiceCount) Mix_AllocateChannels(kVoiceCount);
    open_ = true;
    return true;
}

SdlSoundPlayer::~SdlSoundPlayer() {
    // Without an open device PlayOn returns early, so there are no chunks to free. Otherwise
    // playback stops first, as a chunk must not be freed while it sounds, and the mixer closes
    // last.
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlSoundPlayer::Chunk(int clip) {
    // A reference to the slot, so the assignment below fills the cache. After a failure it stays
    // null and the next request tries again.
    Mix_Chunk*& chunk = chunks_[size_t(clip)];
    if (!chunk) {
        // Made on first use: start-up stays quick and unused clips cost nothing.
        const std::vector<uint8_t> wav = WavBytes(SynthesizeClip(clip), kSynthRate);
        // The mixer converts the data into memory of its own, so wav may go out of scope
        // afterwards; the final 1 makes it close the stream.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
        if (!chunk) Log::Warning(std::string("cannot prepare sound ") + std::to_string(clip) + ": " + Mix_GetError());
    }
    return chunk;
}

void SdlSoundPlayer::PlayOn(int channel, int clip) {
    // The range check guards the index into chunks_, which Chunk itself does not test.
    if (!open_ || clip < 0 || clip >= SoundClip::kCount) return;
    // A fixed channel per voice: a new clip takes over only its own voice.
    if (Mix_Chunk* chunk = Chunk(clip)) Mix_PlayChannel(channel, chunk, 0);
}

void SdlSoundPlayer::Play(int clip) { PlayOn(kEffectChannel, clip); }

void SdlSoundPlayer::PlayCard(int clip) { PlayOn(kCardChannel, clip); }

void SdlSoundPlayer::SetPaused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace spades
