/*
 * Turns picture keys into sizes and freshly drawn surfaces. A fixed list, built on first use,
 * gives each key its native size and slice borders, and a hash index over that list answers
 * lookups. Draw finds the entry, falling back to a plain card face plus a style tail, then picks a
 * painter by key or prefix and converts the painted canvas to a surface. No picture is kept here,
 * so asking twice paints twice.
 */
#include "app/render/Art.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "app/render/ArtDraw.h"

namespace spades {

namespace {

// The push order is the catalogue order. A key added here also needs a branch in Draw; without one
// Draw returns its canvas with nothing painted on it.
std::vector<ArtEntry> BuildCatalogue() {
    std::vector<ArtEntry> v;
    // Leaving out the slice gives four zero borders, which marks a picture that is not a 9-slice
    // panel.
    auto add = [&](std::string key, int w, int h, SpriteSlice s = {}) { v.push_back({std::move(key), w, h, s}); };
    // Four suits by thirteen values give 52 faces, from "card/L-2" to "card/K-14".
    for (char suit : {'L', 'S', 'F', 'K'})
        for (int value = 2; value <= 14; ++value)
            add(std::string("card/") + suit + "-" + std::to_string(value), 150, 210);
    add("card/back", 150, 210);
    add("card/face", 150, 210);
    add("card/highlight", 170, 230);
    for (char suit : {'L', 'S', 'F', 'K'}) add(std::string("suit/") + suit, 64, 64);
    for (int i = 0; i < 4; ++i) add("felt/" + std::to_string(i), 1280, 720);
    add("coin", 64, 64);
    add("chips", 72, 68);
    add("badge/dealer", 48, 48);
    add("badge/red", 44, 44);
    add("badge/spade", 256, 256);
    for (const char* medal : {"gold", "silver", "bronze", "plain"}) add(std::string("badge/") + medal, 48, 48);
    add("dot", 24, 24);
    add("glow", 256, 256);
    add("glow/ring", 200, 200);
    add("spinner", 64, 64);
    add("solid", 8, 8);
    add("star", 64, 64);
    add("wheel", 520, 520);
    add("wheel/pointer", 64, 80);
    for (int i = 0; i < 12; ++i) add("avatar/" + std::to_string(i), 128, 128);
    add("profile/default", 128, 128);
    add("icon/game", 256, 256);
    for (const char* style : {"green", "blue", "red", "gold", "grey"})
        add(std::string("button/") + style, 240, 84, {36, 36, 36, 36});
    add("button/round", 84, 84);
    add("panel/dark", 128, 128, {40, 40, 40, 40});
    add("panel/deep", 128, 128, {40, 40, 40, 40});
    add("panel/frame", 128, 128, {40, 40, 40, 40});
    add("panel/light", 128, 128, {40, 40, 40, 40});
    add("panel/seat", 200, 96, {40, 40, 40, 40});
    add("panel/seat2", 200, 96, {40, 40, 40, 40});
    // Borders run left, top, right, bottom. The deep bottom border of 46 keeps the tail from
    // stretching, leaving 90 - 30 - 46 = 14 rows that do.
    add("panel/bubble", 120, 90, {34, 30, 34, 46});
    add("panel/pill", 96, 44, {20, 20, 20, 20});
    // Zero top and bottom borders slice the ribbon only sideways: the ends keep 96 pixels each and
    // the middle 228 stretch.
    add("panel/ribbon", 420, 84, {96, 0, 96, 0});
    add("bar/back", 200, 28, {14, 0, 14, 0});
    add("bar/fill", 200, 28, {14, 0, 14, 0});
    for (const char* icon : {"back", "info", "settings", "score", "close", "sound", "mute", "lock", "check", "plus",
                             "gift", "video", "trophy", "share", "timer", "user", "pencil", "vibrate"})
        add(std::string("icon/") + icon, 64, 64);
    return v;
}

// The map holds views of the catalogue's strings and pointers to its entries, so it relies on the
// catalogue vector staying unchanged once built.
const std::unordered_map<std::string_view, const ArtEntry*>& Index() {
    static const std::unordered_map<std::string_view, const ArtEntry*> index = [] {
        std::unordered_map<std::string_view, const ArtEntry*> m;
        for (const ArtEntry& e : ArtLibrary::Catalogue()) m.emplace(e.key, &e);
        return m;
    }();
    return index;
}

const ArtEntry* FindPlain(std::string_view key) {
    const auto it = Index().find(key);
    return it == Index().end() ? nullptr : it->second;
}

// A card face in another look: the plain face's key and a tail naming the look,
// "card/K-14/4" (four colours), "card/K-14/L" (large index) or "card/K-14/4L".
struct StyledCard {
    // A view into the caller's key, valid only as long as those characters are.
    std::string_view plain;
    render::CardStyle style;
};

// For "card/K-14/4" the last slash is at index 9, so plain is "card/K-14" and the tail "4" sets
// fourColour. Any other tail, such as "L4", gives nothing.
std::optional<StyledCard> SplitCardStyle(std::string_view key) {
    constexpr std::string_view prefix = "card/";
    if (key.substr(0, prefix.size()) != prefix) return std::nullopt;
    // In an unstyled key such as "card/K-14" the last slash is the prefix's own, at index 4, so
    // there is no tail to split off.
    const size_t slash = key.rfind('/');
    if (slash < prefix.size()) return std::nullopt;
    // The shortest face key, "card/L-2", has 8 characters. Testing the length first keeps the read
    // of the dash at index 6 inside the view.
    const std::string_view plain = key.substr(0, slash), tail = key.substr(slash + 1);
    // Only faces have looks: "card/X-N", never the back or the highlight.
    if (plain.size() < prefix.size() + 3 || plain[prefix.size() + 1] != '-' || !FindPlain(plain)) return std::nullopt;
    render::CardStyle style;
    if (tail == "4")
        style.fourColour = true;
    else if (tail == "L")
        style.largeIndex = true;
    else if (tail == "4L")
        style = {true, true};
    else
        return std::nullopt;
    return StyledCard{plain, style};
}

}  // namespace

const std::vector<ArtEntry>& ArtLibrary::Catalogue() {
    static const std::vector<ArtEntry> catalogue = BuildCatalogue();
    return catalogue;
}

// For a styled face the entry's key is the plain one, so it differs from the key asked for.
const ArtEntry* ArtLibrary::Find(std::string_view key) {
    if (const ArtEntry* e = FindPlain(key)) return e;
    // A styled face has the plain face's size.
    if (std::optional<StyledCard> styled = SplitCardStyle(key)) return FindPlain(styled->plain);
    return nullptr;
}

SDL_Surface* ArtLibrary::Draw(std::string_view key) const {
    using namespace render;
    CardStyle style;
    const ArtEntry* e = FindPlain(key);
    if (!e) {
        const std::optional<StyledCard> styled = SplitCardStyle(key);
        if (!styled) return nullptr;
        // From here on the branches see the plain key; the look survives only in style.
        key = styled->plain;
        style = styled->style;
        // Not null: SplitCardStyle has already found this plain key in the catalogue.
        e = FindPlain(key);
    }
    auto starts = [&](std::string_view prefix) { return key.substr(0, prefix.size()) == prefix; };
    auto rest = [&](std::string_view prefix) { return key.substr(prefix.size()); };

    // Cloths bypass the canvas and take their index from the single digit after the slash.
    if (starts("felt/")) return DrawFeltSurface(int(rest("felt/")[0] - '0'), fonts_);
    if (key == "solid") {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, e->width, e->height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
        return s;
    }

    Canvas c(e->width, e->height);
    if (starts("card/")) {
        // For "K-14" the suit is r[0] and the value is parsed from index 2, giving 14. The named
        // cards must be tested first: "back" would leave "ck", on which std::stoi throws.
        const std::string_view r = rest("card/");
        if (r == "back")
            DrawCardBack(c, fonts_);
        else if (r == "face")
            DrawCardBlank(c);
        else if (r == "highlight")
            DrawCardHighlight(c);
        else
            DrawCardFace(c, fonts_, r[0], std::stoi(std::string(r.substr(2))), style);
    } else if (starts("suit/")) {
        DrawSuitIcon(c, fonts_, rest("suit/")[0]);
    } else if (starts("avatar/")) {
        DrawAvatar(c, fonts_, std::stoi(std::string(rest("avatar/"))));
    } else if (starts("button/")) {
        if (rest("button/") == "round")
            DrawRoundButton(c);
        else
            DrawButton(c, rest("button/"));
    } else if (starts("panel/")) {
        DrawPanel(c, rest("panel/"));
    } else if (starts("bar/")) {
        DrawBar(c, rest("bar/") == "fill");
    } else if (key == "icon/game") {
        // Tested before the general "icon/" prefix, which would otherwise hand "game" to DrawIcon.
        DrawGameIcon(c, fonts_);
    } else if (starts("icon/")) {
        DrawIcon(c, fonts_, rest("icon/"));
    } else if (key == "coin") {
        DrawCoin(c, fonts_);
    } else if (key == "chips") {
        DrawChips(c);
    } else if (key == "badge/dealer") {
        // The dealer, red and spade badges are matched before the "badge/" prefix, because
        // DrawMedal paints any name it does not know as the slate disc.
        DrawDealer(c, fonts_);
    } else if (key == "badge/red") {
        DrawRedBadge(c);
    } else if (key == "badge/spade") {
        DrawSpadeBadge(c, fonts_);
    } else if (starts("badge/")) {
        DrawMedal(c, rest("badge/"));
    } else if (key == "dot") {
        DrawDot(c);
    } else if (key == "glow") {
        DrawGlow(c);
    } else if (key == "glow/ring") {
        DrawGlowRing(c);
    } else if (key == "spinner") {
        DrawSpinner(c);
    } else if (key == "star") {
        DrawStar(c);
    } else if (key == "wheel") {
        DrawWheel(c, fonts_);
    } else if (key == "wheel/pointer") {
        DrawWheelPointer(c);
    } else if (key == "profile/default") {
        DrawDefaultProfile(c);
    }
    return c.ToSurface();
}

// Paints at the requested size instead of scaling the 256-pixel picture. A size of zero or less
// gives nullptr.
SDL_Surface* ArtLibrary::GameIcon(int size) const {
    if (size <= 0) return nullptr;
    render::Canvas c(size, size);
    render::DrawGameIcon(c, fonts_);
    return c.ToSurface();
}

}  // namespace spades
