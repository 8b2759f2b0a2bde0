/*
 * Turns numbers, names, addresses and outside text into strings for display, links and the log,
 * and also reads hex colours, samples curves and forwards random draws. Nothing here keeps state;
 * the random functions advance the generator they are handed. FormatNumber falls back to FormatN0
 * and FittedName to FilterTxt, while both message functions share AppendEscaped. HexToColor
 * reports bad text to the log, whose Write in turn calls EscapedForLog.
 */
#include "core/Helpers.h"

#include <algorithm>

#include "core/Log.h"

namespace spades {
namespace {

uint64_t Magnitude(int64_t num) {
    // Two's complement negation in unsigned arithmetic also covers INT64_MIN.
    return num < 0 ? uint64_t(0) - uint64_t(num) : uint64_t(num);
}

std::string GroupThousands(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    // The first group has one to three digits: 1234567 has seven, so lead is 1 and commas go
    // before indexes 1 and 4. A count divisible by three needs a lead of 3, or the text would
    // begin with a comma.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// value / unit with at most two decimals, rounded half away from zero, in exact
// integer arithmetic so that 1.005M really gives 1.01M.
std::string Scaled(uint64_t value, uint64_t unit, char suffix) {
    // Whole units and remainder are scaled apart, since value * 100 could overflow; unit / 2 does
    // the rounding. For 1005000 in millions: 100 + (500000 + 500000) / 1000000 = 101, written
    // 1.01.
    const uint64_t hundredths = (value / unit) * 100 + ((value % unit) * 100 + unit / 2) / unit;
    std::string out = std::to_string(hundredths / 100);
    const uint64_t frac = hundredths % 100;
    if (frac != 0) {
        out += '.';
        // The tens digit is written even when it is 0, so 105 hundredths read 1.05 and not 1.5; a
        // zero last digit is dropped, so 250 read 2.5.
        out += char('0' + frac / 10);
        if (frac % 10 != 0) out += char('0' + frac % 10);
    }
    out += suffix;
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `count` code points of a UTF-8 text.
std::string_view FirstCodePoints(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        // This is the lead byte after the last wanted character, so that character keeps all its
        // continuation bytes. The result is a view into `text`.
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

std::size_t CodePointCount(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

}  // namespace

std::string FormatNumber(int64_t num) {
    constexpr int64_t kTrillion = 1'000'000'000'000;
    constexpr int64_t kBillion = 1'000'000'000;
    constexpr int64_t kMillion = 1'000'000;
    // The largest unit is tried first because a trillion passes the lower tests too. Negative
    // amounts fail all three and reach FormatN0.
    if (num >= kTrillion) return Scaled(uint64_t(num), uint64_t(kTrillion), 'T');
    if (num >= kBillion) return Scaled(uint64_t(num), uint64_t(kBillion), 'B');
    if (num >= kMillion) return Scaled(uint64_t(num), uint64_t(kMillion), 'M');
    return FormatN0(num);
}

std::string FormatN0(int64_t num) {
    std::string grouped = GroupThousands(Magnitude(num));
    return num < 0 ? "-" + grouped : grouped;
}

Color HexToColor(std::string_view text) {
    Color color;
    // The length is checked before any indexing, so 2 * i + 1 stays at 7 or below. Digits go in
    // pairs, high one first: "A7" is 10 * 16 + 7 = 167, and 167 / 255 is about 0.65.
    bool ok = text.size() == 8;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; ok && i < 4; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        ok = hi >= 0 && lo >= 0;
        if (ok) channels[i] = float(hi * 16 + lo) / 255.0f;
    }
    if (!ok) {
        Log::Warning("Something Wrong with parse string to Hex !!");
        return Color{};
    }
    color.r = channels[0];
    color.g = channels[1];
    color.b = channels[2];
    color.a = channels[3];
    return color;
}

std::string FilterTxt(std::string_view text) {
    // Runs of spaces count as one separator; an empty part has no first letter.
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // find gives npos when no space is left; clamping it to the size ends the last word at the
        // end of the text.
        const std::size_t next = std::min(text.find(' ', pos), text.size());
        if (next > pos) parts.push_back(text.substr(pos, next - pos));
        if (parts.size() == 2) break;
        pos = next + 1;
    }
    if (parts.empty()) return std::string();
    const std::string_view first = FirstCodePoints(parts[0], 10);
    // Eight characters plus a space, an initial and a full stop make at most eleven. A longer
    // first word stands alone: "Alexandra Lee" gives "Alexandra".
    if (parts.size() >= 2 && CodePointCount(first) <= 8)
        return std::string(first) + " " + std::string(FirstCodePoints(parts[1], 1)) + ".";
    return std::string(first);
}

std::string FittedName(std::string_view text, std::size_t wholeUpTo) {
    std::string whole;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t next = std::min(text.find(' ', pos), text.size());
        if (next > pos) whole += (whole.empty() ? "" : " ") + std::string(text.substr(pos, next - pos));
        pos = next + 1;
    }
    // The length is judged after the spaces are collapsed, so padding alone does not force the
    // short form.
    return CodePointCount(whole) <= wholeUpTo ? whole : FilterTxt(text);
}

Vec2 CalculateBezierPoint(float t, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
    const float u = 1 - t;
    const float a = u * u * u;
    const float b = 3 * u * u * t;
    const float c = 3 * u * t * t;
    const float d = t * t * t;
    return Vec2{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

std::vector<Vec2> AddCurve(std::span<const Vec2> controlPoints, int n) {
    std::vector<Vec2> points;
    if (controlPoints.size() != 4 || n <= 0) return points;
    points.reserve(std::size_t(n));
    if (n == 1) {
        // i / (n - 1) would be 0 / 0: the one point is where the curve starts.
        points.push_back(controlPoints[0]);
        return points;
    }
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes the points include both ends: n = 5 gives t = 0, 0.25, 0.5, 0.75
        // and 1.
        const float t = float(i) / float(n - 1);
        points.push_back(
            CalculateBezierPoint(t, controlPoints[0], controlPoints[1], controlPoints[2], controlPoints[3]));
    }
    return points;
}

std::string getStringifyURl(std::string_view address) {
    constexpr std::string_view kEscapedScheme = "http:\\/\\/";
    if (address.starts_with(kEscapedScheme)) address.remove_prefix(kEscapedScheme.size());
    std::string out;
    out.reserve(address.size() + 8);
    for (char c : address) {
        if (c == '\\') continue;
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    // An https address keeps its own scheme rather than getting a second one.
    if (out.find("http://") == std::string::npos && out.find("https://") == std::string::npos) out.insert(0, "http://");
    return out;
}

namespace {
// The byte is unsigned because a negative char would shift to a negative index into kHex. 0xC3
// becomes "%C3".
void AppendPercent(std::string& out, unsigned char c) {
    constexpr const char* kHex = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}
}  // namespace

std::string EscapeUrlForm(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c))
            out += ch;
        else if (c == ' ')
            out += '+';
        else
            AppendPercent(out, c);
    }
    return out;
}

std::string EscapeMailAddress(std::string_view address) {
    std::string out;
    out.reserve(address.size() * 3);
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        // A "+" stays literal and a space becomes %20, because a mailto: link does not read "+" as
        // a space.
        if (IsUnreserved(c) || c == '@' || c == '+')
            out += ch;
        else
            AppendPercent(out, c);
    }
    return out;
}

