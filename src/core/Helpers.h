#pragma once
// The small pure helpers the whole game uses (GS forwards its static helpers here).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Color.h"
#include "core/Random.h"
#include "core/Vec2.h"

namespace spades {

// Chip text: >= 10^12 "0.##T", >= 10^9 "0.##B", >= 10^6 "0.##M" (rounded half away
// from zero, trailing zeros dropped); anything smaller, negatives too, "#,0".
std::string FormatNumber(int64_t num);

// Digits grouped by thousands, no decimals: 1234567 -> "1,234,567", -2000 -> "-2,000".
std::string FormatN0(int64_t num);

// "RRGGBBAA" -> colour; anything else logs a warning and gives opaque white.
Color HexToColor(std::string_view text);

// The short seat name: "Ann Lee" -> "Ann L.", a long single word cut to 10 characters.
// Characters are counted as UTF-8 code points so a name is never cut inside one.
std::string FilterTxt(std::string_view text);
// A name for a small label that shrinks its text to fit: the whole name (runs of spaces as
// one, the ends trimmed) when it has at most `wholeUpTo` characters, else FilterTxt's.
std::string FittedName(std::string_view text, std::size_t wholeUpTo);

// (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3.
Vec2 CalculateBezierPoint(float t, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3);
// n points of the cubic curve at t = i / (n - 1); empty unless exactly four control
// points are given. n = 1 gives the start point.
std::vector<Vec2> AddCurve(std::span<const Vec2> controlPoints, int n);

// Cleans a picture address from a JSON answer: drops a leading "http:\/\/", every
// backslash, encodes spaces as %20, and adds "http://" when no scheme is left.
std::string getStringifyURl(std::string_view address);

// Form-style URL escape: letters, digits and "-_.~" stay, a space becomes "+", every
// other byte %XX (so a "+" or "&" of the text can never end or split a query value).
std::string EscapeUrlForm(std::string_view text);
// A mail address for a mailto: link: letters, digits, "@" and ".-_+~" stay, every other
// byte %XX, so "?", "&", "#" or "%" in the address cannot add headers or end it.
std::string EscapeMailAddress(std::string_view address);

// Random ranges: integers with both ends included unless the name says otherwise;
// reals with both ends included.
int32_t RandomRange(int32_t a, int32_t b, Random& rng = Random::Global());
int32_t RandomRangeExclusive(int32_t a, int32_t b, Random& rng = Random::Global());
double RandomReal(double a, double b, Random& rng = Random::Global());

// Outside text for a one-line message: in double quotes, with control bytes, quotes and
// backslashes escaped (\n, \x1b, ...) so no input can break the line or drive a
// terminal, cut to `limit` bytes with "..." after.
std::string QuotedForMessage(std::string_view text, size_t limit = 80);
// The same escapes without the quotes, for a whole log line (settings and file contents
// reach the log and the terminal through it).
std::string EscapedForLog(std::string_view text);

}  // namespace spades
