#pragma once
// Rendered texts, kept while they are on screen: a text drawn again with the same
// content and look reuses its texture; one not drawn for a while is dropped.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace spades {

class FontSet;

enum class TextLineAlign { Left, Center, Right };

struct TextStyle {
    int pixelSize = 28;
    bool bold = false;
    uint32_t rgb = 0xFFFFFF;  // fill colour; its alpha is applied when drawn
    int outlineWidth = 0;     // pixels; 0 for none
    uint32_t outlineRgb = 0x000000;
    int wrapWidth = 0;                                // pixels; 0 breaks only at '\n'
    TextLineAlign lineAlign = TextLineAlign::Center;  // lines of a several-line text
};

struct TextImage {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // kept when the cache keeps pixels (software renderer)
    uint64_t id = 0;
    int width = 0, height = 0;
};

class TextCache {
public:
    // Texts not drawn for this many frames are evicted.
    static constexpr int64_t kKeepFrames = 120;
    // And never more than this many: counting chips and fresh names make texts that never
    // come back, so a long run holds no more than a short one. Texts of the frame just
    // drawn are kept whatever the count.
    static constexpr size_t kMaxEntries = 384;

    TextCache(SDL_Renderer* renderer, FontSet& fonts, bool keepPixels = false);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null for an empty text or when no font opens.
    const TextImage* Get(const std::string& text, const TextStyle& style);
    // Counts a frame and drops texts unused for kKeepFrames frames, then the least
    // recently drawn beyond kMaxEntries.
    void EndFrame();
    void Clear();

    size_t Size() const { return entries_.size(); }
    // How many texts were rendered from scratch (tests check reuse with it).
    int64_t RenderCount() const { return renders_; }

private:
    struct Entry {
        TextImage image;
        int64_t lastUsed = 0;
    };
    TextImage Render(const std::string& text, const TextStyle& style);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    bool keepPixels_;
    std::unordered_map<std::string, Entry> entries_;
    int64_t frame_ = 0;
    int64_t renders_ = 0;
};

}  // namespace spades
