#pragma once
// The whole session as a timeline: each segment's share of the played time (loops counted with
// their repetitions), what it shows of its light and sound, the loops above it, and the pixel
// edges and hit-testing of a strip of a given width. No widgets here: the view only paints it.

#include "session/NumberText.h"
#include "session/SegmentRecord.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace quorvel {

class RecordFile;

struct TimelineColour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const TimelineColour&) const = default;
};

// What one segment shows in the strip.
struct TimelineSegment {
    int tenths = 0;
    int64_t plays = 1; // times it is played: once, and again for every repetition of its loops
    // The light at the start and at the end: each active channel's brightness (white adds to
    // all three).
    TimelineColour startColour;
    TimelineColour endColour;
    // Red, green, blue and white: whether active, frequency at the start and at the end (Hz).
    std::array<bool, 4> channelActive{};
    std::array<float, 4> startFrequency{};
    std::array<float, 4> endFrequency{};
    std::array<uint8_t, 4> startBrightness{};
    std::array<uint8_t, 4> endBrightness{};
    bool soundOn = false;
    bool loopStart = false;
    int loopRepeat = 0;
    int loopLength = 0;

    // The segment's played time in tenths (saturating far above one week).
    double playedTenths() const { return double(tenths) * double(plays); }
    bool operator==(const TimelineSegment&) const = default;
};

// A loop over segments first..last (numbers from 1), repeated `repeats` times after its first
// pass; depth 1 is outermost.
struct TimelineLoop {
    int first = 0;
    int last = 0;
    int repeats = 0;
    int depth = 1;
    bool operator==(const TimelineLoop&) const = default;
};

struct SessionTimeline {
    std::vector<TimelineSegment> segments; // segment n at n - 1
    std::vector<TimelineLoop> loops;
    double totalTenths = 0; // played time of the whole session

    int count() const { return static_cast<int>(segments.size()); }
    // Fills plays, loops and the total from the segments' loop fields.
    void computeLoops();
    bool operator==(const SessionTimeline&) const = default;
};

TimelineSegment timelineSegmentOf(const SegmentRecord& r, const NumberFormat& fmt);
// The first `count` records of the working copy (fewer when the file is shorter).
SessionTimeline readSessionTimeline(const RecordFile& working, int count, const NumberFormat& fmt);

// The pixel edges of every segment across `width` pixels: n + 1 values from 0 to width, each
// segment at least `minimumWidth` wide (less when the strip cannot give every segment that much)
// and the rest shared by played time.
std::vector<int> timelineEdges(const SessionTimeline& timeline, int width, int minimumWidth = 2);
// The segment (from 1) under x, or 0 outside the strip.
int timelineSegmentAt(const std::vector<int>& edges, int x);

// "Segment 3 of 12", its time with how often it plays, and its light and sound values.
QString timelineDescription(const SessionTimeline& timeline, int segment, const NumberFormat& fmt);

} // namespace quorvel
