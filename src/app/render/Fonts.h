#pragma once
// The DejaVu faces at the pixel sizes asked for, opened once each and kept.
#include <map>
#include <string>
#include <utility>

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
    TTF_Font* Get(int pixelSize, FontFace face = FontFace::Sans);
    TTF_Font* Get(int pixelSize, bool bold) { return Get(pixelSize, bold ? FontFace::SansBold : FontFace::Sans); }

    // The folder the faces are read from; SPADES_FONT_DIR overrides the Debian one.
    static std::string FontDir();

private:
    bool ttfStarted_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    bool warned_[4] = {false, false, false, false};
};

}  // namespace spades
