/*
 * Checks that the ruler ticks for a viewport rise strictly in x, lie within half a pixel of their
 * times, and carry labels that never overlap and stay inside the strip. Each case covers a session
 * length, a width and a zoom, and expects the exact labels. A fixed-pitch width function makes
 * label widths predictable.
 */
#include "compiler/TimelineAxis.h"

#include "CompilerTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace quorvel;

// Every character has the same width, so the label room checked below depends only on the text
// length.
constexpr auto textWidth = test::fixedPitchWidth;

TEST(TimelineAxis, LabelsTheSessionsClockAtRoundStepsThatFitAtEveryZoom) {
    const struct {
        const char* what;
        double total;
        int width;
        // For example, 168 on a week of 6048000 tenths leaves 36000 tenths in view, which is one
        // hour.
        double zoom; // around the middle
        QStringList labels;
    } cases[] = {
        {"ten minutes",
         6000,
         600,
         1,
         {"0:00:00", "0:01:00", "0:02:00", "0:03:00", "0:04:00", "0:05:00", "0:06:00", "0:07:00",
          "0:08:00", "0:09:00"}},
        {"a week",
         6048000,
         600,
         1,
         {"0:00:00", "24:00:00", "48:00:00", "72:00:00", "96:00:00", "120:00:00", "144:00:00"}},
        // As far in as it goes: a second and a half.
        {"the middle of ten minutes",
         6000,
         600,
         1000,
         {"0:04:59.4", "0:04:59.6", "0:04:59.8", "0:05:00.0", "0:05:00.2", "0:05:00.4",
          "0:05:00.6"}},
        {"an hour of a week",
         6048000,
         600,
         168,
         {"83:30:00", "83:40:00", "83:50:00", "84:00:00", "84:10:00", "84:20:00"}},
    };
    for (const auto& c : cases) {
        TimelineViewport view;
        view.setSession(c.total);
        view.setWidth(c.width);
        // Zooming around half the width keeps the session's midpoint at the middle of the strip.
        view.zoomAround(c.width / 2.0, c.zoom);
        const std::vector<TimelineTick> ticks = timelineTicks(view, textWidth);
        QStringList labels;
        int labelEnd = -1;
        int lastX = -1;
        for (const TimelineTick& tick : ticks) {
            EXPECT_GT(tick.x, lastX) << c.what;
            // Each tick's x is its time mapped through the viewport and rounded.
            EXPECT_NEAR(view.xOf(double(tick.tenths)), tick.x, 0.5) << c.what;
            lastX = tick.x;
            // Unlabelled ticks are checked only for order and position.
            if (tick.label.isEmpty()) continue;
            // Room for each label before the next, and the last one whole in the strip.
            EXPECT_GT(tick.x, labelEnd) << c.what << ": " << tick.label.toStdString();
            // The next label must start past this one's last pixel.
            labelEnd = tick.x + textWidth(tick.label);
            EXPECT_LE(labelEnd, c.width) << c.what;
            labels << tick.label;
        }
        EXPECT_EQ(c.labels, labels) << c.what;
        // Small ticks between the labelled ones.
        EXPECT_GT(ticks.size(), size_t(labels.size())) << c.what;
    }
}
