/*
 * Carries a window's geometry from one run to the next. ParseWindowFile turns JSON text into
 * optional values, PlanWindow fits them to the displays present now, ObserveWindow folds what is
 * seen of the window into a state, and FormatWindowFile writes that state under the keys the
 * parser reads. The functions share no state; values that had to be dropped or adjusted are
 * described in text for the caller.
 */
#include "app/render/WindowPlacement.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace spades {

namespace {
using nlohmann::json;

// A whole number that fits an int; floats, strings and overflowing numbers do not.
std::optional<int> WholeNumber(const json& object, const char* key, std::string* problem) {
    const auto it = object.find(key);
    // A missing key is no problem and adds no note; a present but unusable value does.
    if (it == object.end()) return std::nullopt;
    std::optional<int64_t> v;
    // The unsigned case comes first because the library also reports unsigned numbers as integers,
    // and a huge one read as int64_t could turn negative. 4294967295 leaves v empty and is noted
    // below.
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        if (u <= uint64_t(INT_MAX)) v = int64_t(u);
    } else if (it->is_number_integer()) {
        v = it->get<int64_t>();
    }
    if (v && *v >= INT_MIN && *v <= INT_MAX) return int(*v);
    if (problem) *problem += std::string(problem->empty() ? "" : "; ") + key + " is not a whole number";
    return std::nullopt;
}

// A missing flag is silently false. A value of another type, such as 1 or "true", is false too,
// but noted.
bool Flag(const json& object, const char* key, std::string* problem) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (problem) *problem += std::string(problem->empty() ? "" : "; ") + key + " is not true or false";
    return false;
}

// Computed in 64 bits, as x + w may exceed an int. Rectangles that merely touch share no area and
// give 0.
int64_t OverlapArea(const WindowRect& a, const WindowRect& b) {
    const int64_t left = std::max<int64_t>(a.x, b.x), right = std::min<int64_t>(int64_t(a.x) + a.w, int64_t(b.x) + b.w);
    const int64_t top = std::max<int64_t>(a.y, b.y), bottom = std::min<int64_t>(int64_t(a.y) + a.h, int64_t(b.y) + b.h);
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

bool HasArea(const WindowRect& r) { return r.w > 0 && r.h > 0; }

// Fits [lo, lo + room) when it can; a window larger than the room starts at its edge.
int Within(int64_t at, int64_t size, int64_t lo, int64_t room) {
    // With room 0 to 1920, a 1280 wide window at 1500 moves back to 640. The test for hi < lo also
    // keeps std::clamp from getting crossed bounds, which is undefined.
    const int64_t hi = lo + room - size;
    return int(hi < lo ? lo : std::clamp(at, lo, hi));
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

void AddNote(std::string& note, const std::string& line) { note += (note.empty() ? "" : "; ") + line; }
}  // namespace

RememberedWindow ParseWindowFile(std::string_view text, std::string* problem) {
    RememberedWindow r;
    std::string why;
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > kWindowFileMaxBytes) {
        why = "longer than " + std::to_string(kWindowFileMaxBytes) + " bytes";
    } else {
        // The last argument turns exceptions off: bad text gives a discarded value, tested next.
        const json j = json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            why = "not a JSON object";
        } else {
            // Both keys are read before the pair is judged, so two bad values give two notes.
            const auto x = WholeNumber(j, "x", &why), y = WholeNumber(j, "y", &why);
            if (x && y) {
                r.x = x;
                r.y = y;
            }
            const auto w = WholeNumber(j, "width", &why), h = WholeNumber(j, "height", &why);
            if (w && h && *w > 0 && *h > 0) {
                r.width = w;
                r.height = h;
            } else if ((w && *w <= 0) || (h && *h <= 0)) {
                // One bad number drops the pair: a width of 0 beside a height of 720 leaves the
                // size unknown.
                AddNote(why, "the size is not positive");
            }
            r.fullScreen = Flag(j, "fullScreen", &why);
            r.maximized = Flag(j, "maximized", &why);
        }
    }
    // Overwrites what the caller had there, with an empty text when nothing was dropped.
    if (problem) *problem = why;
    return r;
}

