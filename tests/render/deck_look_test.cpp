// The card faces' looks: the four-colour deck inks diamonds blue and clubs green and
// leaves spades and hearts alone; the large index fills more of both corners; a styled
// key has the plain face's size, and a tail nobody knows is no picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/render/Art.h"
#include "app/render/Fonts.h"
#include "app/render/RenderContext.h"

namespace spades {
namespace {

struct Ink {
    int red = 0, blue = 0, green = 0, dark = 0;  // dark: the neutral near-black of spades
};

class DeckLookArt : public ::testing::Test {
protected:
    // Draws a key; the test owns the surface.
    SDL_Surface* Face(const std::string& key) {
        SDL_Surface* s = art.Draw(key);
        EXPECT_NE(s, nullptr) << key;
        return s;
    }

    static uint32_t PixelAt(SDL_Surface* s, int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch)[x];
    }

    // The opaque pixels of a box by the ink colour they read as.
    static Ink InkIn(SDL_Surface* s, int x0, int y0, int x1, int y1) {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = PixelAt(s, x, y);
                if ((p >> 24) < 200) continue;
                const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                if (r > 120 && r > 2 * g && r > 2 * b) ++ink.red;
                if (b > r + 60 && b > g + 60) ++ink.blue;
                if (g > r + 50 && g > b + 40) ++ink.green;
                if (r + g + b < 240 && std::max({r, g, b}) - std::min({r, g, b}) < 40) ++ink.dark;
            }
        return ink;
    }
    static Ink InkOf(SDL_Surface* s) { return InkIn(s, 0, 0, s->w, s->h); }

    static bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
        if (a->w != b->w || a->h != b->h) return false;
        for (int y = 0; y < a->h; ++y)
            if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + size_t(y) * a->pitch,
                            static_cast<const uint8_t*>(b->pixels) + size_t(y) * b->pitch, size_t(a->w) * 4) != 0)
                return false;
        return true;
    }

    FontSet fonts;
    ArtLibrary art{fonts};
};

TEST_F(DeckLookArt, FourColoursInkDiamondsBlueAndClubsGreen) {
    // Number cards, a court card (its wash follows the suit) and an ace of each.
    for (const char* card : {"S-9", "S-12", "S-14", "F-7", "F-13", "F-14"}) {
        SDL_Surface* standard = Face(std::string("card/") + card);
        SDL_Surface* four = Face(std::string("card/") + card + "/4");
        ASSERT_TRUE(standard && four);
        const Ink was = InkOf(standard), now = InkOf(four);
        if (card[0] == 'S') {
            EXPECT_GT(was.red, 300) << card;
            EXPECT_GT(now.blue, 300) << card;
            EXPECT_LT(now.red, 10) << card << ": no red left on a blue diamond";
            EXPECT_LT(was.blue, 10) << card;
        } else {
            EXPECT_GT(was.dark, 300) << card;
            EXPECT_GT(now.green, 300) << card;
            EXPECT_LT(now.dark, was.dark / 10) << card << ": the black ink became green";
            EXPECT_LT(was.green, 10) << card;
        }
        SDL_FreeSurface(standard);
        SDL_FreeSurface(four);
    }
}

TEST_F(DeckLookArt, FourColoursLeaveSpadesAndHeartsAsTheyWere) {
    for (const char* card : {"K-2", "K-10", "K-12", "K-14", "L-3", "L-11", "L-14"}) {
        for (const char* tail : {"", "/L"}) {
            SDL_Surface* two = Face(std::string("card/") + card + tail);
            SDL_Surface* four = Face(std::string("card/") + card + (*tail ? "/4L" : "/4"));
            ASSERT_TRUE(two && four);
            EXPECT_TRUE(SamePixels(two, four)) << card << tail;
            SDL_FreeSurface(two);
            SDL_FreeSurface(four);
        }
    }
}

