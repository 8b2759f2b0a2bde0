// Where the window opens from its remembered geometry, what the file reads as, and what
// is remembered as the window moves, resizes and toggles.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/Folders.h"
#include "app/render/WindowPlacement.h"
#include "platform/TempDir.h"

namespace spades {
namespace {

// Sets all four numbers, so a case made with At has both a place and a size, while a plain {}
// stands for nothing remembered. The maximized flag keeps its default, and tests that need it set
// it afterwards.
RememberedWindow At(int x, int y, int w, int h, bool full = false) {
    RememberedWindow r;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.fullScreen = full;
    return r;
}

// A 1920x1080 primary with a 40-point panel at the bottom, and a 1280x1024 display to its right.
const DisplayArea kPrimary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
// Starts at x 1920, exactly where the primary ends, so a window can straddle the two without a
// gap. It has no panel, so its usable area equals its bounds.
const DisplayArea kRight{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}};
// Negative x with the bottoms level: 56 + 1024 = 1080. A remembered x below zero is therefore a
// real place when this display is present.
const DisplayArea kLeft{{-1280, 56, 1280, 1024}, {-1280, 56, 1280, 1024}};

// Runs PlanWindow over a table of cases, each giving the remembered window, the displays and the
// exact rectangle wanted. Size is settled against the usable area and the minimum, then the place:
// kept if it fits, pushed inside if partly off, centred on the primary if on no display.
TEST(WindowPlanTest, PlacesTheWindowOnTheDisplaysThereAreNow) {
    struct Case {
        const char* name;
        RememberedWindow remembered;
        std::vector<DisplayArea> displays;
        WindowRect expected;
        const char* note;  // a part of the log line; empty: none
    };
    // Centring uses the usable area, not the whole display: 1280x720 gives (1920 - 1280) / 2 = 320
    // and (1040 - 720) / 2 = 160, and 800x450 gives 560 and 295. Pushing inside moves by the least
    // needed: a right edge at 2900 + 800 = 3700 is past 3200, so x becomes 3200 - 800 = 2400. A
    // window at 1800 has 120 points on the primary and 680 on the right display, so it goes to
    // 1920. On the 600x300 display the minimum size wins over fitting.
    const std::vector<Case> cases = {
        {"first run: the canvas size, centred in the usable area", {}, {kPrimary}, {320, 160, 1280, 720}, ""},
        {"fits: kept as it was", At(100, 50, 800, 450), {kPrimary, kRight}, {100, 50, 800, 450}, ""},
        {"on the second display", At(2000, 100, 1000, 600), {kPrimary, kRight}, {2000, 100, 1000, 600}, ""},
        {"on a display left of the primary", At(-1000, 100, 800, 450), {kPrimary, kLeft}, {-1000, 100, 800, 450}, ""},
        {"too big: shrunk to the usable area", At(0, 0, 3000, 2000), {kPrimary}, {0, 0, 1920, 1040}, "does not suit"},
        {"below the minimum: grown to it", At(100, 100, 100, 50), {kPrimary}, {100, 100, 640, 360}, "does not suit"},
        {"off every display: centred on the primary",
         At(5000, 50, 800, 450),
         {kPrimary, kRight},
         {560, 295, 800, 450},
         "on no display"},
        {"monitor unplugged: centred on the primary",
         At(2000, 100, 1000, 600),
         {kPrimary},
         {460, 220, 1000, 600},
         "on no display"},
        {"far up and left", At(-5000, -5000, 800, 450), {kPrimary}, {560, 295, 800, 450}, "on no display"},
        {"partly over the second display's right edge",
         At(2900, 100, 800, 450),
         {kPrimary, kRight},
         {2400, 100, 800, 450},
         "partly off"},
        {"straddling two displays: onto the one it mostly covers",
         At(1800, 100, 800, 450),
         {kPrimary, kRight},
         {1920, 100, 800, 450},
         "partly off"},
        {"title bar above the top", At(300, -20, 800, 450), {kPrimary}, {300, 0, 800, 450}, "partly off"},
        {"under the panel", At(300, 800, 800, 450), {kPrimary}, {300, 590, 800, 450}, "partly off"},
        {"overflowing numbers",
         At(INT_MAX, INT_MAX, INT_MAX, INT_MAX),
         {kPrimary},
         {0, 0, 1920, 1040},
         "on no display"},
        {"most negative place with the largest size",
         At(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
         {kPrimary},
         {0, 0, 1920, 1040},
         "on no display"},
        {"a display smaller than the minimum",
         At(0, 0, 1280, 720),
         {{{0, 0, 600, 300}, {0, 0, 600, 300}}},
         {0, 0, 640, 360},
         "does not suit"},
        {"usable area unknown: the whole display",
         At(10, 10, 800, 450),
         {{{0, 0, 1024, 768}, {0, 0, 0, 0}}},
         {10, 10, 800, 450},
         ""},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failure below, since the checks share the same lines for the
        // whole table.
        SCOPED_TRACE(c.name);
        const WindowPlan plan = PlanWindow(c.remembered, c.displays);
        // Holds for the cases centred on the primary too: their rectangle is already worked out,
        // and the flag is kept for when there is no display to work with.
        EXPECT_FALSE(plan.centred);
        // Prints the planned rectangle by hand as "x,y wxh", so that a failure shows the numbers.
        EXPECT_EQ(plan.rect, c.expected) << plan.rect.x << "," << plan.rect.y << " " << plan.rect.w << "x"
                                         << plan.rect.h;
        // Tests the first character, which is the terminating zero for an empty note.
        if (*c.note) {
            EXPECT_NE(plan.note.find(c.note), std::string::npos) << plan.note;
        } else {
            // A plan that changed nothing must also say nothing, so an unexpected note fails the
            // case.
            EXPECT_EQ(plan.note, "");
        }
    }
}

// The mode and the rectangle are separate results: the rectangle stays the windowed 800x450 one in
// either mode, so that leaving the mode has a window to go back to.
TEST(WindowPlanTest, FullScreenAndMaximisedComeBackOverTheWindowedGeometry) {
    RememberedWindow full = At(100, 50, 800, 450, true);
    full.maximized = true;  // full screen wins; leaving it gives the plain window
    WindowPlan plan = PlanWindow(full, {kPrimary});
    EXPECT_TRUE(plan.fullScreen);
    EXPECT_FALSE(plan.maximized);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(plan.rect, (WindowRect{100, 50, 800, 450}));

    RememberedWindow maximized = At(100, 50, 800, 450);
    maximized.maximized = true;
    plan = PlanWindow(maximized, {kPrimary});
    EXPECT_FALSE(plan.fullScreen);
    EXPECT_TRUE(plan.maximized);
    EXPECT_EQ(plan.rect, (WindowRect{100, 50, 800, 450}));

    // Full screen with its windowed place on no display: still full screen, on the primary.
    plan = PlanWindow(At(9000, 9000, 800, 450, true), {kPrimary});
    EXPECT_TRUE(plan.fullScreen);
    // The windowed place is repaired even though full screen hides it: 9000,9000 is on no display,
    // so 800x450 is centred at 560,295 for when full screen ends.
    EXPECT_EQ(plan.rect, (WindowRect{560, 295, 800, 450}));
}

// With no usable display there is nothing to centre in, so the plan sets centred and only its size
// matters. The place in the rectangle is deliberately not checked.
TEST(WindowPlanTest, WithoutDisplaysTheSystemCentresASaneSize) {
    // Two ways of having no display: an empty list, and one entry whose areas are both empty. They
    // must give the same plan.
    for (const std::vector<DisplayArea>& displays :
         {std::vector<DisplayArea>{}, std::vector<DisplayArea>{DisplayArea{}}}) {
        // One size far too large and one far too small, so a single call checks both limits.
        WindowPlan plan = PlanWindow(At(100, 50, INT_MAX, 1), displays);
        EXPECT_TRUE(plan.centred);
        // Without a display to shrink to, the width still has an upper limit, so INT_MAX comes out
        // as 16384 while a height of 1 is raised to the minimum.
        EXPECT_EQ(plan.rect.w, 16384);
        EXPECT_EQ(plan.rect.h, kWindowMinHeight);
        plan = PlanWindow({}, displays);
        EXPECT_TRUE(plan.centred);
        EXPECT_EQ(plan.rect.w, kWindowDefaultWidth);
        EXPECT_EQ(plan.rect.h, kWindowDefaultHeight);
    }
}

// ParseWindowFile keeps the good parts of a file and names the bad ones. The place and the size
// are each kept or dropped as a pair, independently of each other and of the flags.
TEST(WindowFileTest, ReadsWhatItCanAndSaysWhatItDropped) {
    struct Case {
        const char* text;
        // An empty optional means the value was dropped or absent. Only x and width are listed,
        // because the loop checks that y and height are present or absent along with them.
        std::optional<int> x, width;
        bool fullScreen;
        const char* problem;  // a part of it; empty: none
    };
    // The number rows sit on the edges of int: 2147483647 is read, while 2147483648 and
    // -2147483649 are one step outside and refused. 18446744073709551615 is the largest unsigned
    // 64-bit value and would become -1 if it were simply narrowed. A height of 1 passes here,
    // since the minimum size is applied by PlanWindow and not by the parser. Unknown keys and a
    // missing y are not reported as problems.
    const std::vector<Case> cases = {
        {R"({"x":10,"y":20,"width":800,"height":450,"fullScreen":true,"maximized":false})", 10, 800, true, ""},
        {R"({"x":-300,"y":-20,"width":2147483647,"height":1,"other":[1,2]})", -300, 2147483647, false, ""},
        {"", {}, {}, false, "not a JSON object"},
        {"garbage{{", {}, {}, false, "not a JSON object"},
        {R"({"x":10,"y":2)", {}, {}, false, "not a JSON object"},
        {"[1,2,3]", {}, {}, false, "not a JSON object"},
        {"null", {}, {}, false, "not a JSON object"},
        {"\"window\"", {}, {}, false, "not a JSON object"},
        {R"({"x":1.5,"y":20,"width":800,"height":450})", {}, 800, false, "x is not a whole number"},
        {R"({"x":"10","y":20,"width":800,"height":450})", {}, 800, false, "x is not a whole number"},
        {R"({"x":10,"width":800,"height":450})", {}, 800, false, ""},  // a place needs both
        {R"({"x":10,"y":20,"width":0,"height":450})", 10, {}, false, "not positive"},
        {R"({"x":10,"y":20,"width":800,"height":-450})", 10, {}, false, "not positive"},
        {R"({"x":2147483648,"y":0,"width":800,"height":450})", {}, 800, false, "x is not a whole number"},
        {R"({"x":-2147483649,"y":0,"width":800,"height":450})", {}, 800, false, "x is not a whole number"},
        {R"({"x":0,"y":0,"width":18446744073709551615,"height":450})", 0, {}, false, "width is not a whole number"},
        {R"({"x":0,"y":0,"width":1e300,"height":450})", 0, {}, false, "width is not a whole number"},
        {R"({"x":0,"y":0,"width":800,"height":450,"fullScreen":"yes"})", 0, 800, false,
         "fullScreen is not true or false"},
        {R"({"x":0,"y":0,"width":800,"height":450,"fullScreen":1})", 0, 800, false, "fullScreen is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts non-empty so that the check for "" proves the parser clears the text itself; a
        // caller may reuse one string.
        std::string problem = "stale";
        const RememberedWindow r = ParseWindowFile(c.text, &problem);
        EXPECT_EQ(r.x, c.x);
        // Half a place is of no use, so {"x":10} without y must give neither.
        EXPECT_EQ(r.x.has_value(), r.y.has_value());
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.width.has_value(), r.height.has_value());
        EXPECT_EQ(r.fullScreen, c.fullScreen);
        if (*c.problem) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        } else {
            EXPECT_EQ(problem, "");
        }
    }
}

// Texts refused for their length, their nesting or a zero byte inside them. In each case the place
// comes back empty.
TEST(WindowFileTest, HostileTextsAreRefusedWhole) {
    std::string problem;
    // Longer than any file the game writes, though it parses.
    const std::string padded =
        R"({"x":1,"y":2,"width":800,"height":450,"pad":")" + std::string(kWindowFileMaxBytes, 'a') + "\"}";
    // The padding alone is as long as the limit, so the keys around it push the text over. The
    // values in front are valid, which shows that the length is checked before anything is taken
    // from them.
    RememberedWindow r = ParseWindowFile(padded, &problem);
    EXPECT_FALSE(r.x.has_value());
    EXPECT_FALSE(r.width.has_value());
    EXPECT_NE(problem.find("longer than"), std::string::npos) << problem;
    // As deep as the length allows.
    const std::string deep = std::string(kWindowFileMaxBytes / 2, '[') + std::string(kWindowFileMaxBytes / 2, ']');
    // The two halves together do not exceed the limit, so the length check lets the text through
    // and the nesting itself has to be survived. It is an array in any case, so the problem is the
    // same as for [1,2,3].
    r = ParseWindowFile(deep, &problem);
    EXPECT_FALSE(r.x.has_value());
    EXPECT_EQ(problem, "not a JSON object");
    // The length of 14 is given because the zero byte would otherwise end the text after its first
    // 7 characters. Seven before it, the zero, and six after make 14; keep the count in step if
    // the text changes.
    r = ParseWindowFile(std::string_view("{\"x\":1,\0\"y\":2}", 14), &problem);
    EXPECT_FALSE(r.x.has_value());
}

