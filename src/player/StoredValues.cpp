/*
 * Turns a stored whole number, float or text into the type a caller wants, and copies aside what
 * would otherwise be lost. The Read functions return the caller's default when nothing is stored;
 * the numeric ones try a converter that yields nullopt unless the whole value fits. A failed
 * conversion goes to KeepUnreadable, which picks a side key and writes the copy there.
 * KeepBeforeReplacing does the same for a value about to be overwritten, so it has to run before
 * the write.
 */
#include "player/StoredValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/Helpers.h"
#include "core/Log.h"

namespace spades::stored {
namespace {

// The result points into the caller's text and lasts no longer than it; text of blanks alone comes
// back empty.
std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

template <class Int>
std::optional<Int> WholeFrom(const PrefValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
        if (*i < std::numeric_limits<Int>::min() || *i > std::numeric_limits<Int>::max()) return std::nullopt;
        return Int(*i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        // A float of 3.0 gives 3, while 3.5, 16777218.0, infinity and NaN give nullopt.
        const double d = double(*f);
        // A float holds a whole number exactly only below 2^24; past it digits are lost.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 16777216.0) return std::nullopt;
        // Casting an out-of-range float to an integer is undefined, so the range is tested before
        // the cast.
        if (d < double(std::numeric_limits<Int>::min()) || d > double(std::numeric_limits<Int>::max()))
            return std::nullopt;
        return Int(d);
    }
    const std::string_view text = Trimmed(std::get<std::string>(value));
    Int v{};
    // from_chars stops at the first character it cannot use, so its end must be the end of the
    // text: " 42 " gives 42, while "42x", "4 2" and "+42" are refused, as is a number too big for
    // Int.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<float> DecimalFrom(const PrefValue& value) {
    if (const auto* f = std::get_if<float>(&value)) return std::isfinite(*f) ? std::optional<float>(*f) : std::nullopt;
    if (const auto* i = std::get_if<int32_t>(&value)) return float(*i);
    const std::string_view text = Trimmed(std::get<std::string>(value));
    float v = 0;
    // Fixed format leaves an exponent unread, so "1e5" stops at the "e" and is refused. from_chars
    // does accept "inf" and "nan", hence the isfinite test.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void Put(PrefsStore& prefs, std::string_view key, const PrefValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value))
        prefs.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
        prefs.SetFloat(key, *f);
    else
        prefs.SetString(key, std::get<std::string>(value));
}

}  // namespace

std::string Describe(const PrefValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return "the whole number " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return "the number " + std::to_string(*f);
    return QuotedForMessage(std::get<std::string>(value));
}

// Both type and value are compared. If "chip.unreadable" holds "abc", a second "abc" reuses that
// key and "xyz" goes to "chip.unreadable-2"; the loop ends at the first free or equal key.
std::string SideKeyFor(const PrefsStore& prefs, std::string_view key, const PrefValue& value) {
    const std::string base = std::string(key) + kSideSuffix;
    for (int n = 1;; ++n) {
        const std::string side = n == 1 ? base : base + "-" + std::to_string(n);
        const std::optional<PrefValue> held = prefs.GetValue(side);
        if (!held || *held == value) return side;
    }
}

// The value under the original key stays in place, so until something overwrites it each read
// repeats the warning.
std::string KeepUnreadable(PrefsStore& prefs, std::string_view key, const PrefValue& value, std::string_view why) {
    const std::string side = SideKeyFor(prefs, key, value);
    Put(prefs, side, value);
    Log::Warning("Stored " + std::string(key) + " holds " + Describe(value) + ", " + std::string(why) +
                 "; it is kept as " + side + " and the default is used");
    return side;
}

void KeepBeforeReplacing(PrefsStore& prefs, std::string_view key, const PrefValue& replacement, std::string_view why) {
    const std::optional<PrefValue> held = prefs.GetValue(key);
    // An int 5 giving way to the text "5" counts as a change, since the types differ.
    if (!held || *held == replacement) return;
    const std::string side = SideKeyFor(prefs, key, *held);
    Put(prefs, side, *held);
    Log::Warning("Stored " + std::string(key) + " held " + Describe(*held) + ", replaced " + std::string(why) +
                 "; the old value is kept as " + side);
}

template <class Int>
Int ReadWhole(PrefsStore& prefs, std::string_view key, Int absent, Int unreadable) {
    const std::optional<PrefValue> value = prefs.GetValue(key);
    if (!value) return absent;
    if (const std::optional<Int> v = WholeFrom<Int>(*value)) return *v;
    KeepUnreadable(prefs, key, *value, "which is not a whole number in range");
    return unreadable;
}
// The template's body is in this file, so another Int type needs its own line here and in the
// header.
template int32_t ReadWhole<int32_t>(PrefsStore&, std::string_view, int32_t, int32_t);
template int64_t ReadWhole<int64_t>(PrefsStore&, std::string_view, int64_t, int64_t);

float ReadDecimal(PrefsStore& prefs, std::string_view key, float absent, float unreadable) {
    const std::optional<PrefValue> value = prefs.GetValue(key);
    if (!value) return absent;
    if (const std::optional<float> v = DecimalFrom(*value)) return *v;
    KeepUnreadable(prefs, key, *value, "which is not a number");
    return unreadable;
}

// There is no separate default for unreadable values because each of the three types has a text
// form.
std::string ReadText(PrefsStore& prefs, std::string_view key, std::string_view absent) {
    const std::optional<PrefValue> value = prefs.GetValue(key);
    if (!value) return std::string(absent);
    if (const auto* s = std::get_if<std::string>(&*value)) return *s;
    if (const auto* i = std::get_if<int32_t>(&*value)) return std::to_string(*i);
    // A float's shortest exact digits.
    char buffer[32];
    // 0.1 becomes "0.1" here, where to_string in Describe gives "0.100000".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(*value));
    return ec == std::errc() ? std::string(buffer, end) : std::string(absent);
}

}  // namespace spades::stored
