// Headless drawing of node trees: where things land, what is skipped, how alpha and
// fills combine, the text cache, the art catalogue, screenshots and the letterbox.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/engine/Backdrop.h"
#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/Text.h"
#include "app/platform/Folders.h"
#include "app/platform/ImageCheck.h"
#include "app/render/AppShell.h"
#include "app/render/Art.h"
#include "app/render/Fonts.h"
#include "app/render/Letterbox.h"
#include "app/render/PngFile.h"
#include "app/render/RenderContext.h"
#include "app/render/SdlMedia.h"
#include "app/render/Showcase.h"
#include "core/Log.h"
#include "core/Random.h"

namespace spades {
namespace {

// Draws small node trees offscreen and checks the pixels, or the counters the renderer keeps about
// a frame. Tests add nodes under the engine's scene layer, call Draw and read the result with At,
// which takes canvas points. The surface Draw returns belongs to the renderer and is not freed
// here; a test that compares two frames duplicates the first before drawing again. Later tests
// write and load picture files in a TempDir, and the letterbox tests compare the window mapping
// with SDL's own.
struct Px {
    int r, g, b;
};

// Reads one pixel at a canvas point, with the origin in the middle and y up. On the 1280 x 720
// canvas {200, 100} becomes column 640 + 200 = 840 and row 360 - 100 = 260. The surface must hold
// 32-bit ARGB; alpha is dropped. The point must lie on the canvas, as no bounds are checked.
Px At(SDL_Surface* s, Vec2 canvas) {
    const Vec2 l = CanvasToLogical(canvas);
    const int x = int(l.x), y = int(l.y);
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
    const uint32_t p = row[x];
    return Px{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Rows that differ between two pictures of the same size.
int DifferingRows(SDL_Surface* a, SDL_Surface* b) {
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
        differing += std::memcmp(static_cast<uint8_t*>(a->pixels) + size_t(y) * a->pitch,
                                 static_cast<uint8_t*>(b->pixels) + size_t(y) * b->pitch, size_t(a->w) * 4) != 0;
    return differing;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }

    Image& Solid(Node& parent, Vec2 pos, Vec2 size, Color color) {
        Image& i = parent.Add<Image>("solid", "solid");
        i.position = pos;
        i.size = size;
        i.color = color;
        return i;
    }
    SDL_Surface* Draw() { return out.Render(engine.Root()); }
    // A popup like the hand review's over `parent`: a shade, a dark panel, its title, a table.
    struct Popup {
        Node& popup;
        Image& shade;
        Image& panel;
        Text& title;
        Node& table;
    };
    Popup ReviewLikePopup(Node& parent) {
        Node& popup = parent.Add<Node>("popup");
        Image& shade = Solid(popup, {0, 0}, {0, 0}, {0, 0, 0, 1});
        shade.fillParent = true;
        shade.opacity = 0.6f;
        Image& panel = popup.Add<Image>("panel", "panel/dark");
        panel.size = {900, 520};
        panel.sliced = true;
        panel.sliceBorder = 40;
        Text& title = panel.Add<Text>("title", "REVIEW", 30);
        title.position = {0, 220};
        return {popup, shade, panel, title, panel.Add<Node>("table")};
    }

    Engine engine;
    OffscreenRenderer out;
    // Bound to a node inside engine, so it has to be declared after it.
    Node& layer = engine.SceneLayer();
};

TEST_F(RenderTest, TintedImageLandsWithYUp) {
    Solid(layer, {200, 100}, {40, 20}, {1, 0, 0, 1});
    SDL_Surface* s = Draw();
    const Px in = At(s, {200, 100});
    EXPECT_EQ(in.r, 255);
    EXPECT_EQ(in.g, 0);
    // The rectangle reaches 20 to each side and 10 up and down, so its corner is at {220, 110}:
    // {219, 109} is just inside and {222, 100} just outside.
    EXPECT_EQ(At(s, {219, 109}).r, 255);  // inside the corner
    EXPECT_EQ(At(s, {222, 100}).r, 0);    // just past the right edge
    EXPECT_EQ(At(s, {200, -100}).r, 0);   // y up: nothing below the centre line
}

TEST_F(RenderTest, HiddenNodesAndTheirChildrenAreNotDrawn) {
    Image& scaled = Solid(layer, {-300, 0}, {40, 40}, {0, 1, 0, 1});
    // Four ways of not being drawn, each at a spot of its own: no width, switched off, a parent
    // without height, and destroyed. No step follows the Destroy, so the renderer itself must pass
    // over a node that is waiting for removal.
    scaled.scale = {0, 1};
    Solid(scaled, {0, 0}, {20, 20}, {0, 1, 0, 1});
    Image& off = Solid(layer, {0, 0}, {40, 40}, {0, 1, 0, 1});
    off.SetActive(false);
    Node& group = layer.Add<Node>("group");
    group.position = {300, 0};
    group.scale = {1, 0};
    Solid(group, {0, 0}, {40, 40}, {0, 1, 0, 1});
    Image& gone = Solid(layer, {0, 200}, {40, 40}, {0, 1, 0, 1});
    gone.Destroy();
    SDL_Surface* s = Draw();
    for (Vec2 p : {Vec2{-300, 0}, Vec2{0, 0}, Vec2{300, 0}, Vec2{0, 200}})
        EXPECT_EQ(At(s, p).g, 0) << p.x << "," << p.y;
}

TEST_F(RenderTest, OpacityMultipliesDownTheSubtree) {
    Node& group = layer.Add<Node>("group");
    group.opacity = 0.5f;
    // Over the black background white shows as 255 x 0.5 x 0.5, about 64. One square gets there
    // through its tint's alpha, the other through two nested opacities.
    Image& child = Solid(group, {0, 0}, {40, 40}, {1, 1, 1, 0.5f});
    child.opacity = 1;
    Node& inner = group.Add<Node>("inner");
    inner.opacity = 0.5f;
    Solid(inner, {100, 0}, {40, 40}, {1, 1, 1, 1});
    SDL_Surface* s = Draw();
    EXPECT_NEAR(At(s, {0, 0}).r, 64, 2);    // 0.5 group x 0.5 tint alpha
    EXPECT_NEAR(At(s, {100, 0}).r, 64, 2);  // 0.5 group x 0.5 inner
}

TEST_F(RenderTest, RotationTurnsCounterClockwiseAndNegativeScaleMirrors) {
    Image& bar = Solid(layer, {0, 0}, {200, 10}, {1, 1, 1, 1});
    // Turned upright, the 200 x 10 bar spans y from -100 to 100 and is just 10 wide, so {0, 80} is
    // lit and {80, 0} is empty.
    bar.rotation = 90;
    SDL_Surface* s = Draw();
    EXPECT_GT(At(s, {0, 80}).r, 200);
    EXPECT_EQ(At(s, {80, 0}).r, 0);

    // A half-filled bar from the left, mirrored, shows on the right.
    bar.rotation = 0;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    // The fill is taken in the bar's own space and mirrored with it: the left half, x from -100 to
    // 0, lands on 0 to 100.
    bar.scale = {-1, 1};
    s = Draw();
    EXPECT_GT(At(s, {50, 0}).r, 200);
    EXPECT_EQ(At(s, {-50, 0}).r, 0);
}

TEST_F(RenderTest, FillsShowOnlyTheirPart) {
    Image& h = Solid(layer, {-300, 0}, {100, 100}, {1, 1, 1, 1});
    h.fillMethod = FillMethod::Horizontal;
    // The square starts at x = -350, so a quarter of it ends at -325: -340 is drawn and the centre
    // at -300 is not.
    h.fillAmount = 0.25f;
    Image& v = Solid(layer, {0, 0}, {100, 100}, {1, 1, 1, 1});
    v.fillMethod = FillMethod::Vertical;
    v.fillOrigin = FillOrigin::Top;
    // Filled from the top, the upper half remains: y from 0 to 50 is drawn, and 30 below the
    // centre is empty.
    v.fillAmount = 0.5f;
    Image& r = Solid(layer, {300, 0}, {100, 100}, {1, 1, 1, 1});
    r.fillMethod = FillMethod::Radial;
    r.fillOrigin = FillOrigin::Top;
    r.fillAmount = 0.25f;  // clockwise from twelve o'clock: the upper right quarter
    Image& none = Solid(layer, {0, 250}, {100, 100}, {1, 1, 1, 1});
    none.fillMethod = FillMethod::Horizontal;
    // A fill of 0 draws nothing, not even a thin line at its origin.
    none.fillAmount = 0;
    SDL_Surface* s = Draw();
    EXPECT_GT(At(s, {-340, 0}).r, 200);
    EXPECT_EQ(At(s, {-300, 0}).r, 0);
    EXPECT_GT(At(s, {0, 30}).r, 200);
    EXPECT_EQ(At(s, {0, -30}).r, 0);
    EXPECT_GT(At(s, {330, 30}).r, 200);
    EXPECT_EQ(At(s, {270, 30}).r, 0);
    EXPECT_EQ(At(s, {330, -30}).r, 0);
    EXPECT_EQ(At(s, {0, 250}).r, 0);
}

TEST_F(RenderTest, ClippingParentHidesWhatIsOutside) {
    Node& view = layer.Add<Node>("view");
    view.size = {100, 100};
    view.clipChildren = true;
    // The child reaches x = 150 but its parent ends at 50. The point at 120 is inside the child
    // and outside the view, so the clip alone can make it black.
    Solid(view, {0, 0}, {300, 40}, {1, 1, 1, 1});
    SDL_Surface* s = Draw();
    EXPECT_GT(At(s, {40, 0}).r, 200);
    EXPECT_EQ(At(s, {120, 0}).r, 0);
}

TEST_F(RenderTest, TextCacheReusesAnUnchangedTextAndDropsUnusedOnes) {
    Text& t = layer.Add<Text>("t", "Pot 8,000", 28);
    TextCache& cache = out.Texts();
    Draw();
    EXPECT_EQ(cache.RenderCount(), 1);
    Draw();
    t.position = {100, 50};
    t.opacity = 0.5f;  // moving or fading needs no new picture
    Draw();
    EXPECT_EQ(cache.RenderCount(), 1);
    t.text = "Pot 9,000";
    Draw();
    EXPECT_EQ(cache.RenderCount(), 2);
    t.color = {1, 0, 0, 1};
    Draw();
    EXPECT_EQ(cache.RenderCount(), 3);
    EXPECT_EQ(cache.Size(), 3u);
    // Frames where nothing changed draw nothing, so nothing ages in them.
    for (int64_t i = 0; i <= TextCache::kKeepFrames; ++i) Draw();
    EXPECT_EQ(cache.Size(), 3u);
    for (int64_t i = 0; i <= TextCache::kKeepFrames; ++i) {
        t.position.x = float(i % 2);
        Draw();
    }
    EXPECT_EQ(cache.Size(), 1u);  // only the text still on screen
}

// A counter that shows a new value every frame, as chips counting up do: the cache holds
// at most its bound, and the frame just drawn keeps every text it showed.
TEST_F(RenderTest, TextCacheStaysBoundedByTextsThatNeverRepeat) {
    Text& counter = layer.Add<Text>("counter", "", 20);
    std::vector<Text*> onScreen;
    for (int k = 0; k < 8; ++k)
        onScreen.push_back(&layer.Add<Text>("row" + std::to_string(k), "row " + std::to_string(k), 20));
    TextCache& cache = out.Texts();
    size_t most = 0;
    // Three times as many different strings as the cache may hold, so its bound is reached long
    // before the end. The step of 7919 makes the number new in each frame.
    for (int i = 0; i < 3 * int(TextCache::kMaxEntries); ++i) {
        counter.text = std::to_string(1'000'000 + i * 7919);
        Draw();
        // The size is sampled after each frame, since a cache that overflowed and was trimmed
        // later would look right at the end.
        most = std::max(most, cache.Size());
    }
    EXPECT_LE(most, TextCache::kMaxEntries);
    const int64_t renders = cache.RenderCount();
    // An unchanged render count means that making room never threw out a text the last frame had
    // shown.
    Draw();  // the rows and the counter's last value are still there
    EXPECT_EQ(cache.RenderCount(), renders);
}

TEST_F(RenderTest, TextIsDrawnInItsColour) {
    Text& t = layer.Add<Text>("t", "\u2588\u2588\u2588", 40);  // full blocks: solid ink
    t.color = {0, 0, 1, 1};
    SDL_Surface* s = Draw();
    const Px p = At(s, {0, 0});
    EXPECT_GT(p.b, 200);
    EXPECT_LT(p.r, 40);
}

TEST_F(RenderTest, ShrinkToFitKeepsALongTextInsideItsRectangle) {
    // Full blocks: ink everywhere the text is drawn. 12 blocks at 40 units are far wider than 100.
    Text& t = layer.Add<Text>("t", "", 40);
    for (int i = 0; i < 12; ++i) t.text += "\u2588";
    t.color = {0, 0, 1, 1};
    // The rectangle covers x from -50 to 50. The loose text passes 120; the fitted one must still
    // have ink at -45 and none at 60 on either side, so it is shrunk to fill the width and no
    // further.
    t.size = {100, 40};
    SDL_Surface* wide = Draw();
    EXPECT_GT(At(wide, {120, 0}).b, 200) << "without the flag the text runs past its rectangle";
    t.shrinkToFit = true;
    SDL_Surface* fitted = Draw();
    EXPECT_GT(At(fitted, {0, 0}).b, 200);
    EXPECT_GT(At(fitted, {-45, 0}).b, 200);
    EXPECT_LT(At(fitted, {60, 0}).b, 100);
    EXPECT_LT(At(fitted, {-60, 0}).b, 100);
}

TEST_F(RenderTest, EveryCatalogueKeyResolvesToItsPicture) {
    SpriteStore& sprites = out.Sprites();
    for (const ArtEntry& e : ArtLibrary::Catalogue()) {
        // Get gives the sprite the renderer would use, and its size must be the one the catalogue
        // states. Pixels, further down, hands over a surface that the caller frees.
        const Sprite& s = sprites.Get(e.key);
        EXPECT_FALSE(s.missing) << e.key;
        EXPECT_EQ(s.width, e.width) << e.key;
        EXPECT_EQ(s.height, e.height) << e.key;
        SDL_Surface* pixels = sprites.Pixels(e.key);
        ASSERT_NE(pixels, nullptr) << e.key;
        // Something is drawn, and nothing of it is the stand-in magenta.
        int ink = 0, magenta = 0;
        for (int y = 0; y < pixels->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) +
                                                                size_t(y) * pixels->pitch);
            for (int x = 0; x < pixels->w; ++x) {
                // Counts pixels that are more than faintly opaque. At least a fiftieth of the
                // picture must have ink, so a face that came out blank fails even though its size
                // is right.
                ink += (row[x] >> 24) > 16;
                magenta += row[x] == 0xFFFF00FFu;
            }
        }
        SDL_FreeSurface(pixels);
        EXPECT_GT(ink, e.width * e.height / 50) << e.key;
        EXPECT_EQ(magenta, 0) << e.key;
    }
    EXPECT_TRUE(sprites.UnknownKeys().empty());
    EXPECT_GE(ArtLibrary::Catalogue().size(), 52u + 4 + 12);
}

// The desktop icon is the game's own icon drawn at each size, not a scaled copy.
TEST_F(RenderTest, GameIconDrawsAtEveryIconThemeSize) {
    FontSet fonts;
    ArtLibrary art(fonts);
    // Reads the raw ARGB value at surface coordinates, y down, unlike At, because alpha is needed
    // here too.
    auto pixel = [](SDL_Surface* s, int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch)[x];
    };
    SDL_Surface* catalogue = art.Draw("icon/game");
    // At 256 the icon must equal the catalogue's picture pixel for pixel, so both ways of asking
    // for it give the same drawing.
    SDL_Surface* same = art.GameIcon(256);
    ASSERT_NE(catalogue, nullptr);
    ASSERT_NE(same, nullptr);
    int differing = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) differing += pixel(catalogue, x, y) != pixel(same, x, y);
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(catalogue);
    SDL_FreeSurface(same);

    for (int size : {16, 22, 32, 48, 512}) {
        SDL_Surface* icon = art.GameIcon(size);
        ASSERT_NE(icon, nullptr) << size;
        EXPECT_EQ(icon->w, size);
        EXPECT_EQ(icon->h, size);
        const uint32_t corner = pixel(icon, 0, 0), centre = pixel(icon, size / 2, size / 2);
        // Three twentieths in from the left edge at half height: column 2 of a 16-pixel icon,
        // column 76 of a 512-pixel one.
        const uint32_t tile = pixel(icon, size * 3 / 20, size / 2);  // the green tile inside its gold rim
        auto channel = [](uint32_t p, int shift) { return int((p >> shift) & 0xFF); };
        EXPECT_LT(channel(corner, 24), 40) << size << ": the rounded corner is see-through";
        EXPECT_GT(channel(centre, 24), 200) << size;
        EXPECT_GT(channel(centre, 0), channel(centre, 16)) << size << ": the navy spade sits in the middle";
        EXPECT_GT(channel(tile, 8), channel(tile, 16) + 40) << size << ": green felt around the cards";
        SDL_FreeSurface(icon);
    }
    // A size of 0 gives no surface at all, not an empty one.
    EXPECT_EQ(art.GameIcon(0), nullptr);
}

