#pragma once
// PNG writing with our own compression level: SDL_image writes at zlib's default, which
// spends most of a screenshot's time compressing. Level 1 is several times faster for
// files a little larger.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace spades {

inline constexpr int kFastPngLevel = 1;

// The surface as PNG bytes (RGBA; opaque drops the alpha channel). Empty on failure.
std::vector<uint8_t> EncodePng(SDL_Surface* surface, bool opaque, int level = kFastPngLevel);

}  // namespace spades
