#pragma once
// Reading the profile's stored values across types. A value written as another type (a
// chip balance stored as a whole number where text is expected, a counter stored as text)
// is read where it converts exactly. One that does not is never destroyed: it is kept under
// a side key (SideKeyFor) with a warning before the loader uses its default, so the next
// save cannot erase the only copy.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/platform/PrefsStore.h"

namespace spades::stored {

// "chip" -> "chip.unreadable" (then ".unreadable-2", ... when that one holds another value).
inline constexpr const char* kSideSuffix = ".unreadable";

// Where an unreadable value of `key` is kept (an equal copy already kept is reused).
std::string SideKeyFor(const PrefsStore& prefs, std::string_view key, const PrefValue& value);
// Copies the value under its side key and logs one warning naming both; returns the side key.
std::string KeepUnreadable(PrefsStore& prefs, std::string_view key, const PrefValue& value, std::string_view why);
// Before `replacement` goes under key: a different value held there now is kept under a side
// key with a log line, so nothing stored is lost.
void KeepBeforeReplacing(PrefsStore& prefs, std::string_view key, const PrefValue& replacement, std::string_view why);

// A whole number: an int, whole-number text (blanks around allowed) or a float holding a
// whole number, within the range of Int. `absent` when there is no value, `unreadable`
// (after KeepUnreadable) when there is one that does not convert.
template <class Int>
Int ReadWhole(PrefsStore& prefs, std::string_view key, Int absent, Int unreadable);
extern template int32_t ReadWhole<int32_t>(PrefsStore&, std::string_view, int32_t, int32_t);
extern template int64_t ReadWhole<int64_t>(PrefsStore&, std::string_view, int64_t, int64_t);

// A number with a fraction: a float, an int, or fixed-point decimal text.
float ReadDecimal(PrefsStore& prefs, std::string_view key, float absent, float unreadable);

// Text: text as it is, a number as its decimal digits.
std::string ReadText(PrefsStore& prefs, std::string_view key, std::string_view absent);

// The value shown in a log line: text quoted safely, numbers as digits.
std::string Describe(const PrefValue& value);

}  // namespace spades::stored
