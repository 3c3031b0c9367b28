#pragma once
// Sessions the session tests open: numbered segments, "walk" with a loop and a header, and a
// looped session as text.

#include "session/HeaderFile.h"
#include "session/SegmentFile.h"
#include "session/SessionText.h"
#include "support/TempAppFolder.h"

#include <vector>

namespace quorvel::test {

// Segments 1..n of the default kind, each with its number as its red start frequency.
inline std::vector<SegmentRecord> numberedSegments(int n) {
    std::vector<SegmentRecord> out;
    for (int k = 1; k <= n; ++k) {
        SegmentRecord r = defaultSegment('.', true);
        r.segmentNumber = int16_t(k);
        r.frequency[0] = float(k);
        out.push_back(r);
    }
    return out;
}

// walk.QVw: three segments with segments 2 and 3 looped four times; walk.QVh beside it.
inline std::vector<SegmentRecord> writeWalk(const TempAppFolder& dir) {
    auto records = numberedSegments(3);
    records[1].flags |= SegmentFlag::LoopStart;
    records[1].loopRepeat = 4;
    records[1].loopLength = 2;
    dir.write("walk.QVw", encodeSegmentFile(records));
    dir.write("walk.QVh", encodeHeader({"ID7", "Walk", "Ann", "", "", "Evening"}));
    return records;
}

// The text Export as Text writes of n numbered segments (n >= 2) whose segment 2 starts a loop
// that repeats it and the segments after it twice, with this header.
inline QByteArray loopedSessionText(int n, const HeaderLines& header) {
    auto records = numberedSegments(n);
    records[1].flags |= SegmentFlag::LoopStart;
    records[1].loopRepeat = 2;
    records[1].loopLength = uint8_t(n - 1);
    return sessionToText(encodeSegmentFile(records), encodeHeader(header), "looped.QVw")
        .text.toUtf8();
}

} // namespace quorvel::test