// When b is below a the generator returns a without drawing, so such a call does not advance the
// stream.
int32_t RandomRange(int32_t a, int32_t b, Random& rng) { return rng.RangeInclusive(a, b); }
int32_t RandomRangeExclusive(int32_t a, int32_t b, Random& rng) { return rng.RangeExclusive(a, b); }
double RandomReal(double a, double b, Random& rng) { return rng.RangeReal(a, b); }

namespace {

// Control characters (C0, DEL and the C1 range some terminals obey) and bytes that are not
// whole UTF-8 become escapes; readable text, any script, stays as it is.
void AppendEscaped(std::string& out, std::string_view text, bool escapeQuotes) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto hexByte = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (escapeQuotes && (c == '"' || c == '\\')) {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            hexByte(c);
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // The lead byte sets the sequence length. 0xF5 and above also get 3 here and are
            // refused by the next line; stray continuation bytes and the overlong leads 0xC0 and
            // 0xC1 get 0.
            const size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            bool valid = n > 0 && c < 0xF5 && i + n <= text.size();
            for (size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            // U+0080 to U+009F are well-formed UTF-8 but are the C1 controls. C2 9B comes out as
            // \xc2\x9b, its second byte being refused on the next turn of the loop.
            if (valid && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) valid = false;
            if (valid && c == 0xE0 && static_cast<unsigned char>(text[i + 1]) < 0xA0) valid = false;   // overlong
            if (valid && c == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0) valid = false;  // surrogates
            if (valid && c == 0xF0 && static_cast<unsigned char>(text[i + 1]) < 0x90) valid = false;   // overlong
            if (valid && c == 0xF4 && static_cast<unsigned char>(text[i + 1]) >= 0x90) valid = false;  // > U+10FFFF
            if (valid) {
                out.append(text.substr(i, n));
                i += n - 1;
            } else {
                hexByte(c);
            }
        }
    }
}

}  // namespace

std::string QuotedForMessage(std::string_view text, size_t limit) {
    std::string out = "\"";
    // The limit counts input bytes before escaping, so the result can be longer. A cut inside a
    // character leaves an incomplete sequence, which AppendEscaped writes as \x escapes.
    const bool cut = text.size() > limit;
    if (cut) text = text.substr(0, limit);
    AppendEscaped(out, text, true);
    out += '"';
    if (cut) out += "...";
    return out;
}

// Log::Write passes each line through here before writing it, so a log call from this function
// would recurse without end. Printable ASCII skips the escaping pass.
std::string EscapedForLog(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c < 0x7f;
    });
    if (plain) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    AppendEscaped(out, text, false);
    return out;
}

}  // namespace spades