TEST_F(RenderTest, UnknownKeyIsMagentaAndLoggedOnce) {
    // Capture starts before the first draw, as the message is written when the missing key is
    // first asked for. The second draw gives it the chance to appear twice.
    Log::StartCapture();
    Solid(layer, {0, 0}, {40, 40}, {1, 1, 1, 1}).sprite = "no/such-picture";
    SDL_Surface* s = Draw();
    Draw();
    const std::string log = Log::StopCapture();
    const Px p = At(s, {0, 0});
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 255);
    EXPECT_EQ(out.Sprites().UnknownKeys().size(), 1u);
    EXPECT_NE(log.find("no/such-picture"), std::string::npos);
    // First and last occurrence at the same place means that the key stands in the log exactly
    // once.
    EXPECT_EQ(log.find("no/such-picture"), log.rfind("no/such-picture"));
}

// A folder of its own for one test, removed with the object. The process id keeps parallel runs
// apart and the counter separates folders within one run.
class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("spades-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which matters in a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

TEST_F(RenderTest, ScreenshotIsAPngOfTheCanvas) {
    TempDir dir;
    Solid(layer, {-200, 0}, {60, 60}, {0, 1, 0, 1});
    const std::string path = dir.File("shot.png");
    ASSERT_TRUE(out.SavePng(engine.Root(), path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // A loaded PNG may come in another pixel layout, while At reads 32-bit ARGB, so it is
    // converted first.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(argb->w, 1280);
    EXPECT_EQ(argb->h, 720);
    EXPECT_EQ(At(argb, {-200, 0}).g, 255);
    EXPECT_EQ(At(argb, {200, 0}).g, 0);
    SDL_FreeSurface(argb);
    // Writing into a folder that does not exist reports failure; the folder is not created on the
    // way.
    EXPECT_FALSE(out.WritePng(dir.File("no/such/folder/shot.png")));
}

TEST_F(RenderTest, APictureFileHoldingTheSamePictureIsLeftAlone) {
    TempDir dir;
    SdlImageFiles files(out.Sprites());
    const std::string path = dir.File("icon.png");
    ASSERT_TRUE(files.WritePng("coin", path));
    const auto written = std::filesystem::last_write_time(path);
    // Moves the file's time back an hour, so that a rewrite shows clearly even where the file
    // system's clock is coarse.
    std::filesystem::last_write_time(path, written - std::chrono::hours(1));
    ASSERT_TRUE(files.WritePng("coin", path));
    EXPECT_EQ(std::filesystem::last_write_time(path), written - std::chrono::hours(1));
    // Another picture, or a damaged file, is written again.
    ASSERT_TRUE(files.WritePng("star", path));
    EXPECT_NE(std::filesystem::last_write_time(path), written - std::chrono::hours(1));
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a png"; }
    ASSERT_TRUE(files.WritePng("star", path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_FreeSurface(loaded);
    // A picture goes through a ".part" file beside its target; none may be left behind after a
    // finished write.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// A backdrop and the same layer drawn plainly give the same picture; the backdrop is
// composed again only when its look changes.
TEST_F(RenderTest, ABackdropIsComposedOnceAndAgainOnlyWhenItChanges) {
    // Builds the same three layers under either parent, so that the two drawings differ in nothing
    // but the backdrop. It returns the glow, which is changed later.
    auto build = [](Node& parent) -> Image& {
        Image& felt = parent.Add<Image>("felt", "felt/0");
        felt.fillParent = true;
        Image& shade = parent.Add<Image>("shade", "solid");
        shade.fillParent = true;
        shade.color = {0.05f, 0.02f, 0.1f, 0.45f};
        Image& glow = parent.Add<Image>("glow", "glow");
        glow.size = {700, 500};
        glow.color = {1, 0.9f, 0.7f, 0.2f};
        return glow;
    };
    Node& plain = layer.Add<Node>("plain");
    plain.fillParent = true;
    build(plain);
    // Copied, because the next Draw reuses the renderer's surface and would overwrite the picture
    // to compare with.
    SDL_Surface* expected = SDL_DuplicateSurface(Draw());
    plain.SetActive(false);
    Backdrop& room = layer.Add<Backdrop>("room");
    Image& glow = build(room);
    SDL_Surface* got = Draw();
    EXPECT_EQ(out.Nodes().LastStats().backdropsComposed, 1);
    int worst = 0;
    for (Vec2 p : {Vec2{0, 0}, Vec2{-500, 300}, Vec2{300, -200}, Vec2{340, 0}, Vec2{600, 340}}) {
        const Px a = At(expected, p), b = At(got, p);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    // Composing first and copying afterwards may round differently from blending straight onto the
    // canvas, so each channel may be 2 off.
    EXPECT_LE(worst, 2);
    Draw();
    EXPECT_EQ(out.Nodes().LastStats().backdropsComposed, 0);
    const Px before = At(Draw(), {0, 0});
    // A child's tint is part of the backdrop's look: this must bring one new composition, while
    // the unchanged frames before it brought none.
    glow.color.a = 0.6f;
    const Px after = At(Draw(), {0, 0});
    EXPECT_EQ(out.Nodes().LastStats().backdropsComposed, 1);
    EXPECT_GT(after.r, before.r);
    // Drawn before it is hidden: the backdrop is opaque over the canvas.
    room.SetAsLastSibling();
    // The blue square is put first and so lies under the backdrop. If the backdrop let anything
    // through, blue at the centre would rise above its earlier value.
    Solid(layer, {0, 0}, {50, 50}, {0, 0, 1, 1}).SetAsFirstSibling();
    EXPECT_EQ(At(Draw(), {0, 0}).b, after.b);
    SDL_FreeSurface(expected);
}

// Keeping the still start of a frame as one picture never changes what is shown: frame by
// frame, through changes early and late, inside clips, to the kept part's last node
// itself and to the tree's shape, it matches a renderer that draws everything.
TEST_F(RenderTest, TheKeptStillPartLooksLikeAFullDraw) {
    OffscreenRenderer full;
    full.Nodes().KeepStillPart(false);
    Image& felt = layer.Add<Image>("felt", "felt/0");
    felt.fillParent = true;
    std::vector<Image*> items;
    for (int i = 0; i < 12; ++i) {
        Image& it = layer.Add<Image>("item", i % 2 ? "coin" : "card/back");
        it.size = {60, 84};
        it.position = {-500.0f + 90 * i, 100.0f - 15 * i};
        it.rotation = float(i * 7);
        it.color = {1, 1, 1, i % 3 ? 1.0f : 0.6f};
        items.push_back(&it);
    }
    Node& clip = layer.Add<Node>("clip");
    clip.size = {300, 120};
    clip.position = {0, -250};
    clip.clipChildren = true;
    Text& inside = clip.Add<Text>("inside", "clipped 0", 40);
    inside.position = {100, 0};
    Image& dim = Solid(layer, {0, 0}, {0, 0}, {0, 0, 0.1f, 1});
    dim.fillParent = true;
    dim.opacity = 0.5f;
    Text& top = layer.Add<Text>("top", "0", 30);
    top.position = {0, 300};

    auto same = [&](const char* step) {
        SDL_Surface* a = out.Render(engine.Root());
        EXPECT_EQ(DifferingRows(a, full.Render(engine.Root())), 0) << step;
    };
    same("first");
    same("still: its copies made");
    same("still: the frame kept");
    EXPECT_TRUE(out.Nodes().LastStats().partial);
    EXPECT_EQ(out.Nodes().LastStats().redrawnPixels, 0);
    for (int i = 1; i <= 3; ++i) {
        top.text = std::to_string(i);  // only the end changes
        same("top");
    }
    // A small change alone redraws its old and new places.
    EXPECT_TRUE(out.Nodes().LastStats().partial);
    EXPECT_LT(out.Nodes().LastStats().redrawnPixels, 1280 * 720 / 10);
    items[3]->position.x += 7;
    same("an early item moved");
    same("still again");
    inside.text = "clipped 1";
    same("inside the clip");
    dim.opacity = 0.3f;
    same("the dim");
    same("the dim, still");
    items[11]->SetActive(false);
    same("an item hidden");
    felt.sprite = "felt/1";
    same("the felt");
    same("the felt, still");
    top.Destroy();
    engine.Step();
    same("the last node gone");
    dim.Destroy();
    engine.Step();
    same("the dim gone");
    layer.Add<Image>("late", "star").size = {80, 80};
    same("a node added");
    same("a node added, still");
}

// Panels over cards (the last trick, the table menu) hide what is under them: the same
// pixels over white as over black, where the see-through panel lets them show.
TEST_F(RenderTest, TheDeepPanelHidesWhatIsUnderIt) {
    Image& under = Solid(layer, {0, 0}, {400, 400}, {1, 1, 1, 1});
    for (const char* sprite : {"panel/deep", "panel/dark"}) {
        Image& panel = layer.Add<Image>(sprite, sprite);
        panel.size = {300, 300};
        panel.sliced = true;
        panel.sliceBorder = 40;
        under.color = {1, 1, 1, 1};
        const Px overWhite = At(Draw(), {0, 0});
        under.color = {0, 0, 0, 1};
        const Px overBlack = At(Draw(), {0, 0});
        if (std::string(sprite) == "panel/deep") {
            EXPECT_EQ(overWhite.r, overBlack.r);
            EXPECT_EQ(overWhite.b, overBlack.b);
        } else {
            EXPECT_GT(overWhite.r, overBlack.r) << "the translucent panel shows what is under it";
        }
        panel.Destroy();
        Draw();
    }
}

// A frame where only decorations changed redraws their rectangles alone, and shows what a
// whole draw shows: a glow breathing under a panel, a text pulsing over it, sparkles
// stepping, one of them moving out of its old place, a still text changing, and then the
// whole felt.
TEST_F(RenderTest, OnlyDecorationsChangedRedrawsTheirRectanglesAsAWholeDrawWould) {
    OffscreenRenderer full;
    full.Nodes().KeepStillPart(false);
    Image& felt = layer.Add<Image>("felt", "felt/0");
    felt.fillParent = true;
    Image& glow = layer.Add<Image>("glow", "glow");
    glow.size = {400, 400};
    glow.color = {1, 0.8f, 0.3f, 0.5f};
    glow.decoration = true;
    Image& panel = Solid(layer, {0, -60}, {300, 200}, {0.9f, 0.9f, 0.8f, 1});
    Text& spin = layer.Add<Text>("spin", "SPIN", 34);
    spin.outline = {true, Color{0, 0, 0, 0.6f}, 2};
    spin.decoration = true;
    ParticleBurst& stars = layer.Add<ParticleBurst>("stars", "star");
    stars.position = {-300, 100};
    stars.stepEvery = 0.1;
    stars.speedMin = 60;
    stars.speedMax = 180;
    stars.gravity = 120;
    stars.lifetime = 1.4f;
    stars.decoration = true;
    Random rng(3);
    stars.random = &rng;
    stars.Emit(4);
    Text& label = layer.Add<Text>("label", "50,000", 28);
    label.position = {0, 300};

    auto same = [&](const char* step) {
        SDL_Surface* a = out.Render(engine.Root());
        EXPECT_EQ(DifferingRows(a, full.Render(engine.Root())), 0) << step;
        return out.Nodes().LastStats();
    };
    same("first");
    same("copies made");
    EXPECT_EQ(same("at rest").redrawnPixels, 0);
    constexpr int kCanvas = 1280 * 720;
    for (int k = 1; k <= 30; ++k) {
        glow.color.a = 0.3f + 0.02f * float(k % 12);
        spin.SetScale(1 + 0.01f * float(k % 15));
        engine.Step(100'000);  // the sparkles step
        const NodeRenderer::Stats s = same("decorations stepped");
        EXPECT_TRUE(s.partial) << k;
        EXPECT_GT(s.redrawnPixels, 0) << k;
        EXPECT_LT(s.redrawnPixels, kCanvas / 3) << k;
    }
    spin.position = {500, -250};  // away from where it was: both places are redrawn
    EXPECT_TRUE(same("a decoration moved away").partial);
    label.text = "60,000";
    EXPECT_TRUE(same("a still text changed: its places alone").partial);
    felt.sprite = "felt/1";
    EXPECT_FALSE(same("the rest changed").partial);
    EXPECT_TRUE(same("at rest again").partial);
    panel.SetActive(false);
    EXPECT_FALSE(same("a still node hidden").partial);
    glow.SetActive(false);
    EXPECT_FALSE(same("a decoration hidden").partial);
    same("at rest at last");
}

// A still 9-slice panel is drawn from one copy after its first frames: the same pixels.
TEST_F(RenderTest, AStillSlicedPanelFromItsCopyMatchesTheDirectDraw) {
    // Turned off so that the copies of single panels are what gets measured, not a kept picture of
    // the whole start of the frame.
    out.Nodes().KeepStillPart(false);
    Image& felt = layer.Add<Image>("felt", "felt/0");
    felt.fillParent = true;
    Image& panel = layer.Add<Image>("panel", "panel/dark");
    panel.size = {900, 520};
    panel.position = {20, -10};
    panel.sliced = true;
    panel.sliceBorder = 40;
    panel.color = {0.9f, 0.95f, 1, 1};
    Image& pill = layer.Add<Image>("pill", "panel/pill");
    pill.size = {240, 60};
    pill.position = {-300, 250};
    pill.sliced = true;
    pill.sliceBorder = 22;
    // The first frame draws both panels piece by piece, which the count of 0 copies confirms, so
    // it serves as the reference.
    SDL_Surface* first = SDL_DuplicateSurface(Draw());
    EXPECT_EQ(out.Nodes().LastStats().cachedCopies, 0);
    Draw();
    SDL_Surface* copied = Draw();
    EXPECT_GE(out.Nodes().LastStats().cachedCopies, 2);
    // Nearest sampling of a stretched corner may start half a texel apart from SDL's own
    // stretch: a soft edge can differ by a shade here and there, never a piece misplaced.
    int samples = 0, differing = 0;
    // Every second pixel both ways gives 640 x 360 = 230,400 samples; fewer than 1,152 of them,
    // half a percent, may differ.
    for (int y = 0; y < copied->h; y += 2)
        for (int x = 0; x < copied->w; x += 2) {
            // At converts the point back and cuts off the fraction. Aiming at the middle of the
            // pixel makes it read column x and row y even with small rounding errors.
            const Vec2 p = LogicalToCanvas(float(x) + 0.5f, float(y) + 0.5f);
            const Px a = At(first, p), b = At(copied, p);
            ++samples;
            // A sample counts as different when one of its channels is more than 6 off, which lets
            // small shade changes pass.
            differing += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 6;
        }
    EXPECT_LT(differing, samples / 200);
    SDL_FreeSurface(first);
}

// A popup at rest over a screen keeps a picture of its own above the screen's; what is
// under it changing a little, its content made anew, its growing and closing: every frame
// shows what a renderer that keeps nothing shows, pixel for pixel.
TEST_F(RenderTest, KeptPicturesOverAndUnderAPopupLookLikeAFullDraw) {
    OffscreenRenderer full;
    full.Nodes().KeepStillPart(false);
    Image& felt = layer.Add<Image>("felt", "felt/0");
    felt.fillParent = true;
    for (int i = 0; i < 10; ++i) {
        Image& card = layer.Add<Image>("card", i % 2 ? "card/back" : "coin");
        card.size = {60, 84};
        card.position = {-450.0f + 100 * i, 200};
    }
    Text& timer = layer.Add<Text>("timer", "00:59", 28);
    timer.position = {-500, 300};
    const Popup scene = ReviewLikePopup(layer);
    Node& popup = scene.popup;
    Image& shade = scene.shade;
    Image& panel = scene.panel;
    Node& table = scene.table;
    auto fill = [&table](int step) {
        table.DestroyChildren();
        for (int i = 0; i < 8; ++i) {
            Image& c = table.Add<Image>("c", "card/back");
            c.size = {68, 96};
            c.position = {-300.0f + 40 * float(i + step % 3), -60};
        }
        table.Add<Text>("step", "step " + std::to_string(step), 22).position = {0, -200};
    };
    fill(0);
    auto same = [&](const std::string& step) {
        engine.Step();
        SDL_Surface* a = out.Render(engine.Root());
        EXPECT_EQ(DifferingRows(a, full.Render(engine.Root())), 0) << step;
    };
    for (int i = 0; i < 4; ++i) same("at rest " + std::to_string(i));
    for (int step = 1; step <= 9; ++step) {
        // A step every frame; the timer under the popup ticks with some of them.
        fill(step);
        if (step % 3 == 0) timer.text = "00:5" + std::to_string(9 - step);
        same(step % 3 ? "a step" : "a step, the timer ticking");
    }
    timer.text = "00:40";
    same("the timer alone");
    for (int i = 0; i < 3; ++i) same("at rest again " + std::to_string(i));
    for (float s : {0.5f, 0.8f, 1.1f, 1.0f}) {
        panel.SetScale(s);
        shade.opacity = 0.6f * s;
        same("growing");
    }
    panel.color.a = 0.5f;
    same("faded");
    same("faded, still");
    popup.Destroy();
    same("closed");
    same("closed, still");
}

// A table whose cards are made anew each step: the picture kept while the popup rests ends
// at the table, so the very first step draws over it, and stays true to a full draw.
TEST_F(RenderTest, APictureKeptUpToATableThatChangesOftenLooksLikeAFullDraw) {
    OffscreenRenderer full;
    full.Nodes().KeepStillPart(false);
    for (int i = 0; i < 12; ++i) {
        Image& card = layer.Add<Image>("card", i % 2 ? "card/back" : "coin");
        card.size = {60, 84};
        card.position = {-550.0f + 100 * i, 200};
    }
    Text& timer = layer.Add<Text>("timer", "00:59", 28);
    timer.position = {-500, 300};
    const Popup scene = ReviewLikePopup(layer);
    Image& panel = scene.panel;
    Text& title = scene.title;
    Node& table = scene.table;
    table.childrenChangeOften = true;
    Text& footer = panel.Add<Text>("footer", "step 0", 22);
    footer.position = {0, -220};
    auto fill = [&](int step) {
        table.DestroyChildren();
        for (int i = 0; i < 8; ++i) {
            Image& c = table.Add<Image>("c", i % 2 ? "card/back" : "coin");
            c.size = {68, 96};
            c.position = {-300.0f + 40 * float(i + step % 3), -60};
        }
        footer.text = "step " + std::to_string(step);
    };
    fill(0);
    auto same = [&](const std::string& what) {
        engine.Step();
        SDL_Surface* a = out.Render(engine.Root());
        EXPECT_EQ(DifferingRows(a, full.Render(engine.Root())), 0) << what;
    };
    for (int i = 0; i < 4; ++i) same("at rest " + std::to_string(i));
    fill(1);
    same("the first step");
    EXPECT_TRUE(out.Nodes().LastStats().coverReused && !out.Nodes().LastStats().coverMade)
        << "the first step found no kept picture to draw over";
    fill(2);
    timer.text = "00:58";
    same("a step, the timer under the popup ticking");
    timer.text = "00:57";
    same("the timer alone");
    fill(3);
    title.text = "REVIEW 2";
    same("a step, the title over the panel changing");
    table.position = {10, 0};
    same("the table itself moved");
    fill(4);
    same("a step after it moved");
    for (int i = 0; i < 3; ++i) same("at rest again " + std::to_string(i));
    table.SetActive(false);
    same("the table hidden");
    table.SetActive(true);
    fill(5);
    same("the table shown again, a step");
    same("still");
}

// A growing or fading picture drawn without a copy lands as SDL draws it itself: the same
// place and colours within a shade, whether it is stretched or not.
TEST_F(RenderTest, StretchedAndFadedPicturesMatchSdlsOwnDrawing) {
    const Sprite& sprite = out.Sprites().Get("panel/dark");
    const Sprite& coin = out.Sprites().Get("coin");
    ASSERT_FALSE(sprite.missing);
    Image& felt = Solid(layer, {0, 0}, {0, 0}, {0.2f, 0.4f, 0.3f, 1});
    felt.fillParent = true;
    Image& panel = layer.Add<Image>("panel", "panel/dark");
    panel.size = {700, 400};
    panel.position = {-100, 0};
    panel.sliced = true;
    panel.sliceBorder = 40;
    panel.color = {1, 0.9f, 0.8f, 0.7f};
    Image& picture = layer.Add<Image>("coin", "coin");
    picture.size = {150, 150};
    picture.position = {400, 100};
    picture.color = {1, 1, 1, 0.6f};
    SDL_Surface* ours = SDL_DuplicateSurface(Draw());
    ASSERT_NE(ours, nullptr);

    // The same three draws by SDL alone, each of the panel's pieces at the edges the
    // renderer snaps them to.
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, ours->w, ours->h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(canvas);
    ASSERT_NE(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 51, 102, 77, 255);
    SDL_RenderClear(sdl);
    auto texture = [sdl](const Sprite& s, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s.pixels);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        return t;
    };
    SDL_Texture* p = texture(sprite, 255, 230, 204, 179);
    const int sl = sprite.slice.Any() ? sprite.slice.left : 40;
    const float f =
        40.0f / float(std::max({sprite.slice.left, sprite.slice.right, sprite.slice.top, sprite.slice.bottom, 1}));
    const Vec2 lo = CanvasToLogical({-450, -200}), hi = CanvasToLogical({250, 200});
    const int x0 = int(std::lround(lo.x)), x3 = int(std::lround(hi.x));
    const int y3 = int(std::lround(hi.y)), y0 = int(std::lround(lo.y));
    const int bl = int(std::lround(float(sprite.slice.left) * f)), br = int(std::lround(float(sprite.slice.right) * f));
    const int bt = int(std::lround(float(sprite.slice.top) * f)), bb = int(std::lround(float(sprite.slice.bottom) * f));
    const std::array<int, 4> xs{x0, x0 + bl, x3 - br, x3}, ys{y3, y3 + bt, y0 - bb, y0};
    const std::array<int, 4> us{0, sl, sprite.width - sprite.slice.right, sprite.width};
    const std::array<int, 4> vs{0, sprite.slice.top, sprite.height - sprite.slice.bottom, sprite.height};
    for (size_t j = 0; j < 3; ++j)
        for (size_t i = 0; i < 3; ++i) {
            const SDL_Rect src{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            const SDL_Rect dst{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopy(sdl, p, &src, &dst);
        }
    SDL_Texture* c = texture(coin, 255, 255, 255, 153);
    const Vec2 clo = CanvasToLogical({325, 25}), chi = CanvasToLogical({475, 175});
    const SDL_Rect cdst{int(std::lround(clo.x)), int(std::lround(chi.y)), int(std::lround(chi.x - clo.x)),
                        int(std::lround(clo.y - chi.y))};
    SDL_RenderCopy(sdl, c, nullptr, &cdst);
    SDL_RenderPresent(sdl);
    int samples = 0, differing = 0;
    for (int y = 0; y < ours->h; y += 2)
        for (int x = 0; x < ours->w; x += 2) {
            const Vec2 at = LogicalToCanvas(float(x) + 0.5f, float(y) + 0.5f);
            const Px a = At(ours, at), b = At(canvas, at);
            ++samples;
            differing += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 6;
        }
    EXPECT_LT(differing, samples / 200);
    SDL_DestroyTexture(p);
    SDL_DestroyTexture(c);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(canvas);
    SDL_FreeSurface(ours);
}

TEST_F(RenderTest, APlainColourIsAFilledRectangleWhereItsPictureWouldBe) {
    Image& dim = Solid(layer, {0, 0}, {0, 0}, {0, 0, 0, 1});
    dim.fillParent = true;
    dim.opacity = 0.5f;
    Image& bar = Solid(layer, {100, 50}, {200, 20}, {1, 1, 1, 1});
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    Solid(layer, {-300, 0}, {40, 40}, {1, 0, 0, 1}).rotation = 45;  // turned: drawn as a picture
    SDL_Surface* s = Draw();
    // The dim and the bar are upright and of one colour, so they count as plain rectangles. The
    // square turned by 45 degrees does not, though it must still be drawn.
    EXPECT_EQ(out.Nodes().LastStats().rects, 2);
    EXPECT_EQ(At(s, {0, 0}).r, 0);
    // The bar spans x from 0 to 200 and is filled to 100, so 50 is lit and 150 is not.
    EXPECT_EQ(At(s, {50, 50}).r, 255);  // the filled half
    EXPECT_EQ(At(s, {150, 50}).r, 0);   // the empty half
    EXPECT_EQ(At(s, {-300, 0}).r, 255);
}

TEST_F(RenderTest, PictureFilesRoundTripAndBadOnesFallBack) {
    TempDir dir;
    SdlImageFiles files(out.Sprites());
    const std::string png = dir.File("coin.png");
    ASSERT_TRUE(files.WritePng("coin", png));
    EXPECT_TRUE(files.Readable(png));
    const auto key = files.LoadImage(png);
    ASSERT_TRUE(key.has_value());
    // The key holds the absolute path, so it names the same file whichever way the path was
    // written.
    EXPECT_EQ(*key, "file:" + SpriteStore::AbsolutePath(png));
    const Sprite& s = out.Sprites().Get(*key);
    EXPECT_FALSE(s.missing);
    EXPECT_EQ(s.width, 64);

    EXPECT_FALSE(files.WritePng("no/such-picture", dir.File("x.png")));
    EXPECT_FALSE(files.LoadImage(dir.File("missing.png")).has_value());
    const std::string junk = dir.File("junk.png");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the file is read.
    std::ofstream(junk) << "not a picture";
    EXPECT_FALSE(files.LoadImage(junk).has_value());
    // A stored picture that no longer reads shows the default picture.
    const Sprite& fallback = out.Sprites().Get("file:" + junk);
    EXPECT_FALSE(fallback.missing);
    EXPECT_EQ(fallback.width, 128);
}

// A full disk: the process may not grow any file past `bytes` (SIGXFSZ ignored makes
// writes fail with EFBIG, as ENOSPC would).
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, since SIGXFSZ ends the process by default.
    // Only the soft limit is lowered; the hard one stays, so the destructor may raise it again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit first, then the handler, so no write can meet
    // the limit with the default signal action back in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

// The encoder reports success on a full disk; the picture must still never be replaced
// by an empty or cut file, and a cut file left by an older version is not "there".
TEST_F(RenderTest, FullDiskNeverReplacesAPictureWithACutOne) {
    TempDir dir;
    SdlImageFiles files(out.Sprites());
    const std::string png = dir.File("profilepic.png");
    ASSERT_TRUE(files.WritePng("coin", png));
    const auto good = std::filesystem::file_size(png);
    // With 0 bytes nothing can be written; with 100 the file gets a beginning and no end. These
    // are the empty and the cut picture that must never take the place of the good one.
    for (rlim_t room : {rlim_t(0), rlim_t(100)}) {
        SCOPED_TRACE(room);
        Log::StartCapture();
        bool written = true;
        {
            // The limit covers the write alone and ends with the block, so the log and the checks
            // below work under normal conditions.
            FileSizeLimit full(room);
            // Uses another picture than the one on disk. "coin" would match the file and be left
            // alone, and the full disk would never be met.
            written = files.WritePng("avatar/3", png);
        }
        const std::string log = Log::StopCapture();
        EXPECT_FALSE(written);
        EXPECT_NE(log.find("cannot write " + png), std::string::npos) << log;
        EXPECT_EQ(std::filesystem::file_size(png), good);
        EXPECT_TRUE(files.Readable(png));
        EXPECT_FALSE(std::filesystem::exists(png + ".part"));
    }
    // What an older version left behind: empty and cut pictures do not count as there.
    const std::string cut = dir.File("cut.png");
    // Creates an empty file; the stream opens and closes within the statement.
    std::ofstream(cut, std::ios::binary);
    EXPECT_FALSE(files.Readable(cut));
    std::string bytes(good, '\0');
    std::ifstream(png, std::ios::binary).read(bytes.data(), std::streamsize(good));
    // Half of a sound PNG: its header is intact, so reading the size alone would not notice the
    // cut.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(files.Readable(cut));
    // A cut file does not pass for the same picture, so the write goes ahead and the file is whole
    // again.
    ASSERT_TRUE(files.WritePng("coin", cut));
    EXPECT_TRUE(files.Readable(cut));
}

// Hostile picture files are refused before decoding; a real one crops to a round PNG.
TEST_F(RenderTest, HostilePictureFilesAreRefusedAndARealOneCropsRound) {
    TempDir dir;
    SdlImageFiles files(out.Sprites());
    const std::string good = dir.File("good.png");
    ASSERT_TRUE(files.WritePng("avatar/3", good));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 100u);
    auto write = [&](const std::string& name, const std::string& content) {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    std::string huge = bytes;  // IHDR claims 60000 x 60000
    for (int at : {16, 20}) {
        huge[size_t(at)] = 0;
        huge[size_t(at) + 1] = 0;
        huge[size_t(at) + 2] = char(0xEA);
        huge[size_t(at) + 3] = 0x60;
    }
    const std::string jpegHead(
        "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        "\xFF\xC0\x00\x11\x08\x00\x10\x00\x10\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01"
        "\xFF\xD9",
        41);
    const std::pair<std::string, const char*> cases[] = {
        {write("text.png", "hello, not a picture"), "is not a PNG or JPEG picture"},
        {write("cut.png", bytes.substr(0, bytes.size() / 2)), "is cut short"},
        {write("huge.png", huge), "more than is decoded"},
        {write("jpeg.png", jpegHead), "is not the format its name says"},
        {write("png.jpg", bytes), "is not the format its name says"},
        {write("empty.png", ""), "is not a PNG or JPEG picture"},
    };
    for (const auto& [path, why] : cases) {
        EXPECT_NE(CheckPictureFile(path).find(why), std::string::npos) << path << ": " << CheckPictureFile(path);
        EXPECT_FALSE(files.LoadImage(path).has_value()) << path;
        EXPECT_FALSE(files.Readable(path)) << path;
    }
    // A sound file of 9000 x 9000 pixels (10 KB, 81 MB decoded): the start's own check of
    // the profile picture refuses it by its header too, without decoding it.
    const std::string wide = SPADES_SOURCE_DIR "/tests/fixtures/pictures/wide-9000.png";
    EXPECT_NE(CheckPictureFile(wide).find("more than is decoded"), std::string::npos);
    EXPECT_FALSE(files.Readable(wide));
    EXPECT_EQ(CheckPictureFile(write("jpeg.jpg", jpegHead)), "");  // its header is sound
    const auto header = ReadImageHeader(jpegHead);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, 16);
    EXPECT_EQ(header->height, 16);

    EXPECT_EQ(CheckPictureFile(good), "");
    const auto key = files.LoadImage(good);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(files.PictureSize(*key), (std::pair{128, 128}));
    const std::string round = dir.File("round.png");
    ASSERT_TRUE(files.WriteRoundCrop(*key, 32, 32, 64, 100, round));
    SDL_Surface* s = out.Sprites().Pixels("file:" + SpriteStore::AbsolutePath(round));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 100);
    auto alpha = [&](int x, int y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        return int(row[x] >> 24);
    };
    EXPECT_EQ(alpha(1, 1), 0);      // outside the circle
    EXPECT_EQ(alpha(50, 50), 255);  // inside
    SDL_FreeSurface(s);
}

// A big picture is decoded off the frame thread and kept only at the size asked for; its
// colours (transparent edges included) survive the shrinking; a refused file says why.
TEST_F(RenderTest, PicturesDecodeScaledOffTheFrameThread) {
    TempDir dir;
    SdlImageFiles files(out.Sprites());
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 4096, 2048, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(big, nullptr);
    const SDL_Rect left{0, 0, 2048, 2048};
    SDL_FillRect(big, nullptr, 0x00000000u);
    SDL_FillRect(big, &left, 0xFF20C040u);
    SDL_Surface* small = ShrinkToFit(big, 300);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->w, 300);
    EXPECT_EQ(small->h, 150);
    const auto* px = static_cast<const uint32_t*>(small->pixels);
    EXPECT_EQ(px[10], 0xFF20C040u);
    EXPECT_EQ(px[290] >> 24, 0u);
    SDL_FreeSurface(small);
    const std::vector<uint8_t> png = EncodePng(big, false);
    SDL_FreeSurface(big);
    const std::string path = dir.File("icon.img");
    ASSERT_TRUE(WriteFileAtomically(path, png, false));
    const std::string wide = SPADES_SOURCE_DIR "/tests/fixtures/pictures/wide-9000.png";
    const uint64_t good = files.DecodeScaled(path, 300), refused = files.DecodeScaled(wide, 300);
    const uint64_t dropped = files.DecodeScaled(path, 64);
    files.Forget(dropped);
    PictureAnswer a, b;
    for (int i = 0; i < 20000 && (a.state == PictureState::Decoding || b.state == PictureState::Decoding); ++i) {
        if (a.state == PictureState::Decoding) a = files.Collect(good);
        if (b.state == PictureState::Decoding) b = files.Collect(refused);
        SDL_Delay(1);
    }
    ASSERT_EQ(a.state, PictureState::Ready) << a.problem;
    EXPECT_EQ(files.PictureSize(a.sprite), (std::pair{300, 150}));
    EXPECT_EQ(b.state, PictureState::Failed);
    EXPECT_NE(b.problem.find("more than is decoded"), std::string::npos) << b.problem;
    EXPECT_EQ(files.Collect(good).state, PictureState::Failed);  // an answer is given once
    EXPECT_EQ(files.Collect(dropped).state, PictureState::Failed);
}

TEST(LetterboxTest, CanvasAndWindowPointsMapBothWays) {
    struct Case {
        int w, h;
        Vec2 window;  // where the canvas centre lands
        float scale;
    };
    // The scale is the smaller of w / 1280 and h / 720, and what is left over is split evenly. At
    // 1600 x 720 that is 1, with bars of 160 left and right; at 640 x 720 it is 0.5, with a
    // picture 360 high and bars of 180 above and below.
    const Case cases[] = {
        {1280, 720, {640, 360}, 1},  {1920, 1080, {960, 540}, 1.5f}, {1600, 720, {800, 360}, 1},
        {1280, 1000, {640, 500}, 1}, {640, 720, {320, 360}, 0.5f},
    };
    for (const Case& c : cases) {
        const Letterbox box = ComputeLetterbox(c.w, c.h);
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
        const Vec2 centre = CanvasToWindow(box, {0, 0});
        EXPECT_FLOAT_EQ(centre.x, c.window.x);
        EXPECT_FLOAT_EQ(centre.y, c.window.y);
        // The canvas's top-left corner: (-640, 360) with y up.
        const Vec2 corner = WindowToCanvas(box, box.offsetX, box.offsetY);
        EXPECT_FLOAT_EQ(corner.x, -640);
        EXPECT_FLOAT_EQ(corner.y, 360);
        // There and back again: a point off both axes shows a swapped axis or a wrong sign that
        // the centre would hide.
        const Vec2 back = WindowToCanvas(box, CanvasToWindow(box, {123, -45}).x, CanvasToWindow(box, {123, -45}).y);
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, -45, 1e-3);
    }
}

TEST(LetterboxTest, MatchesSdlLogicalSizeAndItsMouseEvents) {
    // A hidden window on SDL's dummy driver, drawn in software with the canvas as the
    // logical size, the way the shell sets it up: SDL maps window points (and mouse
    // events) to the canvas; ours must agree.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // The driver hint is set before this call, as SDL picks its video driver while the subsystem
    // starts. With the dummy driver no display is needed.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (auto [w, h] : {std::pair{1600, 720}, std::pair{1280, 1000}, std::pair{1920, 1080}}) {
        SDL_Window* win = SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(win, nullptr) << SDL_GetError();
        SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(r, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(r, 1280, 720);
        const Letterbox box = ComputeLetterbox(w, h);
        // The middle of the window and a point just inside the canvas's top-left corner. Both lie
        // on the canvas and not in a bar.
        for (Vec2 p : {Vec2{float(w) / 2, float(h) / 2}, Vec2{box.offsetX + 10, box.offsetY + 20}}) {
            // Mouse events carry whole pixels, so the same rounded point goes through both
            // mappings.
            const int px = int(p.x), py = int(p.y);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(r, px, py, &lx, &ly);
            const Vec2 ours = WindowToCanvas(box, float(px), float(py));
            EXPECT_NEAR(ours.x, LogicalToCanvas(lx, ly).x, 1.0) << w << "x" << h;
            EXPECT_NEAR(ours.y, LogicalToCanvas(lx, ly).y, 1.0) << w << "x" << h;

            // Creating the window and the earlier rounds leave events in the queue; clearing them
            // makes sure that the button press found below is the one pushed here.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            // SDL scales mouse positions for the renderer of the window named in the event, so the
            // id has to be the real one.
            e.button.windowID = SDL_GetWindowID(win);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = px;
            e.button.y = py;
            SDL_PushEvent(&e);
            SDL_Event got{};
            bool seen = false;
            while (SDL_PollEvent(&got))
                if (got.type == SDL_MOUSEBUTTONDOWN) {
                    seen = true;
                    break;
                }
            ASSERT_TRUE(seen);
            // The position has already been turned into logical coordinates by SDL, so
            // EventToCanvas must not apply the letterbox again. SDL stores it in whole pixels,
            // hence the wider tolerance of 1.5.
            const Vec2 fromEvent = AppShell::EventToCanvas(got.button.x, got.button.y);
            EXPECT_NEAR(fromEvent.x, ours.x, 1.5) << w << "x" << h;
            EXPECT_NEAR(fromEvent.y, ours.y, 1.5) << w << "x" << h;
        }
        // The renderer goes before the window it draws into.
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(win);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RenderTest, StillTurnedPicturesComeFromCopiesThatMatchTheDirectDrawing) {
    // The counts of copies below are those of the software renderer, so the test stops here on
    // another one.
    ASSERT_TRUE(out.Software());
    Image& card = layer.Add<Image>("card", "card/K-14");
    card.size = {150, 210};
    card.position = {100, -40};
    card.rotation = 30;
    // A tint below white, so that a copy made without it would come out clearly brighter than the
    // direct drawing.
    card.color = {0.73f, 0.73f, 0.73f, 1};
    SDL_Surface* direct = SDL_DuplicateSurface(Draw());
    EXPECT_EQ(out.Nodes().LastStats().cachedCopies, 0);  // first sighting: drawn directly
    SDL_Surface* copied = Draw();
    EXPECT_EQ(out.Nodes().LastStats().cachedCopies, 1);
    // Same place, same turn, same tint: compare a ring of points over the card.
    const Vec2 probes[] = {{100, -40}, {60, 30}, {140, -110}, {30, -80}, {170, 0}, {200, 200}};
    for (Vec2 p : probes) {
        const Px a = At(direct, p), b = At(copied, p);
        EXPECT_NEAR(a.r, b.r, 40) << p.x << "," << p.y;
        EXPECT_NEAR(a.g, b.g, 40) << p.x << "," << p.y;
        EXPECT_NEAR(a.b, b.b, 40) << p.x << "," << p.y;
    }
    SDL_FreeSurface(direct);
    // A moving card is never copied: a new angle every frame draws directly.
    for (int i = 0; i < 5; ++i) {
        // A copy is made for an angle that stays. A new one each frame would cost a copy that is
        // never used again.
        card.rotation += 3;
        Draw();
        EXPECT_EQ(out.Nodes().LastStats().cachedCopies, 0);
    }
}

// The table as the art is judged: written beside the test (or into SPADES_SHOWCASE_DIR).
TEST_F(RenderTest, ShowcaseTableDrawsWithoutMissingArt) {
    const ShowcaseCounts counts = BuildShowcase(layer);
    EXPECT_GE(counts.images, 50);
    EXPECT_GE(counts.texts, 15);
    // Without the variable the picture goes into the working directory.
    const char* dir = std::getenv("SPADES_SHOWCASE_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/showcase.png";
    Draw();  // the second frame draws still pictures from their copies, as the game does
    ASSERT_TRUE(out.SavePng(engine.Root(), path));
    EXPECT_TRUE(out.Sprites().UnknownKeys().empty());
    EXPECT_GT(out.Nodes().LastStats().quads, counts.images);
}

}  // namespace
}  // namespace spades
