#pragma once
// Sessions for the session-text tests, built byte by byte where the bytes matter.

#include "session/HeaderFile.h"
#include "session/SegmentFile.h"

#include <QString>
#include <bit>
#include <optional>
#include <vector>

namespace quorvel::test {

struct SessionBytes {
    const char* name;
    QByteArray segmentFile;
    std::optional<QByteArray> headerFile;
};

// The example of docs/guide/sessions-as-text.md: three segments, the second and third looped
// three more times.
inline std::vector<SegmentRecord> eveningWalk() {
    SegmentRecord warm = defaultSegment('.', false);
    warm.frequency = {10, 10, 10, 1, 10, 10, 10, 1};
    warm.amplitude = {200, 200, 200, 255, 200, 200, 200, 255};

    SegmentRecord ramp = warm;
    ramp.segmentNumber = 2;
    ramp.segmentTime = " 1:30.0";
    ramp.flags = 1 | SegmentFlag::LoopStart | SegmentFlag::LeftModOn | 0x0010; // follows green
    ramp.loopRepeat = 3;
    ramp.loopLength = 2;
    ramp.frequency = {10, 10, 10, 1, 4.5f, 4.5f, 4.5f, 1};
    ramp.pitch = {175, 175, 150, 150};

    SegmentRecord rest = warm;
    rest.segmentNumber = 3;
    rest.segmentTime = " 0:30.0";
    rest.frequency = {4.5f, 4.5f, 4.5f, 1, 4.5f, 4.5f, 4.5f, 1};
    rest.amplitude = {200, 200, 200, 255, 120, 120, 120, 255};
    rest.pitch = {150, 150, 150, 150};
    rest.volume = {255, 255, 180, 180};
    return {warm, ramp, rest};
}

inline HeaderLines eveningWalkHeader() {
    return {"SES12", "Evening walk", "Ann", "1 May 2024", "0:08:10.0", "Alpha ramp with a loop"};
}

inline float floatFromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// A header file as the original program wrote it: six lines of Windows-1252 bytes behind their
// markers, the count byte counting them.
inline QByteArray headerFileOf(const std::vector<QByteArray>& lines) {
    QByteArray out(1, '\0');
    for (int i = 0; i < 6; ++i) {
        out += char(HeaderLineMarker0 + i);
        out += lines[size_t(i)];
    }
    out += char(HeaderEndMarker);
    out[0] = char(out.size() - 1 <= 255 ? out.size() - 1 : 0);
    return out;
}

} // namespace quorvel::test
