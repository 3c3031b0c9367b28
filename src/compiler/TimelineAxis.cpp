#include "compiler/TimelineAxis.h"

#include "compiler/SessionTime.h"

#include <cmath>

namespace quorvel {

namespace {

// Labelled ticks are this far apart at the least beyond their labels' width.
constexpr int LabelGap = 12;

struct TickStep {
    int64_t tenths;
    int parts; // small ticks divide a step into this many parts
};

// Round steps of a clock: tenths, seconds, minutes, hours and days.
constexpr TickStep Steps[] = {
    {1, 1},      {2, 2},      {5, 5},      {10, 2},      {20, 2},    {50, 5},
    {100, 2},    {200, 2},    {300, 3},    {600, 2},     {1200, 2},  {3000, 5},
    {6000, 2},   {12000, 2},  {18000, 3},  {36000, 2},   {72000, 2}, {108000, 3},
    {216000, 2}, {432000, 2}, {864000, 2}, {1728000, 2},
};

// Past the table, days doubled.
TickStep stepAt(size_t i) {
    if (i < std::size(Steps)) return Steps[i];
    const int shift = static_cast<int>(std::min<size_t>(i - std::size(Steps) + 1, 30));
    return {Steps[std::size(Steps) - 1].tenths << shift, 2};
}

int labelWidth(const TickStep& step, int64_t widest, const TextWidth& textWidth) {
    if (step.tenths >= PlayedTenthsCap) return 0; // a session held at the cap: any step will do
    return textWidth(axisTimeText(widest, step.tenths < 10)) + LabelGap;
}

} // namespace

QString axisTimeText(int64_t tenths, bool withTenths) {
    const QString text = sessionTimeText(tenths).trimmed();
    return withTenths ? text : text.chopped(2);
}

std::vector<TimelineTick> timelineTicks(const TimelineViewport& view, const TextWidth& textWidth) {
    std::vector<TimelineTick> ticks;
    if (view.width() <= 0 || view.spanTenths() <= 0) return ticks;
    const double perPixel = view.tenthsPerPixel();
    const int64_t widest = static_cast<int64_t>(view.endTenths());
    // The first step whose labels fit between its ticks.
    TickStep step = stepAt(0);
    for (size_t i = 1; double(step.tenths) / perPixel < labelWidth(step, widest, textWidth); ++i)
        step = stepAt(i);
    const bool withTenths = step.tenths < 10;
    const int64_t part = step.tenths / step.parts;
    const auto firstPart = static_cast<int64_t>(std::ceil(view.startTenths() / double(part)));
    const auto lastPart = static_cast<int64_t>(std::floor(view.endTenths() / double(part)));
    for (int64_t k = firstPart; k <= lastPart; ++k) {
        const int64_t tenths = k * part;
        TimelineTick tick{static_cast<int>(std::lround(view.xOf(double(tenths)))), tenths, {}};
        if (k % step.parts == 0) {
            const QString label = axisTimeText(tenths, withTenths);
            if (tick.x + 2 + textWidth(label) <= view.width()) tick.label = label;
        }
        ticks.push_back(tick);
    }
    return ticks;
}

} // namespace quorvel
