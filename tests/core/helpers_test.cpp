/*
 * Checks the text, colour, curve, URL, random-range and log-line helpers, mostly through tables of
 * inputs with their exact outputs. Tests that expect warnings silence the log and capture what
 * would have been written, so the message itself is compared too. A capture is started and stopped
 * around each bad input, which ties every warning to the input that caused it. The quiet setting
 * is shared, so these tests switch it off again at the end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "core/Helpers.h"
#include "core/Log.h"

namespace spades {
namespace {

TEST(FormatNumberTest, Cases) {
    struct Case {
        int64_t num;
        const char* text;
    };
    // From a million up the number is divided by its unit, rounded to two decimals and stripped of
    // trailing zeros: 1,234,567 gives 1.23M. The unit is not revisited after rounding, and T is
    // the largest, so LLONG_MAX keeps a long whole part. The half at 1,005,000 needs care: 1.005
    // as a double lies just under it and would round down to 1M. LLONG_MIN has no positive
    // counterpart in 64 bits, so its sign cannot simply be flipped.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {999'999, "999,999"},
        {1'000'000, "1M"},
        {1'100'000, "1.1M"},
        {1'234'567, "1.23M"},
        {1'005'000, "1.01M"},  // exact half rounds up
        {1'004'999, "1M"},     // and just below it does not
        {1'995'000, "2M"},
        {999'999'999, "1000M"},  // the unit is picked before rounding
        {2'500'000'000, "2.5B"},
        {1'000'000'000'000, "1T"},
        {1'234'560'000'000, "1.23T"},
        {LLONG_MAX, "9223372.04T"},
        {-2000, "-2,000"},
        {-5'000'000, "-5,000,000"},  // negatives are never shortened
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.num), c.text) << c.num;
}

// Groups without ever shortening. The minus sign must not count as a digit, or -100 and -123456
// would get a comma straight after it.
TEST(FormatN0Test, GroupsThousands) {
    EXPECT_EQ(FormatN0(0), "0");
    EXPECT_EQ(FormatN0(150000), "150,000");
    EXPECT_EQ(FormatN0(1'234'567), "1,234,567");
    EXPECT_EQ(FormatN0(-100), "-100");
    EXPECT_EQ(FormatN0(-123456), "-123,456");
}

TEST(FilterTxtTest, Cases) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A first word of up to 8 characters is followed by the second word's initial and a full stop;
    // a longer one stands alone, cut to 10. Words after the second are ignored.
    const Case cases[] = {
        {"Ann Lee", "Ann L."},
        {"Abcdefghijklm", "Abcdefghij"},  // one word of 13
        {"Abcdefgh Lee", "Abcdefgh L."},  // first word of exactly 8
        {"Abcdefghi Lee", "Abcdefghi"},   // 9 is too long for the initial
        {"Abcdefghijklm Lee", "Abcdefghij"},
        {"Ann Lee Smith", "Ann L."},
        {"guest", "guest"},
        {"", ""},
        {"   ", ""},
        {"Ann  Lee", "Ann L."},  // a double space is one separator
        {" Ann", "Ann"},
        {"Zoë Ängström", "Zoë Ä."},  // cut by characters, not bytes
        {"ÅÅÅÅÅÅÅÅÅÅÅÅ", "ÅÅÅÅÅÅÅÅÅÅ"},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterTxt(c.in), c.out) << "'" << c.in << "'";
}

TEST(FittedNameTest, WholeWhenShortEnoughElseTheShortName) {
    struct Case {
        const char* in;
        std::size_t upTo;
        const char* out;
    };
    // The length is measured after outer spaces are dropped and inner runs are reduced to one: "
    // Alice   Ace " has 14 characters but counts as 9. A name of exactly the limit stays whole,
    // while one character more turns "Ann Lee Smith" into the short form.
    const Case cases[] = {
        {"Alice Ace", 12, "Alice Ace"},
        {"  Alice   Ace ", 12, "Alice Ace"},
        {"Zoë Ängström", 12, "Zoë Ängström"},  // 12 characters, more bytes
        {"Bartholomew Fitzgerald", 12, "Bartholome"},
        {"Ann Lee Smit", 12, "Ann Lee Smit"},
        {"Ann Lee Smith", 12, "Ann L."},
        {"", 12, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FittedName(c.in, c.upTo), c.out) << "'" << c.in << "'";
}

TEST(HexToColorTest, ParsesAndFallsBackToWhite) {
    Log::SetQuiet(true);
    Log::StartCapture();
    // The digit pairs are red, green, blue and alpha: A7 is 167, FF is 255, BD is 189 and 80 is
    // 128, each divided by 255.
    const Color c = HexToColor("A7FFBD80");
    EXPECT_FLOAT_EQ(c.r, 167.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 189.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    const Color lower = HexToColor("babab0ff");
    EXPECT_FLOAT_EQ(lower.b, 176.0f / 255.0f);
    EXPECT_EQ(Log::StopCapture(), "");

    // Exactly eight hex digits are required. Two of these have eight characters but include a '#'
    // or a space, so checking the length alone would let them through.
    for (const char* bad : {"", "FFF", "GG000000", "FFFFFFFFF", "#FFFFFFF", "FFFF FFF"}) {
        Log::StartCapture();
        const Color w = HexToColor(bad);
        EXPECT_EQ(Log::StopCapture(), "[warning] Something Wrong with parse string to Hex !!\n") << bad;
        EXPECT_TRUE(w.r == 1 && w.g == 1 && w.b == 1 && w.a == 1) << bad;
    }
    Log::SetQuiet(false);
}

TEST(CurveTest, BezierPointsAndCounts) {
    const Vec2 p[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // At t = 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8, so y is 3/8 * 10 + 3/8 * 10 = 7.5.
    const Vec2 mid = CalculateBezierPoint(0.5f, p[0], p[1], p[2], p[3]);
    EXPECT_FLOAT_EQ(mid.x, 5.0f);
    EXPECT_FLOAT_EQ(mid.y, 7.5f);

    // Five points include both ends, which puts index 2 at t = 0.5, the midpoint worked out above.
    const auto curve = AddCurve(p, 5);
    ASSERT_EQ(curve.size(), 5u);
    EXPECT_FLOAT_EQ(curve.front().x, 0.0f);
    EXPECT_FLOAT_EQ(curve.back().x, 10.0f);
    EXPECT_FLOAT_EQ(curve.back().y, 0.0f);
    EXPECT_FLOAT_EQ(curve[2].y, 7.5f);

    EXPECT_TRUE(AddCurve(std::span<const Vec2>(p, 3), 5).empty());
    EXPECT_TRUE(AddCurve(p, 0).empty());
    // A single point is the start of the curve. It needs its own care, since spacing by count - 1
    // would divide by zero.
    const auto single = AddCurve(p, 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FLOAT_EQ(single[0].x, 0.0f);
}

// The inputs carry slashes escaped as in JSON. The backslashes go, a space becomes %20, and http
// is put in front only when no scheme is given, so https stays.
TEST(StringifyUrlTest, Cases) {
    EXPECT_EQ(getStringifyURl("http:\\/\\/example.com\\/pics\\/my pic.png"), "http://example.com/pics/my%20pic.png");
    EXPECT_EQ(getStringifyURl("example.com/a.png"), "http://example.com/a.png");
    EXPECT_EQ(getStringifyURl("http://example.com/a.png"), "http://example.com/a.png");
    EXPECT_EQ(getStringifyURl("https:\\/\\/example.com\\/a.png"), "https://example.com/a.png");
}

TEST(RandomRangeTest, EndsIncludedUnlessMarked) {
    Random rng(5);
    std::set<int32_t> inclusive, exclusive;
    for (int i = 0; i < 2000; ++i) {
        inclusive.insert(RandomRange(1, 3, rng));
        exclusive.insert(RandomRangeExclusive(1, 3, rng));
        const double r = RandomReal(0.5, 1.0, rng);
        EXPECT_TRUE(r >= 0.5 && r <= 1.0);
    }
    // Comparing whole sets proves both that no value falls outside the range and that each one
    // inside it turns up.
    EXPECT_EQ(inclusive, (std::set<int32_t>{1, 2, 3}));
    EXPECT_EQ(exclusive, (std::set<int32_t>{1, 2}));
    EXPECT_EQ(RandomRange(4, 4, rng), 4);
}

}  // namespace
}  // namespace spades

namespace spades {
namespace {

// Whatever a setting or a file holds, a log line stays one line that drives no terminal;
// readable text in any script is left as it is.
TEST(LogLineTest, ControlCharactersAreEscaped) {
    // A newline becomes \n and other control bytes become \x with two digits. A control character
    // of two bytes, or a character cut short, is escaped byte by byte. The C1 literal is split in
    // two because a hex escape takes in every hex digit after it, so the 31 would otherwise join
    // \x9b.
    const std::pair<std::string, std::string> cases[] = {
        {"robots \x1b[2J\x1b]0;title\x07", "robots \\x1b[2J\\x1b]0;title\\x07"},
        {"two\nlines\rback", "two\\nlines\\x0dback"},
        {"C1 \xc2\x9b"
         "31m and DEL \x7f",
         "C1 \\xc2\\x9b31m and DEL \\x7f"},
        {"Zo\xc3\xab \xe6\x9d\x8e \"quoted\" back\\slash", "Zo\xc3\xab \xe6\x9d\x8e \"quoted\" back\\slash"},
        {"cut \xe6\x9d", "cut \\xe6\\x9d"},
    };
    Log::SetQuiet(true);
    for (const auto& [raw, logged] : cases) {
        Log::StartCapture();
        Log::Warning(raw);
        EXPECT_EQ(Log::StopCapture(), "[warning] " + logged + "\n");
    }
    Log::SetQuiet(false);
    // Quoting for a message also escapes inner quotes, which a log line leaves alone, so the end
    // of the quoted text stays clear.
    EXPECT_EQ(QuotedForMessage("a\x1b\"b"), "\"a\\x1b\\\"b\"");
}

}  // namespace
}  // namespace spades
