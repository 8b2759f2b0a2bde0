#pragma once
// The window's remembered geometry (window.json in the data folder) and where to open it
// next time. Pure: the shell gives the displays' bounds and the file's text, and gets
// back the window to open; nothing here talks to SDL or the disk.
//
//   RememberedWindow r = ParseWindowFile(text, &why);
//   WindowPlan plan = PlanWindow(r, displays);     // plan.note: what was adjusted, for the log
//   ... the window opens at plan.rect, full screen when plan.fullScreen ...
//   state = ObserveWindow(state, seen);            // on every settled move, resize or toggle
//   write FormatWindowFile(state)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spades {

inline constexpr int kWindowMinWidth = 640, kWindowMinHeight = 360;
inline constexpr int kWindowDefaultWidth = 1280, kWindowDefaultHeight = 720;
// Anything longer is not a file this game wrote.
inline constexpr size_t kWindowFileMaxBytes = 4096;
inline constexpr const char* kWindowFileName = "window.json";

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

struct DisplayArea {
    WindowRect bounds;  // the whole display, in the desktop's coordinates
    WindowRect usable;  // without panels and docks
};

// What the file held; each part is missing when absent or unreadable.
struct RememberedWindow {
    std::optional<int> x, y;           // both or neither
    std::optional<int> width, height;  // both or neither
    bool fullScreen = false;
    bool maximized = false;
};

// What the file is written from: the windowed geometry, kept while full screen or
// maximised, so leaving either comes back to it.
struct WindowState {
    WindowRect windowed;
    bool fullScreen = false;
    bool maximized = false;
    bool operator==(const WindowState&) const = default;
};

struct WindowPlan {
    WindowRect rect;       // windowed geometry
    bool centred = false;  // no display known: let the system centre it (rect.x, rect.y unused)
    bool fullScreen = false;
    bool maximized = false;
    std::string note;  // empty when the remembered geometry was taken as it was
};

// Never fails: a garbled, hostile or empty text gives the parts it can read (none at
// worst), with `problem` saying what was dropped.
RememberedWindow ParseWindowFile(std::string_view text, std::string* problem = nullptr);
std::string FormatWindowFile(const WindowState& state);

// displays[0] is the primary display. The window keeps its remembered size and place when
// it fits; is shrunk to the display it mostly lies on and moved fully onto it when it
// does not; and is centred on the primary display when it is on none of them now.
WindowPlan PlanWindow(const RememberedWindow& remembered, const std::vector<DisplayArea>& displays);

// The window as the system reports it now.
struct WindowObservation {
    WindowRect rect;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
};

// The state to remember after seeing the window: the geometry only while it is a plain
// window; a minimised window changes nothing.
WindowState ObserveWindow(WindowState state, const WindowObservation& seen);

}  // namespace spades
