#pragma once
// Screenshot checks: a seeded frame, drawn offscreen, against a stored picture in
// tests/golden/NAME.png. Pictures are kept at half size (each stored pixel the mean of
// four drawn ones) and compared with a tolerance, so antialiasing noise passes and a
// moved, missing or recoloured element does not. With SPADES_UPDATE_GOLDEN set the frame
// is written instead; scripts/update-golden.sh does that for every screenshot test.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/engine/Node.h"
#include "app/render/RenderContext.h"

namespace spades::test {

inline constexpr double kGoldenMeanTolerance = 0.5;  // mean channel difference, of 255
inline constexpr double kGoldenBadShare = 0.001;     // share of pixels allowed to differ a lot
inline constexpr int kGoldenBadChannel = 48;         // "a lot", in one channel

// The frame at half size, 32-bit RGBA (caller frees).
inline SDL_Surface* HalfSize(SDL_Surface* full) {
    SDL_Surface* src = SDL_ConvertSurfaceFormat(full, SDL_PIXELFORMAT_RGBA32, 0);
    if (!src) return nullptr;
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, src->w / 2, src->h / 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (half) {
        SDL_LockSurface(src);
        SDL_LockSurface(half);
        for (int y = 0; y < half->h; ++y)
            for (int x = 0; x < half->w; ++x) {
                uint8_t* out = static_cast<uint8_t*>(half->pixels) + y * half->pitch + x * 4;
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += static_cast<uint8_t*>(src->pixels)[(2 * y + dy) * src->pitch + (2 * x + dx) * 4 + c];
                    out[c] = uint8_t((sum + 2) / 4);
                }
            }
        SDL_UnlockSurface(half);
        SDL_UnlockSurface(src);
    }
    SDL_FreeSurface(src);
    return half;
}

inline ::testing::AssertionResult MatchesGolden(OffscreenRenderer& out, const Node& root, const std::string& name) {
    const std::string path = std::string(SPADES_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    SDL_Surface* got = HalfSize(out.Render(root));
    if (!got) return ::testing::AssertionFailure() << "the frame could not be drawn";
    if (std::getenv("SPADES_UPDATE_GOLDEN")) {
        const bool saved = IMG_SavePNG(got, path.c_str()) == 0;
        SDL_FreeSurface(got);
        if (!saved) return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        SDL_FreeSurface(got);
        return ::testing::AssertionFailure() << "no stored picture " << path << "; run scripts/update-golden.sh";
    }
    SDL_Surface* want = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!want || want->w != got->w || want->h != got->h) {
        SDL_FreeSurface(want);
        SDL_FreeSurface(got);
        return ::testing::AssertionFailure() << path << " is not a " << got->w << "x" << got->h << " picture";
    }
    SDL_LockSurface(got);
    SDL_LockSurface(want);
    double total = 0;
    long bad = 0;
    for (int y = 0; y < got->h; ++y)
        for (int x = 0; x < got->w; ++x) {
            const uint8_t* a = static_cast<uint8_t*>(got->pixels) + y * got->pitch + x * 4;
            const uint8_t* b = static_cast<uint8_t*>(want->pixels) + y * want->pitch + x * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(a[c]) - int(b[c]));
                total += d;
                worst = std::max(worst, d);
            }
            bad += worst > kGoldenBadChannel;
        }
    SDL_UnlockSurface(want);
    SDL_UnlockSurface(got);
    const double pixels = double(got->w) * got->h;
    SDL_FreeSurface(want);
    SDL_FreeSurface(got);
    const double mean = total / (pixels * 3), share = double(bad) / pixels;
    if (mean <= kGoldenMeanTolerance && share <= kGoldenBadShare) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " differs from " << path << ": mean difference " << mean
                                         << " (at most " << kGoldenMeanTolerance << "), " << share * 100
                                         << "% of pixels far off (at most " << kGoldenBadShare * 100
                                         << "%); if the change is meant, run scripts/update-golden.sh";
}

}  // namespace spades::test
