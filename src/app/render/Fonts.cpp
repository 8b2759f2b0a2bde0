/*
 * Loads fonts through SDL_ttf and keeps them keyed by clamped size, face and outline, so a
 * repeated request is a map lookup. Construction starts the font engine; if that fails, Get
 * returns nullptr. The set owns its open fonts and closes them when destroyed.
 */
#include "app/render/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "app/render/Painter.h"
#include "core/Log.h"

namespace spades {

namespace {
const char* FaceFile(FontFace face) {
    switch (face) {
        case FontFace::Sans: return "DejaVuSans.ttf";
        case FontFace::SansBold: return "DejaVuSans-Bold.ttf";
        case FontFace::Serif: return "DejaVuSerif.ttf";
        case FontFace::SerifBold: return "DejaVuSerif-Bold.ttf";
    }
    return "DejaVuSans.ttf";
}
}  // namespace

FontSet::FontSet() {
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("font engine did not start: ") + TTF_GetError());
            return;
        }
    }
    ttfStarted_ = true;
}

FontSet::~FontSet() {
    for (auto& [key, font] : fonts_)
        if (font) {
            // Must run before the close, while the pointer still names an open font.
            render::ForgetFontGlyphs(font);
            TTF_CloseFont(font);
        }
    // Fonts are closed but TTF stays up: other sets (tests) may still use it.
}

std::string FontSet::FontDir() {
    if (const char* dir = std::getenv("SPADES_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

TTF_Font* FontSet::Get(int pixelSize, FontFace face, int outline) {
    if (!ttfStarted_) return nullptr;
    // Clamped before the key is built, so sizes 2 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 400);
    outline = std::clamp(outline, 0, 16);
    const auto key = std::make_tuple(pixelSize, int(face), outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string path = FontDir() + "/" + FaceFile(face);
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font && !warned_[int(face)]) {
        warned_[int(face)] = true;
        Log::Error("cannot open font " + path + ": " + TTF_GetError());
    }
    if (font) {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    // A failed open is stored as nullptr too, so the same key does not go back to the disk.
    fonts_[key] = font;
    return font;
}

}  // namespace spades
