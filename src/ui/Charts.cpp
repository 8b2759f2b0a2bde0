/*
 * Draws line and bar charts as trees of panels, labels and pictures under a parent node. Both
 * charts first call Frame for the titled back panel and the plot rectangle, then put grid, lines,
 * dots or bars into an "area" node laid exactly over that rectangle. Positions are measured from a
 * node's centre with y upwards, so the plot's bottom is at minus half its height. Labels added to
 * the back panel must therefore add plotAt, while children of the area must not.
 */
#include "ui/Charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "ui/Kit.h"

namespace spades::kit {
namespace {
using namespace Palette;

constexpr float kTitleBand = 44;  // above the plot
constexpr float kAxisBand = 34;   // below it, for the labels
constexpr float kSide = 70;       // left of it, for the range labels
constexpr float kLineWidth = 4;
constexpr float kDot = 9;
constexpr Color kPlot = Rgb(24, 40, 58, 0.9f);
constexpr Color kGrid = Rgb(255, 255, 255, 0.12f);
constexpr Color kLine = Rgb(255, 212, 84);
constexpr double kPi = 3.14159265358979323846;

// Returns the back panel and hands the plot's size and centre back through the last two arguments,
// which both charts need for everything they place.
Node& Frame(Node& parent, std::string name, std::string title, Vec2 at, Vec2 size, Vec2& plot, Vec2& plotAt) {
    Image& back = Panel(parent, std::move(name), "panel/light", at, size, 26);
    Label(back, "title", std::move(title), {0, size.y * 0.5f - kTitleBand * 0.5f - 4}, 20, kInk,
          {.bold = true, .shadow = false});
    // A 500 x 300 chart leaves a plot of 406 x 206 centred at (23, -5). That keeps 70 free on the
    // left for the range labels and 24 on the right.
    plot = {size.x - kSide - 24, size.y - kTitleBand - kAxisBand - 16};
    plotAt = {(kSide - 24) * 0.5f, (kAxisBand - kTitleBand) * 0.5f};
    Panel(back, "plot", "solid", plotAt, plot, 0, kPlot);
    return back;
}

// The size is judged without the sign, so losses shorten too: 9999 stays as it is, -25000 becomes
// "-25K" and 2500000 becomes "2.5M".
std::string Short(double v) {
    char buf[32];
    const double a = std::abs(v);
    if (a >= 1e6)
        std::snprintf(buf, sizeof buf, "%.1fM", v / 1e6);
    else if (a >= 1e4)
        std::snprintf(buf, sizeof buf, "%.0fK", v / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

}  // namespace

// Point 1 of 5 on a plot 400 wide lands at x = -200 + 400 / 4 = -100. A value of 75 in a range of
// 50 to 150 is a quarter of the way up, so y = -50 on a plot 200 high. A lone point is centred,
// and an empty range puts it at mid-height, which avoids both divisions by zero. Values outside
// the range are not clamped.
Vec2 LinePoint(Vec2 plot, int i, int n, double value, double lo, double hi) {
    const float x = n > 1 ? -plot.x * 0.5f + plot.x * float(i) / float(n - 1) : 0;
    const double t = hi > lo ? (value - lo) / (hi - lo) : 0.5;
    return {x, -plot.y * 0.5f + plot.y * float(t)};
}

Node& LineChart(Node& parent, std::string name, std::string title, Vec2 at, Vec2 size,
                const std::vector<double>& values, const std::string& emptyMessage) {
    Vec2 plot, plotAt;
    Node& back = Frame(parent, std::move(name), std::move(title), at, size, plot, plotAt);
    Node& area = back.Add<Node>("area");
    area.position = plotAt;
    area.size = plot;
    // Also guards the dereferences below, as the smallest and largest of an empty list do not
    // exist.
    if (values.size() < 2) {
        Label(area, "empty", emptyMessage, {}, 20, kMuted, {.bold = true});
        return back;
    }
    double lo = *std::min_element(values.begin(), values.end());
    double hi = *std::max_element(values.begin(), values.end());
    // A margin above and below, so the line keeps off the frame and a flat run sits mid-plot.
    const double pad = hi > lo ? (hi - lo) * 0.1 : std::max(1.0, std::abs(hi) * 0.05);
    lo -= pad;
    hi += pad;
    const int n = int(values.size());
    for (int g = 0; g <= 4; ++g)
        Panel(area, "grid" + std::to_string(g), "solid", {0, -plot.y * 0.5f + plot.y * g / 4.0f}, {plot.x, 2}, 0,
              kGrid);
    // These two labels give the ends of the widened range, 210 and 90 in that example, not the
    // extreme values themselves.
    Label(back, "high", Short(hi), {plotAt.x - plot.x * 0.5f - 36, plotAt.y + plot.y * 0.5f - 8}, 15, kInk,
          {.bold = true, .shadow = false});
    Label(back, "low", Short(lo), {plotAt.x - plot.x * 0.5f - 36, plotAt.y - plot.y * 0.5f + 8}, 15, kInk,
          {.bold = true, .shadow = false});
    Label(back, "first", "game 1", {plotAt.x - plot.x * 0.5f + 30, plotAt.y - plot.y * 0.5f - 18}, 14, kInk,
          {.shadow = false});
    Label(back, "last", "game " + std::to_string(n), {plotAt.x + plot.x * 0.5f - 34, plotAt.y - plot.y * 0.5f - 18}, 14,
          kInk, {.shadow = false});
    for (int i = 0; i + 1 < n; ++i) {
        const Vec2 a = LinePoint(plot, i, n, values[std::size_t(i)], lo, hi);
        const Vec2 b = LinePoint(plot, i + 1, n, values[std::size_t(i + 1)], lo, hi);
        const float dx = b.x - a.x, dy = b.y - a.y;
        // Each stretch is a thin bar centred between its two points and turned about that centre.
        // For a step of 30 across and 40 up it is 51 long, the extra unit closing the joint with
        // its neighbour, and turned by about 53 degrees.
        Image& seg = Panel(area, "seg" + std::to_string(i), "solid", {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f},
                           {std::sqrt(dx * dx + dy * dy) + 1, kLineWidth}, 0, kLine);
        seg.rotation = float(std::atan2(dy, dx) * 180 / kPi);
    }
    // Added after the segments so that the dots are drawn over the line's joints.
    for (int i = 0; i < n; ++i)
        Picture(area, "dot" + std::to_string(i), "glow/ring", LinePoint(plot, i, n, values[std::size_t(i)], lo, hi),
                {kDot, kDot}, kWhite);
    return back;
}

Node& BarChart(Node& parent, std::string name, std::string title, Vec2 at, Vec2 size, const std::vector<ChartBar>& bars,
               double maxValue) {
    Vec2 plot, plotAt;
    Node& back = Frame(parent, std::move(name), std::move(title), at, size, plot, plotAt);
    Node& area = back.Add<Node>("area");
    area.position = plotAt;
    area.size = plot;
    // Without bars or a positive maximum there is only the empty frame; this also keeps the
    // divisions by maxValue and by the number of bars valid.
    if (bars.empty() || maxValue <= 0) return back;
    for (int g = 0; g <= 4; ++g)
        Panel(area, "grid" + std::to_string(g), "solid", {0, -plot.y * 0.5f + plot.y * g / 4.0f}, {plot.x, 2}, 0,
              kGrid);
    // maxValue is a fraction shown as a percentage, so 0.5 reads "50%".
    Label(back, "high", Short(maxValue * 100) + "%", {plotAt.x - plot.x * 0.5f - 36, plotAt.y + plot.y * 0.5f - 8}, 15,
          kInk, {.bold = true, .shadow = false});
    Label(back, "low", "0%", {plotAt.x - plot.x * 0.5f - 36, plotAt.y - plot.y * 0.5f + 8}, 15, kInk,
          {.bold = true, .shadow = false});
    // Each bar sits in the middle of an equal slot and fills 62% of it; the rest is the gap.
    const float slot = plot.x / float(bars.size());
    const float width = slot * 0.62f;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const ChartBar& b = bars[i];
        // A value above maxValue stops at the top of the plot, and zero still leaves a sliver 2
        // high. In a plot 206 high, 0.25 of a maximum of 0.5 gives 103.
        const float h = std::max(2.0f, plot.y * float(std::clamp(b.value / maxValue, 0.0, 1.0)));
        const float x = -plot.x * 0.5f + slot * (float(i) + 0.5f);
        Panel(area, "bar" + std::to_string(i), "solid", {x, -plot.y * 0.5f + h * 0.5f}, {width, h}, 0,
              kVariantTints[i % 6]);
        // A bar near the top carries its figure inside, clear of the title above.
        const bool inside = h + 24 > plot.y;
        Label(area, "value" + std::to_string(i), b.valueText, {x, -plot.y * 0.5f + h + (inside ? -14.0f : 12.0f)}, 15,
              inside ? kInk : kCream, {.bold = true, .shadow = !inside});
        Label(area, "label" + std::to_string(i), b.label, {x, -plot.y * 0.5f - 16}, 14, kInk,
              {.bold = true, .box = {slot, 20}, .shadow = false, .shrinkToFit = true});
    }
    return back;
}

}  // namespace spades::kit
