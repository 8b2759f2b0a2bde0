/*
 * Renders text runs to textures once and reuses them while they stay in use. Get builds a key from
 * text and style, calls Render on a miss and stamps the entry with the current frame number.
 * EndFrame advances that number and frees entries that have gone unused too long or exceed the
 * size limit. It should run once per frame after drawing, because it destroys textures. Like the
 * sprites, the cache must be cleared while the renderer still exists.
 */
#include "app/render/TextCache.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/render/Fonts.h"
#include "app/render/Sprites.h"
#include "core/Log.h"

namespace spades {

namespace {
// Reads 0xRRGGBB, so 0xFF8000 becomes 255, 128, 0; the top byte is ignored and the colour is fully
// opaque.
SDL_Color ToSdl(uint32_t rgb) {
    return SDL_Color{Uint8((rgb >> 16) & 0xFF), Uint8((rgb >> 8) & 0xFF), Uint8(rgb & 0xFF), 255};
}

// Whatever style field changes the picture has to be part of the key, or two looks would share one
// image. The text comes last, so slashes or bars in it cannot be mistaken for style. For bold
// 0xFFFFFF with outline width 2, outline colour 0, wrap 0 and align value 1, the part after the
// size reads "b16777215/2/0/01|".
std::string KeyOf(const std::string& text, const TextStyle& s) {
    std::string key;
    key.reserve(text.size() + 48);
    key += std::to_string(s.pixelSize);
    key += s.bold ? 'b' : 'r';
    key += std::to_string(s.rgb);
    key += '/';
    key += std::to_string(s.outlineWidth);
    key += '/';
    key += std::to_string(s.outlineRgb);
    key += '/';
    key += std::to_string(s.wrapWidth);
    key += char('0' + int(s.lineAlign));
    key += '|';
    key += text;
    return key;
}

SDL_Surface* RenderRun(TTF_Font* font, const std::string& text, SDL_Color color, int wrapWidth, TextLineAlign align) {
    // The plain call does not break lines, so a newline needs the wrapped one even without a
    // width; there, width 0 breaks at newlines alone.
    const bool several = wrapWidth > 0 || text.find('\n') != std::string::npos;
    if (!several) return TTF_RenderUTF8_Blended(font, text.c_str(), color);
    // The alignment is stored in the font, which other runs may share, so it is set before each
    // wrapped render.
    TTF_SetFontWrappedAlign(font, align == TextLineAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextLineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, Uint32(std::max(wrapWidth, 0)));
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontSet& fonts, bool keepPixels)
    : renderer_(renderer), fonts_(fonts), keepPixels_(keepPixels) {}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& [key, e] : entries_) {
        if (e.image.texture) SDL_DestroyTexture(e.image.texture);
        if (e.image.pixels) SDL_FreeSurface(e.image.pixels);
    }
    entries_.clear();
}

// Null for empty text or a failed render. Failures are not cached, so the next call tries again.
// The pointer should not be kept past the next EndFrame, which may free the image.
const TextImage* TextCache::Get(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    const std::string key = KeyOf(text, style);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        TextImage image = Render(text, style);
        if (!image.texture) return nullptr;
        it = entries_.emplace(key, Entry{image, frame_}).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.image;
}

void TextCache::EndFrame() {
    const int64_t drawn = frame_;
    ++frame_;
    // The texture needs no null check, as Get stores an entry only when it has one.
    auto drop = [](Entry& e) {
        SDL_DestroyTexture(e.image.texture);
        if (e.image.pixels) SDL_FreeSurface(e.image.pixels);
    };
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            drop(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    if (entries_.size() <= kMaxEntries) return;
    // The oldest go first; those of the frame just drawn stay.
    std::vector<std::pair<int64_t, std::unordered_map<std::string, Entry>::iterator>> old;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.lastUsed < drawn) old.emplace_back(it->second.lastUsed, it);
    // May fall short of the limit: with 30 entries too many but 12 older than this frame, 12 go
    // and the cache stays over its size until later frames.
    const size_t excess = std::min(old.size(), entries_.size() - kMaxEntries);
    // Moves the oldest entries to the front without sorting the rest. If all of old must go, the
    // middle iterator equals the end, which is allowed and changes nothing.
    std::nth_element(old.begin(), old.begin() + std::ptrdiff_t(excess), old.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < excess; ++k) {
        drop(old[k].second->second);
        // Erasing from an unordered_map invalidates just the erased iterator, so the others held
        // in old remain usable.
        entries_.erase(old[k].second);
    }
}

TextImage TextCache::Render(const std::string& text, const TextStyle& style) {
    TextImage image;
    TTF_Font* font = fonts_.Get(style.pixelSize, style.bold);
    if (!font) return image;
    SDL_Surface* fill = RenderRun(font, text, ToSdl(style.rgb), style.wrapWidth, style.lineAlign);
    if (!fill) {
        Log::Warning(std::string("cannot render text: ") + TTF_GetError());
        return image;
    }
    SDL_Surface* result = fill;
    // If the outline font or its run cannot be made, the plain text is used on its own.
    if (style.outlineWidth > 0) {
        if (TTF_Font* outlined = fonts_.Get(style.pixelSize, style.bold, style.outlineWidth)) {
            SDL_Surface* edge = RenderRun(outlined, text, ToSdl(style.outlineRgb), style.wrapWidth, style.lineAlign);
            if (edge) {
                // The outlined run is the plain run grown by the outline on every side.
                SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
                // With an outline of 2 the fill is placed at (2, 2), centred over the wider edge
                // run, which lies underneath.
                SDL_Rect at{style.outlineWidth, style.outlineWidth, fill->w, fill->h};
                SDL_BlitSurface(fill, nullptr, edge, &at);
                SDL_FreeSurface(fill);
                result = edge;
            }
        }
    }
    image.texture = SDL_CreateTextureFromSurface(renderer_, result);
    image.width = result->w;
    image.height = result->h;
    image.id = NextPictureId();
    // The surface is either handed to the image or freed here. It is also freed when the texture
    // failed, so Get can discard such an image without a leak.
    if (keepPixels_ && image.texture)
        image.pixels = result;
    else
        SDL_FreeSurface(result);
    if (image.texture) {
        SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(image.texture, SDL_ScaleModeLinear);
        ++renders_;
    }
    return image;
}

}  // namespace spades
