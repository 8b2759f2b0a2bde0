/*
 * Builds a fixed picture of a card table in play as a node tree, from literal names, amounts and
 * cards with no game state behind them. BuildShowcase lays out the table from the felt and top bar
 * to the seats, trick, hand and buttons, mostly through Builder's helpers, which create, place and
 * count the nodes. Positions are relative to the parent's centre with y pointing up, so a group
 * such as a seat is placed by its own node and its parts follow. The counts go back to the caller.
 */
#include "app/render/Showcase.h"

#include <array>
#include <string>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/Text.h"

namespace spades {

namespace {

// Holds the running counts that BuildShowcase returns. Nodes added directly with Add, such as the
// particle burst and the plain group nodes, are not in them, so a new picture or text should go
// through these helpers.
struct Builder {
    ShowcaseCounts counts;

    // The sprite key is passed as the node's name too, so names are not unique: the table gets
    // five nodes called coin.
    Image& Img(Node& parent, const std::string& sprite, Vec2 pos, Vec2 size) {
        Image& i = parent.Add<Image>(sprite, sprite);
        i.position = pos;
        i.size = size;
        ++counts.images;
        return i;
    }
    Text& Label(Node& parent, const std::string& text, Vec2 pos, float fontSize, Color color = {}, bool bold = false) {
        Text& t = parent.Add<Text>("text", text, fontSize);
        t.position = pos;
        t.color = color;
        t.bold = bold;
        ++counts.texts;
        return t;
    }
    // Counts as two images: the button's own background and the icon laid over it.
    Button& RoundButton(Node& parent, const std::string& icon, Vec2 pos) {
        Button& b = parent.Add<Button>(icon, "button/round", icon);
        b.position = pos;
        b.size = {64, 64};
        ++counts.images;
        Img(b, icon, {0, 2}, {40, 40});
        return b;
    }
    // Counts as one image for the background and, through Label, one text.
    Button& WideButton(Node& parent, const std::string& style, const std::string& label, Vec2 pos, Vec2 size) {
        Button& b = parent.Add<Button>(label, style, label);
        b.position = pos;
        b.size = size;
        b.sliced = true;
        ++counts.images;
        Text& t = Label(b, label, {0, 3}, 24, {1, 1, 1, 1}, true);
        t.shadow.enabled = true;
        t.shadow.color = {0, 0, 0, 0.35f};
        t.shadow.offset = {0, -2};
        return b;
    }