// The corner index is what shows of a card under the next one in the fanned hand.
TEST_F(DeckLookArt, TheLargeIndexPutsClearlyMoreInkInBothCorners) {
    struct Corner {
        int x0, y0, x1, y1;
    };
    // The index's box at the top left and its half turn at the bottom right.
    const Corner corners[] = {{4, 4, 36, 92}, {114, 116, 146, 204}};
    for (const char* card : {"K-10", "L-2", "S-12", "F-14", "K-14", "L-11", "F-8", "S-5"}) {
        for (bool four : {false, true}) {
            const std::string plain = std::string("card/") + card + (four ? "/4" : "");
            SDL_Surface* standard = Face(plain);
            SDL_Surface* large = Face(std::string("card/") + card + (four ? "/4L" : "/L"));
            ASSERT_TRUE(standard && large);
            for (const Corner& c : corners) {
                auto inked = [&](SDL_Surface* s) {
                    const Ink i = InkIn(s, c.x0, c.y0, c.x1, c.y1);
                    return i.red + i.blue + i.green + i.dark;
                };
                const int was = inked(standard), now = inked(large);
                EXPECT_GT(was, 150) << plain << " corner at " << c.x0;
                EXPECT_GT(now, was * 3 / 2) << plain << " corner at " << c.x0 << ": " << was << " -> " << now;
            }
            SDL_FreeSurface(standard);
            SDL_FreeSurface(large);
        }
    }
}

TEST_F(DeckLookArt, StyledKeysHaveThePlainFacesSizeAndOtherTailsAreNoPicture) {
    const ArtEntry* plain = ArtLibrary::Find("card/F-11");
    ASSERT_NE(plain, nullptr);
    for (const char* key : {"card/F-11/4", "card/F-11/L", "card/F-11/4L"}) {
        const ArtEntry* e = ArtLibrary::Find(key);
        ASSERT_NE(e, nullptr) << key;
        EXPECT_EQ(e->width, plain->width) << key;
        EXPECT_EQ(e->height, plain->height) << key;
        SDL_Surface* s = Face(key);
        ASSERT_NE(s, nullptr) << key;
        EXPECT_EQ(s->w, plain->width) << key;
        EXPECT_EQ(s->h, plain->height) << key;
        SDL_FreeSurface(s);
    }
    for (const char* key :
         {"card/F-11/", "card/F-11/5", "card/F-11/L4", "card/F-11/4/L", "card/F-11/4L/4L", "card/F-1/4", "card/X-11/4",
          "card/back/4", "card/highlight/L", "card/face/4L", "card//4", "card/4", "suit/K/4"}) {
        EXPECT_EQ(ArtLibrary::Find(key), nullptr) << key;
        EXPECT_EQ(art.Draw(key), nullptr) << key;
    }
}

// The prewarm draws the catalogue (its standard faces), then the player's look.
TEST(DeckLookPrewarm, TheLooksFacesAreDrawnAfterTheCatalogue) {
    OffscreenRenderer out;
    SpriteStore& sprites = out.Sprites();
    sprites.PrewarmAlso({"card/K-14/4L", "card/S-2/4L"});
    sprites.PrewarmAlso({"card/F-9/4L"});
    int frames = 0;
    while (sprites.Prewarm(2'000) && ++frames < 10'000) {
    }
    EXPECT_FALSE(sprites.Prewarm(2'000));
    for (const char* key : {"card/K-14", "card/F-9", "card/K-14/4L", "card/S-2/4L", "card/F-9/4L"})
        EXPECT_TRUE(sprites.Has(key)) << key;
    EXPECT_FALSE(sprites.Has("card/F-9/L"));
    EXPECT_FALSE(sprites.Has("felt/0"));  // big pictures wait for their first use
    EXPECT_TRUE(sprites.UnknownKeys().empty());
    EXPECT_EQ(sprites.Get("card/S-2/4L").width, 150);
}

}  // namespace
}  // namespace spades
