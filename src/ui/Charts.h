#pragma once
// Small charts in the kit's look, built of nodes the renderer already draws: a line chart
// (a polyline of thin bars with a dot at each point) and a bar chart, each on a light panel
// with a title, a zero line and the extremes labelled. The values are laid out here, so a
// test can read where each point and bar went.
#include <string>
#include <vector>

#include "app/engine/Node.h"

namespace spades::kit {

struct ChartBar {
    std::string label;
    double value = 0;  // 0..1 for a rate; the chart's range decides
    std::string valueText;
};

// A line over `values` in order, left to right, inside `size`; the y range is the values'
// own with a margin. Fewer than two values show the message instead.
Node& LineChart(Node& parent, std::string name, std::string title, Vec2 at, Vec2 size,
                const std::vector<double>& values, const std::string& emptyMessage);
// One bar per entry, heights as value / maxValue.
Node& BarChart(Node& parent, std::string name, std::string title, Vec2 at, Vec2 size, const std::vector<ChartBar>& bars,
               double maxValue);

// Where the line chart puts value i of n, from the plot's centre (for tests).
Vec2 LinePoint(Vec2 plot, int i, int n, double value, double lo, double hi);

}  // namespace spades::kit
