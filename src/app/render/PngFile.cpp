/*
 * Turns an SDL surface into PNG bytes in memory through libpng. EncodePng brings the pixels to
 * ARGB8888, creates libpng's structures and one row buffer, and passes them to WriteGuarded, which
 * catches libpng's error jumps around WriteImage. WriteImage repacks the picture row by row, and
 * libpng hands its finished bytes to AppendBytes, which grows the result.
 */
#include "app/render/PngFile.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>

namespace spades {

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

void WriteImage(png_structp png, png_infop info, SDL_Surface* argb, bool opaque, int level, std::vector<uint8_t>& row) {
    png_set_compression_level(png, level);
    // Sub alone compresses screen pictures nearly as well as the adaptive choice, faster.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(argb->w), png_uint_32(argb->h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are found by pitch, because SDL may pad a row beyond w * 4 bytes.
        const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                           size_t(y) * size_t(argb->pitch));
        uint8_t* o = row.data();
        for (int x = 0; x < argb->w; ++x) {
            // Shifting the 32-bit value gives PNG's R, G, B, A order on machines of either byte
            // order: 0x80FF4020 is written as FF 40 20 80.
            const uint32_t p = px[x];
            *o++ = uint8_t(p >> 16);
            *o++ = uint8_t(p >> 8);
            *o++ = uint8_t(p);
            if (!opaque) *o++ = uint8_t(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
}

// libpng reports errors by longjmp: nothing here lives across it but the arguments.
bool WriteGuarded(png_structp png, png_infop info, SDL_Surface* argb, bool opaque, int level, std::vector<uint8_t>& out,
                  std::vector<uint8_t>& row) {
    // An error in the libpng calls below comes back here with a non-zero value, and the function
    // returns false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    WriteImage(png, info, argb, opaque, level, row);
    return true;
}
}  // namespace

std::vector<uint8_t> EncodePng(SDL_Surface* surface, bool opaque, int level) {
    std::vector<uint8_t> out;
    if (!surface || surface->w <= 0 || surface->h <= 0) return out;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated here, outside the frames that an error jump cuts through, so its destructor still
    // runs. A row of 100 pixels takes 300 bytes opaque and 400 with alpha.
    std::vector<uint8_t> row(size_t(argb->w) * (opaque ? 3u : 4u));
    SDL_LockSurface(argb);
    const bool ok = png && info && WriteGuarded(png, info, argb, opaque, level, out, row);
    SDL_UnlockSurface(argb);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (argb != surface) SDL_FreeSurface(argb);
    // An error midway leaves a partial stream in out; clearing it makes an empty result the one
    // sign of failure.
    if (!ok) out.clear();
    return out;
}

}  // namespace spades
