#pragma once
// What the renderer supplies: sound effects, vibration, the clipboard and picture files.
// Null and recording versions let everything above run without a window.
#include <fstream>
#include <map>
#include <optional>
#include <set>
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

// Picture files. Sprites are named by key; a loaded file becomes "file:<absolute path>".
class ImageFiles {
public:
    virtual ~ImageFiles() = default;
    // Encodes the sprite as PNG at `path`; false (and a log line) when it cannot.
    virtual bool WritePng(std::string_view spriteKey, const std::string& path) = 0;
    // Decodes the file; nullopt when it is missing or not a picture.
    virtual std::optional<std::string> LoadImage(const std::string& path) = 0;
    // The file is there and decodes as a picture (an empty or cut file does not).
    virtual bool Readable(const std::string& path) const = 0;
    // Width and height in pixels of a sprite; nullopt when unknown.
    virtual std::optional<std::pair<int, int>> PictureSize(std::string_view spriteKey) = 0;
    // Writes the square at (x, y) (pixels, from the top left) of `side` pixels, scaled to
    // `outSide` and masked to a circle, as PNG at `path`; false (logged) when it cannot.
    virtual bool WriteRoundCrop(std::string_view spriteKey, int x, int y, int side, int outSide,
                                const std::string& path) = 0;
};

class RecordingSoundPlayer final : public SoundPlayer {
public:
    void Play(int clip) override { played.push_back(clip); }
    void PlayCard(int clip) override { cardPlayed.push_back(clip); }
    std::vector<int> played;      // the effect voice
    std::vector<int> cardPlayed;  // the card voice
};

class RecordingVibrator final : public Vibrator {
public:
    void Vibrate() override { ++count; }
    int count = 0;
};

class RecordingRumble final : public Rumble {
public:
    bool Present() override { return present; }
    void Play(float strength, int millis) override { plays.emplace_back(strength, millis); }
    bool present = true;
    std::vector<std::pair<float, int>> plays;
};

class MemoryClipboard final : public Clipboard {
public:
    void SetText(std::string_view value) override { text = std::string(value); }
    std::string GetText() const override { return text; }
    std::string text;
};

// Files that live in a map: path -> sprite key written there. A path listed in
// `unreadable` exists but does not decode.
class FakeImageFiles final : public ImageFiles {
public:
    bool WritePng(std::string_view spriteKey, const std::string& path) override {
        writes.emplace_back(std::string(spriteKey), path);
        if (failWrites) return false;
        files[path] = std::string(spriteKey);
        return true;
    }
    std::optional<std::string> LoadImage(const std::string& path) override {
        loads.push_back(path);
        if (unreadable.count(path)) return std::nullopt;
        if (!files.count(path) && !(readDisk && IsPngOnDisk(path))) return std::nullopt;
        return "file:" + path;
    }
    bool Readable(const std::string& path) const override { return files.count(path) > 0 && !unreadable.count(path); }
    std::optional<std::pair<int, int>> PictureSize(std::string_view) override { return pictureSize; }
    bool WriteRoundCrop(std::string_view spriteKey, int x, int y, int side, int outSide,
                        const std::string& path) override {
        crops.push_back({std::string(spriteKey), x, y, side, outSide, path});
        if (failWrites) return false;
        files[path] = std::string(spriteKey);
        return true;
    }
    struct Crop {
        std::string sprite;
        int x, y, side, outSide;
        std::string path;
    };
    std::vector<Crop> crops;
    std::pair<int, int> pictureSize{400, 300};

    std::map<std::string, std::string> files;
    std::set<std::string> unreadable;
    std::vector<std::pair<std::string, std::string>> writes;  // (sprite key, path)
    std::vector<std::string> loads;
    bool failWrites = false;
    // Also read real files that start with the PNG signature (downloaded pictures).
    bool readDisk = false;
    static bool IsPngOnDisk(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        char head[8] = {};
        return in.read(head, 8) && std::string_view(head, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    }
};

}  // namespace spades
