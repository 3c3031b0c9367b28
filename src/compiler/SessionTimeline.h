#pragma once
// The whole session as a timeline: the session in played order (every pass of every loop), what
// each segment shows of its light and sound, and the loops. TimelineLayout.h turns it into boxes,
// bands and brackets across a strip; no widgets here, the view only paints it.

#include "compiler/PlayedRuns.h"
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
// pass.
struct TimelineLoop {
    int first = 0;
    int last = 0;
    int repeats = 0;
    bool operator==(const TimelineLoop&) const = default;
};

// What one play of a run shows when it is too short to draw on its own: its light and sound
// summed over its time, how many segment plays it holds and which segments they are.
struct TimelineRunLook {
    std::array<double, 3> light{}; // red, green and blue times tenths
    double soundTenths = 0;
    double plays = 0;
    std::vector<bool> holds; // by segment number

    void addPlay(const TimelineSegment& s, int segment, double tenths);
    void addRepeated(const TimelineRunLook& body, double times);
};

struct SessionTimeline {
    std::vector<TimelineSegment> segments; // segment n at n - 1
    std::vector<TimelineLoop> loops;
    double totalTenths = 0; // played time of the whole session
    PlayedRuns played;
    std::vector<TimelineRunLook> runLooks; // by run of `played`

    int count() const { return static_cast<int>(segments.size()); }
    // Rows of loop brackets the session needs: one per level of loops inside loops.
    int loopRows() const { return played.session().rows; }
    // Fills the played order, plays, loops and the total from the segments' loop fields.
    void computeLoops();
    // The rest follows from the segments.
    bool operator==(const SessionTimeline& other) const { return segments == other.segments; }
};

TimelineSegment timelineSegmentOf(const SegmentRecord& r, const NumberFormat& fmt);
// The first `count` records of the working copy (fewer when the file is shorter).
SessionTimeline readSessionTimeline(const RecordFile& working, int count, const NumberFormat& fmt);

// "Segment 3 of 12", its time with how often it plays, its light and sound values and the loop
// starting on it.
QString timelineDescription(const SessionTimeline& timeline, int segment, const NumberFormat& fmt);
// The play at `tenths` into the session: when it plays, the segment's description and the pass
// of every loop around it.
QString timelinePlayDescription(const SessionTimeline& timeline, int64_t tenths,
                                const NumberFormat& fmt);
// "repeat 3 = 4 passes": a loop's repeat count and what it means, so no one counts one short.
QString loopPassesText(int repeats);
// "x4": the same, short.
QString loopPassesShortText(int repeats);
// "Loop of segments 2 to 4: repeat 3 = 4 passes".
QString loopText(const TimelineLoop& loop);
// The loop starting on `first`, or nullptr.
const TimelineLoop* loopStartingOn(const SessionTimeline& timeline, int first);

} // namespace quorvel