// The keys must match those ParseWindowFile looks up; a renamed key would read back as missing.
std::string FormatWindowFile(const WindowState& state) {
    const json j = {{"x", state.windowed.x},      {"y", state.windowed.y},          {"width", state.windowed.w},
                    {"height", state.windowed.h}, {"fullScreen", state.fullScreen}, {"maximized", state.maximized}};
    return j.dump(2) + "\n";
}

WindowPlan PlanWindow(const RememberedWindow& remembered, const std::vector<DisplayArea>& displays) {
    WindowPlan plan;
    plan.fullScreen = remembered.fullScreen;
    // Full screen wins when the file claims both.
    plan.maximized = remembered.maximized && !remembered.fullScreen;
    const bool sizeKnown = remembered.width && remembered.height;
    const int w = sizeKnown ? *remembered.width : kWindowDefaultWidth;
    const int h = sizeKnown ? *remembered.height : kWindowDefaultHeight;

    // The primary display must have an area, since it is the target whenever the remembered place
    // is on none.
    if (displays.empty() || !HasArea(displays[0].bounds)) {
        // Nothing to measure against: a size any display could start with, placed by the system.
        constexpr int kLargest = 16384;
        plan.centred = true;
        plan.rect = {0, 0, std::clamp(w, kWindowMinWidth, kLargest), std::clamp(h, kWindowMinHeight, kLargest)};
        return plan;
    }

    size_t target = 0;
    bool keepPlace = false;
    if (remembered.x && remembered.y) {
        // A place remembered without a size is tested with the default size.
        const WindowRect was{*remembered.x, *remembered.y, w, h};
        int64_t best = 0;
        for (size_t i = 0; i < displays.size(); ++i) {
            if (!HasArea(displays[i].bounds)) continue;
            const int64_t area = OverlapArea(was, displays[i].bounds);
            // The strict comparison gives a tie to the earlier display, and starting from 0 means
            // that best > 0 proves a real overlap.
            if (area > best) {
                best = area;
                target = i;
            }
        }
        keepPlace = best > 0;
        if (!keepPlace)
            AddNote(plan.note, "the window's place " + std::to_string(*remembered.x) + "," +
                                   std::to_string(*remembered.y) +
                                   " is on no display now; centred on the primary display");
    }

    const DisplayArea& display = displays[target];
    const WindowRect area = HasArea(display.usable) ? display.usable : display.bounds;
    // The minimum wins over a display smaller than it; SDL keeps the window at least that big.
    const int cw = std::clamp(w, kWindowMinWidth, std::max(kWindowMinWidth, area.w));
    const int ch = std::clamp(h, kWindowMinHeight, std::max(kWindowMinHeight, area.h));
    // Adjusting the default size is not noted, as nothing remembered was changed.
    if (sizeKnown && (cw != w || ch != h))
        AddNote(plan.note, "the window's size " + Size(w, h) + " does not suit the display's " + Size(area.w, area.h) +
                               "; opened at " + Size(cw, ch));
    plan.rect.w = cw;
    plan.rect.h = ch;
    if (keepPlace) {
        plan.rect.x = Within(*remembered.x, cw, area.x, area.w);
        plan.rect.y = Within(*remembered.y, ch, area.y, area.h);
        if (plan.rect.x != *remembered.x || plan.rect.y != *remembered.y)
            AddNote(plan.note, "the window was partly off its display; moved to " + std::to_string(plan.rect.x) + "," +
                                   std::to_string(plan.rect.y));
    } else {
        // The difference may be negative: 640 in an area of 600 starts 20 pixels before its edge.
        // plan.centred stays false, because the place is worked out here.
        plan.rect.x = int(area.x + (int64_t(area.w) - cw) / 2);
        plan.rect.y = int(area.y + (int64_t(area.h) - ch) / 2);
    }
    return plan;
}

WindowState ObserveWindow(WindowState state, const WindowObservation& seen) {
    if (seen.minimized) return state;
    if (seen.fullScreen) {
        // The windowed rectangle and the maximized flag keep their values from before full screen.
        state.fullScreen = true;
        return state;
    }
    state.fullScreen = false;
    state.maximized = seen.maximized;
    // The rectangle of a maximized window is not stored, or restoring it would lead back to the
    // large size.
    if (!seen.maximized && HasArea(seen.rect)) state.windowed = seen.rect;
    return state;
}

}  // namespace spades
