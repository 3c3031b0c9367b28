#pragma once
// Shared helpers of the compiler tests: segment builders, hex fixtures and the session-time walk
// played segment by segment, as the reference the fast walk must agree with.

#include "compiler/SessionTime.h"
#include "compiler/SessionTimeline.h"
#include "session/SegmentRecord.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <initializer_list>
#include <vector>

namespace quorvel::test {

// The default segment n (10 s, every channel 1 Hz square, sound 175 Hz).
SegmentRecord plainSegment(int n, bool whiteEnabled = true);
SegmentRecord withLoop(SegmentRecord r, int repeat, int length);
SegmentRecord withTime(SegmentRecord r, const QString& time);
// A timeline segment of this length, dark and silent.
TimelineSegment timelineSegment(int tenths);
// {seconds, repeat, length} per segment, a loop starting on it when length > 0; the loops
// computed.
SessionTimeline timelineOf(std::initializer_list<std::array<int, 3>> segments);
// The fixture largeNested.QVw: 250 segments of 0.2 s to 10 min, 5:22:00 in all. Segments 60..100
// repeat 5 times (6 passes, 40 % of the played time); inside them 65..74 repeat 3 times, holding
// 66..69 repeated 7 times, and 80..90 (0.2 and 0.5 s each) repeat twice; 150..200 repeat once
// and 210..212 (0.2 s each) 30 times.
SessionTimeline largeNestedTimeline();
// Six pixels a character, as a fixed-pitch font would have it: text widths for laying out the
// timeline without a font.
int fixedPitchWidth(const QString& text);

// Bytes written as hexadecimal pairs; "#" starts a comment running to the end of the line.
QByteArray parseHex(const QString& text);
QByteArray hex(const char* text);
QString fixturePath(const QString& name);
QByteArray fixtureHex(const QString& name);

// Plays the session as the straight run with every repetition, one segment at a time.
SessionTimeWalk playSessionTime(const std::vector<TimedSegment>& segments);
// The same, also giving the segments in the order the walk added them.
SessionTimeWalk playSessionTime(const std::vector<TimedSegment>& segments,
                                std::vector<int>* played);

} // namespace quorvel::test
