#pragma once
// The DejaVu faces at the pixel sizes asked for, opened once each and kept.
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace spades {

enum class FontFace { Sans, SansBold, Serif, SerifBold };

class FontSet {
public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // nullptr when the font file cannot be opened (logged once per face).
    // outline > 0 gives a separate face that draws glyph outlines of that many pixels.
    TTF_Font* Get(int pixelSize, FontFace face = FontFace::Sans, int outline = 0);
    size_t Size() const { return fonts_.size(); }
    TTF_Font* Get(int pixelSize, bool bold, int outline = 0) {
        return Get(pixelSize, bold ? FontFace::SansBold : FontFace::Sans, outline);
    }

    // The folder the faces are read from; SPADES_FONT_DIR overrides the Debian one.
    static std::string FontDir();

private:
    bool ttfStarted_ = false;
    std::map<std::tuple<int, int, int>, TTF_Font*> fonts_;
    bool warned_[4] = {false, false, false, false};
};

}  // namespace spades
