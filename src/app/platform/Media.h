#pragma once
// What the renderer supplies: sound effects, vibration, the clipboard and picture files.
// Tests use the recording versions in tests/support/Fakes.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spades {

// Effect clips: the first six are the game's sound ids, then the table's own two.
namespace SoundClip {
inline constexpr int kClick = 0;
inline constexpr int kUserTurn = 1;
inline constexpr int kCoins = 2;
inline constexpr int kChipsAdded = 3;
inline constexpr int kResult = 4;
inline constexpr int kWheelSpin = 5;
inline constexpr int kDeal = 6;
inline constexpr int kCardThrow = 7;
inline constexpr int kCount = 8;
}  // namespace SoundClip

// Two voices. Play is the one effect player: a new clip replaces the effect playing.
// PlayCard is the card views' own voice (deal, throw): a new card sound replaces the card
// sound playing, and neither voice ever stops the other. Unknown ids are ignored.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void Play(int clip) = 0;
    virtual void PlayCard(int clip) = 0;
};

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate() = 0;
};

// A game controller's rumble motors (the desktop's stand-in for the phone's vibration);
// Present is false while no controller with rumble is connected.
class Rumble {
public:
    virtual ~Rumble() = default;
    virtual bool Present() = 0;
    virtual void Play(float strength, int millis) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string GetText() const = 0;
};

// Where a picture decoded off the frame thread stands; `sprite` is set once Ready, `problem`
// once Failed.
enum class PictureState { Decoding, Ready, Failed };
struct PictureAnswer {
    PictureState state = PictureState::Decoding;
    std::string sprite;
    std::string problem;
};

// Picture files. Sprites are named by key; a loaded file becomes "file:<absolute path>".
class ImageFiles {
public:
    virtual ~ImageFiles() = default;
    // Encodes the sprite as PNG at `path`; false (and a log line) when it cannot.
    virtual bool WritePng(std::string_view spriteKey, const std::string& path) = 0;
    // Decodes the file; nullopt when it is missing or not a picture.
    virtual std::optional<std::string> LoadImage(const std::string& path) = 0;
    // Starts decoding the file off the frame thread, checked by its header first and scaled
    // down to fit maxSide x maxSide pixels, so a remote icon costs only what its cell shows.
    // The answer is collected by the ticket from the frame loop.
    virtual uint64_t DecodeScaled(const std::string& path, int maxSide) = 0;
    // Decoding until the worker is done; then Ready (the sprite made, on this thread) or
    // Failed, once: the ticket is spent with that answer.
    virtual PictureAnswer Collect(uint64_t ticket) = 0;
    // A ticket nobody waits for any more; its picture is dropped when it arrives.
    virtual void Forget(uint64_t ticket) = 0;
    // The file is there and decodes as a picture (an empty or cut file does not).
    virtual bool Readable(const std::string& path) const = 0;
    // Width and height in pixels of a sprite; nullopt when unknown.
    virtual std::optional<std::pair<int, int>> PictureSize(std::string_view spriteKey) = 0;
    // Writes the square at (x, y) (pixels, from the top left) of `side` pixels, scaled to
    // `outSide` and masked to a circle, as PNG at `path`; false (logged) when it cannot.
    virtual bool WriteRoundCrop(std::string_view spriteKey, int x, int y, int side, int outSide,
                                const std::string& path) = 0;
};

}  // namespace spades
