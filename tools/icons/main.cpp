// spades-icons: the game icon at the desktop icon theme's sizes, drawn by the game's own
// art code so the menu shows the same picture as the game.
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/render/Art.h"
#include "app/render/Fonts.h"
#include "app/render/SdlMedia.h"

namespace {

constexpr const char* kUsage = "usage: spades-icons DIR NAME SIZE...   (writes DIR/SIZExSIZE/apps/NAME.png)\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace spades;
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::string name = argv[2];
    FontSet fonts;
    // Without the font the icon would lose its spade: better no icon than a wrong one.
    if (!fonts.Get(64)) {
        std::fprintf(stderr, "spades-icons: the DejaVu fonts are missing from %s\n", FontSet::FontDir().c_str());
        return 1;
    }
    ArtLibrary art(fonts);
    for (int i = 3; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc() || end != text.data() + text.size() || size < 16 || size > 1024) {
            std::fprintf(stderr, "spades-icons: size \"%s\" must be a whole number from 16 to 1024\n", argv[i]);
            return 2;
        }
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = root / dims / "apps";
        std::error_code dirError;
        std::filesystem::create_directories(dir, dirError);
        SDL_Surface* icon = art.GameIcon(size);
        const bool ok = icon && WritePngFile(icon, (dir / (name + ".png")).string());
        if (icon) SDL_FreeSurface(icon);
        if (!ok) {
            std::fprintf(stderr, "spades-icons: cannot write the %s icon into %s\n", dims.c_str(), dir.c_str());
            return 1;
        }
    }
    return 0;
}