    // A seat: picture in a ring, name, chips and the bid count on a dark panel.
    Node& Seat(Node& parent, Vec2 pos, int avatar, const std::string& name, const std::string& chips,
               const std::string& bid, bool toPlay, bool dealer) {
        Node& seat = parent.Add<Node>("seat");
        seat.position = pos;
        // The glow shares the avatar's centre and is 150 wide against 92, which leaves a rim of 29
        // around the picture.
        if (toPlay) {
            Image& glow = Img(seat, "glow/ring", {-58, 0}, {150, 150});
            glow.color = {1.0f, 0.82f, 0.3f, 0.95f};
        }
        Image& panel = Img(seat, "panel/seat", {22, 0}, {196, 84});
        panel.sliced = true;
        Img(seat, "avatar/" + std::to_string(avatar), {-58, 0}, {92, 92});
        Text& n = Label(seat, name, {44, 20}, 20, {1, 1, 1, 1}, true);
        n.size = {120, 26};
        Img(seat, "coin", {-3, -9}, {22, 22});
        Text& c = Label(seat, chips, {50, -9}, 19, {1.0f, 0.85f, 0.35f, 1}, true);
        // A box 84 wide around x 50 runs from 8 to 92, so it starts where the coin ends (-3 + 11).
        // Left alignment keeps short and long amounts beside the coin.
        c.size = {84, 24};
        c.align = TextAlign::Left;
        Image& pill = Img(seat, "panel/pill", {44, -32}, {82, 26});
        pill.sliced = true;
        // Half the pill's height, as on the user's pills further down: 26 gives 13 and 32 gives
        // 16.
        pill.sliceBorder = 13;
        Label(seat, bid, {44, -32}, 17, {0.85f, 0.93f, 1, 1}, true);
        if (dealer) Img(seat, "badge/dealer", {-94, 34}, {34, 34});
        return seat;
    }
};

}  // namespace

// Adds to root without clearing it, so a second call on the same root would add a second table.
// The counts cover one call only.
ShowcaseCounts BuildShowcase(Node& root) {
    Builder b;
    Node& table = root.Add<Node>("table");
    table.size = {1280, 720};
    // The felt covers the whole table, x from -640 to 640 and y from -360 to 360. The back button
    // at {-590, 315} is therefore centred 50 from the left edge and 45 from the top.
    b.Img(table, "felt/0", {0, 0}, {1280, 720});

    // Top bar: back and the variant on the left, score and settings on the right.
    b.RoundButton(table, "icon/back", {-590, 315});
    Image& mode = b.Img(table, "panel/pill", {-470, 315}, {150, 44});
    mode.sliced = true;
    // This text is a sibling of the pill, not its child, so the position is written twice and both
    // must move together.
    b.Label(table, "CLASSIC", {-470, 315}, 22, {1, 1, 1, 1}, true);
    b.RoundButton(table, "icon/score", {520, 315});
    b.RoundButton(table, "icon/settings", {590, 315});

    // Table values: the pot and the point limits.
    Image& pot = b.Img(table, "panel/pill", {0, 168}, {200, 44});
    pot.sliced = true;
    b.Img(table, "chips", {-70, 170}, {40, 38});
    Text& potText = b.Label(table, "8,000", {14, 168}, 24, {1.0f, 0.86f, 0.35f, 1}, true);
    potText.outline.enabled = true;
    potText.outline.width = 2;
    potText.outline.color = {0.25f, 0.12f, 0.0f, 1};
    b.Label(table, "Points -200 / 150", {0, 134}, 17, {0.85f, 0.95f, 0.88f, 0.9f});
    // Five coins, each 26 high, rise in steps of 4 from y 160 to 176, so they overlap into a
    // stack.
    for (int i = 0; i < 5; ++i) b.Img(table, "coin", {82.0f, 160.0f + i * 4}, {26, 26});

    // Seats: left, top, right; the top one is to play.
    b.Seat(table, {-505, 70}, 4, "Whiskers", "1.25M", "02/04", false, false);
    b.Seat(table, {-40, 255}, 8, "Robo K.", "880,500", "01/03", true, false);
    b.Seat(table, {505, 70}, 1, "Maria", "2.4M", "03/05", false, true);

    // The user's corner: picture, name and chips.
    Node& me = table.Add<Node>("me");
    me.position = {-548, -282};
    b.Img(me, "glow", {0, 0}, {170, 170}).color = {0.4f, 0.9f, 0.5f, 0.35f};
    b.Img(me, "avatar/0", {0, 10}, {96, 96});
    Image& mePill = b.Img(me, "panel/pill", {0, -56}, {132, 32});
    mePill.sliced = true;
    mePill.sliceBorder = 16;
    b.Img(me, "coin", {-46, -56}, {22, 22});
    b.Label(me, "50,000", {10, -56}, 19, {1.0f, 0.85f, 0.35f, 1}, true);
    b.Label(me, "You", {0, 68}, 20, {1, 1, 1, 1}, true).shadow.enabled = true;
    Image& myBid = b.Img(me, "panel/pill", {92, 58}, {80, 26});
    myBid.sliced = true;
    myBid.sliceBorder = 13;
    b.Label(me, "01/04", {92, 58}, 17, {0.85f, 0.93f, 1, 1}, true);

    // Bid bubble over the top seat.
    Image& bubble = b.Img(table, "panel/bubble", {128, 292}, {110, 62});
    bubble.sliced = true;
    b.Label(bubble, "Bid 3", {2, 8}, 20, {0.12f, 0.15f, 0.22f, 1}, true);

    // The trick in the middle; the right seat's spade is winning.
    const std::array<const char*, 3> trick = {"card/L-12", "card/L-9", "card/K-5"};
    // Runs in parallel with trick and turn: entry i of each gives one card's sprite, place and
    // angle. The loop goes by trick's size, so another card needs an entry in all three.
    const std::array<Vec2, 3> at = {Vec2{-84, -14}, Vec2{0, 18}, Vec2{84, -14}};
    const std::array<float, 3> turn = {9, -3, -11};
    for (size_t i = 0; i < trick.size(); ++i) {
        Image& c = b.Img(table, trick[i], at[i], {150, 210});
        c.SetScale(0.72f);
        c.rotation = turn[i];
        if (i == 2) {
            // As a child of the card it follows the card's scale and turn, so its size is set
            // against the unscaled 150x210, ten more on each side.
            Image& hi = b.Img(c, "card/highlight", {0, 0}, {170, 230});
            hi.color = {1, 0.9f, 0.4f, 1};
        }
    }
    Image& broken = b.Img(table, "badge/spade", {230, 150}, {86, 86});
    broken.rotation = -8;

    // The deck piles by the dealer.
    for (int i = 0; i < 3; ++i) {
        // Each back is moved 2 right and 2 up from the one before, so the edges of the pile show.
        Image& back = b.Img(table, "card/back", {388.0f + i * 2, -48.0f + i * 2}, {150, 210});
        back.SetScale(0.45f);
    }

    // The user's thirteen cards, sorted L, S, F, K, fanned along the bottom.
    const std::array<const char*, 13> hand = {"card/L-3",  "card/L-11", "card/S-2",  "card/S-10", "card/S-14",
                                              "card/F-4",  "card/F-7",  "card/F-13", "card/K-2",  "card/K-8",
                                              "card/K-12", "card/K-13", "card/K-14"};
    Node& fan = table.Add<Node>("hand");
    fan.position = {30, -300};
    for (int i = 0; i < 13; ++i) {
        // t runs from -1 at the first card through 0 at the seventh to 1 at the last. The 6 is
        // half of 13 - 1, so it and the loop limit must change with the size of the hand.
        const float t = (i - 6) / 6.0f;
        // x spreads evenly while y drops with the square of t, which bends the row into an arc:
        // card 0 lands at {-370, -26} and card 3, with t -0.5, at {-185, -6.5}. Card 9 would sit
        // at -6.5 too, but its lift of 26 puts it at 19.5.
        Image& c = b.Img(fan, hand[size_t(i)], {t * 370, -t * t * 26 + (i == 9 ? 26.0f : 0.0f)}, {150, 210});
        c.rotation = -t * 12;
        // Cards that may not be played are dimmed; the lifted one takes the Selected tint.
        if (i >= 2 && i <= 4) c.color = {0.73f, 0.73f, 0.73f, 1};
        // Index 9 is card/K-8, the same card that is lifted above. The tints go by place in the
        // hand, so a changed hand needs these indices checked.
        if (i == 9) c.color = {0.655f, 1, 1, 1};
    }

    // A few coins in flight to the pot.
    ParticleBurst& sparks = table.Add<ParticleBurst>("sparks", "star");
    sparks.position = {215, 135};
    sparks.particleSize = 14;
    sparks.color = {1, 0.9f, 0.5f, 1};

    // The hint toast, as the table shows it.
    Image& toast = b.Img(table, "panel/dark", {0, -150}, {470, 46});
    toast.sliced = true;
    toast.sliceBorder = 22;
    b.Label(toast, "Double tap or Swipe to throw card.", {0, 0}, 20, {1, 1, 1, 1});

    // The two buttons are 56 high with centres 62 apart, which leaves a gap of 6; the lower one
    // ends 20 above the table's bottom edge.
    b.WideButton(table, "button/green", "PLAY", {548, -250}, {150, 56});
    b.WideButton(table, "button/gold", "HINT", {548, -312}, {150, 56});
    return b.counts;
}

}  // namespace spades
