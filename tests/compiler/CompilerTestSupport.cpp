/*
 * Helpers for the compiler tests: segment and timeline builders, a reader for the large nested
 * fixture, hex parsing, and a reference walk of session time. The walk plays the straight run and
 * every loop repetition segment by segment, adding up each segment's tenths. It stops as soon as
 * the total passes SessionTimeLimitTenths or a loop would open deeper than MaxLoopNesting.
 */
#include "CompilerTestSupport.h"

#include "session/RecordFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

namespace quorvel::test {

SegmentRecord plainSegment(int n, bool whiteEnabled) {
    SegmentRecord r = defaultSegment('.', whiteEnabled);
    r.segmentNumber = static_cast<int16_t>(n);
    return r;
}

SegmentRecord withLoop(SegmentRecord r, int repeat, int length) {
    r.flags |= SegmentFlag::LoopStart;
    // Repeat and length are narrowed to 8 bits, so values above 255 wrap.
    r.loopRepeat = static_cast<uint8_t>(repeat);
    r.loopLength = static_cast<uint8_t>(length);
    return r;
}

SegmentRecord withTime(SegmentRecord r, const QString& time) {
    r.segmentTime = time;
    return r;
}

TimelineSegment timelineSegment(int tenths) {
    TimelineSegment s;
    s.tenths = tenths;
    return s;
}

// Each triple's seconds become tenths. computeLoops runs once, after every segment is in place.
SessionTimeline timelineOf(std::initializer_list<std::array<int, 3>> segments) {
    SessionTimeline t;
    for (const auto& [seconds, repeat, length] : segments) {
        TimelineSegment s = timelineSegment(seconds * 10);
        s.loopStart = length > 0;
        s.loopRepeat = repeat;
        s.loopLength = length;
        t.segments.push_back(s);
    }
    t.computeLoops();
    return t;
}

SessionTimeline largeNestedTimeline() {
    // The fixture is read from a copy in a temporary directory, which is removed when the function
    // returns, after the timeline has been read.
    QTemporaryDir dir;
    const QString copy = dir.filePath("largeNested.QVw");
    QFile::copy(fixturePath("largeNested.QVw"), copy);
    RecordFile file;
    file.open(copy);
    return readSessionTimeline(file, file.count(), NumberFormat{});
}

int fixedPitchWidth(const QString& text) {
    return 6 * static_cast<int>(text.size());
}

// Each line is cut at '#', then all whitespace is removed before decoding. "0a 1B # note" followed
// by a line "FF" gives 0A 1B FF.
QByteArray parseHex(const QString& text) {
    QString digits;
    for (QString line : text.split('\n')) {
        const int comment = line.indexOf('#');
        if (comment >= 0) line.truncate(comment);
        digits += line;
    }
    digits.remove(QRegularExpression("\\s"));
    return QByteArray::fromHex(digits.toLatin1());
}

QByteArray hex(const char* text) {
    return parseHex(QString::fromLatin1(text));
}

QString fixturePath(const QString& name) {
    return QString(QUORVEL_COMPILER_FIXTURES "/") + name;
}

QByteArray fixtureHex(const QString& name) {
    QFile f(fixturePath(name));
    // An unreadable fixture gives an empty array.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return parseHex(QString::fromLatin1(f.readAll()));
}

namespace {

struct Player {
    const std::vector<TimedSegment>& s;
    int64_t total = 0;
    int nesting = 0;
    bool over = false;
    std::vector<int> played = {};

    // Segments are numbered from 1.
    const TimedSegment& at(int m) const { return s[m - 1]; }
    // The loop's last segment, clamped to the run: with 10 segments, a loop at 8 of length 5 ends
    // at 10.
    int end(int m) const { return std::min<int>(m + at(m).loopLength - 1, int(s.size())); }
    bool stopped() const { return over || nesting != 0; }
    void add(int m) {
        played.push_back(m);
        total += at(m).tenths;
        // Only a total above the limit stops the walk; reaching the limit exactly is allowed.
        if (total > SessionTimeLimitTenths) over = true;
    }
    // One pass over the loop starting at `start`, `level` loops deep.
    void pass(int level, int start) {
        for (int c = start; c <= end(start) && !stopped(); ++c) {
            add(c);
            // The loop's own start segment is not taken as a nested loop start; otherwise each
            // pass would start itself again.
            if (stopped() || c == start || !at(c).loopStart) continue;
            if (level == MaxLoopNesting) {
                // Keeps the segment whose loop would go one level too deep and abandons the pass.
                nesting = c;
                return;
            }
            for (int r = 0; r < at(c).loopRepeat && !stopped(); ++r)
                pass(level + 1, c);
        }
    }
};

} // namespace

SessionTimeWalk playSessionTime(const std::vector<TimedSegment>& segments) {
    return playSessionTime(segments, nullptr);
}

SessionTimeWalk playSessionTime(const std::vector<TimedSegment>& segments,
                                std::vector<int>* played) {
    Player p{segments};
    // Every segment is played once in the straight run, and at a loop start its repetitions follow
    // at once. For segments 1 to 3, with a loop at 1 of length 2 repeated twice, the order is 1,
    // 1, 2, 1, 2, 2, 3.
    for (int m = 1; m <= int(segments.size()) && !p.stopped(); ++m) {
        p.add(m);
        if (p.stopped() || !p.at(m).loopStart) continue;
        for (int r = 0; r < p.at(m).loopRepeat && !p.stopped(); ++r)
            p.pass(1, m);
    }
    if (played) *played = p.played;
    using Outcome = SessionTimeWalk::Outcome;
    // A walk stopped by the limit reports the total reached so far. One stopped by nesting reports
    // no time, only the segment number.
    if (p.over) return {Outcome::TimeLimitExceeded, p.total, 0};
    if (p.nesting) return {Outcome::NestingTooDeep, 0, p.nesting};
    return {Outcome::Completed, p.total, 0};
}

} // namespace quorvel::test