// Format, write, read and parse must give back the same state with no problem noted. Negative
// places and the extremes of int are included, with sizes kept positive because the parser refuses
// others.
TEST(WindowFileTest, RoundTripsThroughTheFile) {
    const std::vector<WindowState> states = {
        {{320, 180, 1280, 720}, false, false},
        {{-1280, -56, 640, 360}, true, false},
        {{100, 50, 800, 450}, false, true},
        {{INT_MIN, INT_MAX, INT_MAX, 1}, true, true},
    };
    test::TempDir dir;
    const std::string path = dir.File(kWindowFileName);
    // The path is the same each time, so every write after the first replaces an existing file.
    for (const WindowState& s : states) {
        ASSERT_TRUE(WriteFileAtomically(path, FormatWindowFile(s), false));
        std::string problem;
        // Starts as true, so the check below passes only if the reader has set it to false.
        bool missing = true;
        const std::optional<std::string> text = ReadSmallFile(path, kWindowFileMaxBytes, problem, missing);
        // Has to stop the test on failure, because the text is dereferenced further down.
        ASSERT_TRUE(text) << problem;
        EXPECT_FALSE(missing);
        const RememberedWindow r = ParseWindowFile(*text, &problem);
        EXPECT_EQ(problem, "");
        // Compares an optional with a plain int: an empty one is simply unequal, so a dropped
        // value fails here without being read.
        EXPECT_EQ(r.x, s.windowed.x);
        EXPECT_EQ(r.y, s.windowed.y);
        EXPECT_EQ(r.width, s.windowed.w);
        EXPECT_EQ(r.height, s.windowed.h);
        EXPECT_EQ(r.fullScreen, s.fullScreen);
        EXPECT_EQ(r.maximized, s.maximized);
    }
    // The writes must not leave their temporary neighbour behind in the folder.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// ObserveWindow takes the last state and what is seen now and returns the new state. The flags
// follow the window, but the geometry is taken over only from a plain window that has a size.
TEST(WindowObserveTest, RemembersTheWindowedGeometryThroughFullScreenAndMaximise) {
    const WindowState start{{100, 50, 800, 450}, false, false};
    struct Case {
        const char* name;
        WindowState before;
        WindowObservation seen;
        WindowState expected;
    };
    // Seen in full screen at 1920x1080, the window keeps its remembered 800x450 and only the flag
    // changes. Minimised wins over everything else: the observation says not full screen, yet the
    // remembered full screen stays. With a size of zero even the new place 10,10 is ignored.
    const std::vector<Case> cases = {
        {"moved and resized", start, {{200, 80, 1024, 576}, false, false, false}, {{200, 80, 1024, 576}, false, false}},
        {"full screen keeps the windowed geometry",
         start,
         {{0, 0, 1920, 1080}, true, false, false},
         {{100, 50, 800, 450}, true, false}},
        {"leaving full screen takes the window as it is",
         {{100, 50, 800, 450}, true, false},
         {{100, 50, 800, 450}, false, false, false},
         {{100, 50, 800, 450}, false, false}},
        {"maximised keeps the windowed geometry",
         start,
         {{0, 0, 1920, 1040}, false, true, false},
         {{100, 50, 800, 450}, false, true}},
        {"restored from maximised",
         {{100, 50, 800, 450}, false, true},
         {{120, 60, 800, 450}, false, false, false},
         {{120, 60, 800, 450}, false, false}},
        {"minimised changes nothing",
         {{100, 50, 800, 450}, true, false},
         {{0, 0, 0, 0}, false, false, true},
         {{100, 50, 800, 450}, true, false}},
        {"a window with no size keeps the last one", start, {{10, 10, 0, 0}, false, false, false}, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ObserveWindow(c.before, c.seen), c.expected);
    }
}

}  // namespace
}  // namespace spades
