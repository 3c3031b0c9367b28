#pragma once
// Repairs a segment record: its number, its time and time range, and its frequency and pitch
// limits.

#include "session/NumberText.h"
#include "session/SegmentRecord.h"

#include <vector>

namespace quorvel {

class RecordFile;

constexpr float MaxFreq = 75.0f;
constexpr float CoarseMinFreq = 0.1f;
constexpr float FineMinFreq = 0.002f;
constexpr float MinPitch = 60.0f;
constexpr float MaxPitch = 600.0f;

struct NormalizeOptions {
    NumberFormat format;
    float minFrequency = CoarseMinFreq;
};

// Maximum tenths of the time ranges 0 (10 minutes) to 3 (30 seconds).
int rangeMaxTenths(int timeRangeCode);
// The maximum's text, e.g. " 5:00.0" for range 1.
QString rangeMaxText(int timeRangeCode, const NumberFormat& fmt);
// The smallest range (largest code) that holds t tenths (t <= 6000).
int smallestRangeFor(int tenths);

void normalizeRecord(SegmentRecord& r, int n, const NormalizeOptions& options);
// Repairs records 1..n of a session as the editor leaves them once it has opened and saved the
// session: each record is repaired when it is opened and again when it is saved, and the second
// pass settles the time texts (" 0:00.2", not "0:00.2 "), so a session repaired once stays as it
// is when repaired again.
void normalizeSessionRecords(std::vector<SegmentRecord>& records, const NormalizeOptions& options);
// Reads record n of the file, repairs it and writes it back. False when the record is missing.
bool normalizeSegment(RecordFile& file, int n, const NormalizeOptions& options);

} // namespace quorvel
