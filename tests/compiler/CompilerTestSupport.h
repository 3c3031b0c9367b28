#pragma once
// Shared helpers of the compiler tests: segment builders, hex fixtures and the session-time walk
// played segment by segment, as the reference the fast walk must agree with.

#include "compiler/SessionTime.h"
#include "compiler/SessionTimeline.h"
#include "session/SegmentRecord.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace quorvel::test {

// The default segment n (10 s, every channel 1 Hz square, sound 175 Hz).
SegmentRecord plainSegment(int n, bool whiteEnabled = true);
SegmentRecord withLoop(SegmentRecord r, int repeat, int length);
SegmentRecord withTime(SegmentRecord r, const QString& time);
// A timeline segment of this length, dark and silent.
TimelineSegment timelineSegment(int tenths);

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
