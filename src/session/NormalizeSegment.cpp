/*
 * Clamps a segment record to the editor's limits: its number, time text, time range, frequencies,
 * pitches and waveforms. normalizeRecord does the work, normalizeSessionRecords applies it to a
 * whole session in order, and normalizeSegment reads, repairs and writes one record of a
 * RecordFile.
 */
#include "session/NormalizeSegment.h"

#include "session/RecordFile.h"

#include <cmath>

namespace quorvel {

int rangeMaxTenths(int code) {
    switch (code) {
    case 1:
        return 3000;
    case 2:
        return 600;
    case 3:
        return 300;
    default:
        return 6000;
    }
}

QString rangeMaxText(int code, const NumberFormat& fmt) {
    const QChar sep = fmt.decimalSeparator;
    switch (code) {
    case 1:
        return QString(" 5:00") + sep + "0";
    case 2:
        return QString(" 1:00") + sep + "0";
    case 3:
        return QString("   30") + sep + "0";
    default:
        return QString("10:00") + sep + "0";
    }
}

int smallestRangeFor(int t) {
    // Example: 700 tenths is above 600 but not above 3000, so range 1.
    if (t > 3000) return 0;
    if (t > 600) return 1;
    if (t > 300) return 2;
    return 3;
}

void normalizeRecord(SegmentRecord& r, int n, const NormalizeOptions& options) {
    const NumberFormat& fmt = options.format;
    if (r.segmentNumber != n) r.segmentNumber = static_cast<int16_t>(n);

    QString text = normalizeTimeText(r.segmentTime, fmt);
    int t = timeTextToTenths(text, fmt);
    // Any time under 0.2 s, including texts that read as 0, becomes 0.2 s.
    if (t < 2) {
        t = 2;
        text = QString("0:00") + fmt.decimalSeparator + "2";
    }
    r.segmentTime = text.leftJustified(7, ' ');

    const int code = r.timeRangeCode(); // two bits: every value is a known range
    // A time too long for its range moves the range to the smallest that holds it, e.g. 450 tenths
    // in range 3 becomes range 2. Beyond 10 minutes, e.g. "10:30.0" (6300 tenths), the text is cut
    // to the range's maximum instead and the range is kept.
    if (t > rangeMaxTenths(code)) {
        if (t >= 6001)
            r.segmentTime = rangeMaxText(code, fmt);
        else
            r.flags = (r.flags & ~SegmentFlag::TimeRangeMask) | smallestRangeFor(t);
    }

    // A NaN from a damaged file would pass every comparison; it is taken as the minimum.
    for (float& f : r.frequency) {
        if (std::isnan(f) || f < options.minFrequency) f = options.minFrequency;
        if (f > MaxFreq) f = MaxFreq;
    }
    for (float& p : r.pitch) {
        if (std::isnan(p) || p < MinPitch) p = MinPitch;
        if (p > MaxPitch) p = MaxPitch;
    }
    for (uint8_t& w : r.waveform)
        if (w > 3) w = 3;
}

void normalizeSessionRecords(std::vector<SegmentRecord>& records, const NormalizeOptions& options) {
    int n = 0;
    for (SegmentRecord& r : records) {
        ++n;
        // Records are numbered 1, 2, ... in vector order, whatever number they carried before.
        normalizeRecord(r, n, options);
        normalizeRecord(r, n, options);
    }
}

bool normalizeSegment(RecordFile& file, int n, const NormalizeOptions& options) {
    auto r = file.read(n);
    if (!r) return false;
    normalizeRecord(*r, n, options);
    // The record is written back even when nothing changed, and the write's result is returned.
    return file.write(n, *r);
}

} // namespace quorvel
