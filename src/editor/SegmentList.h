#pragma once
// The segment list of the working copy as a whole: inserting and removing a record with the
// records behind it renumbered, the ramp segment an insertion creates, and channel swaps.

#include "session/RecordFile.h"
#include "session/SegmentRecord.h"

#include <vector>

namespace quorvel {

// The segment inserted after P when X follows it (X is P itself after the last segment): it
// ramps from P's end values to X's start values.
SegmentRecord rampSegment(const SegmentRecord& p, const SegmentRecord& x);

// Exchanges all values, the waveform and the active flag of LED channels a and b.
void swapChannelValues(SegmentRecord& r, int a, int b);

// Puts `records` (stored records) at `position` of a list of `top` records, moving the records
// from there up with their numbers raised. Nothing is written when a record cannot be read. The
// inserted records are numbered from `position`.
bool insertRecordsAt(RecordFile& file, int top, int position,
                     const std::vector<QByteArray>& records);
inline bool insertRecordAt(RecordFile& file, int top, int position, QByteArray bytes) {
    return insertRecordsAt(file, top, position, {std::move(bytes)});
}
// Removes `count` records from `position` on, moving the ones behind them down with their numbers
// lowered; the file then ends after the last remaining record.
bool removeRecordsAt(RecordFile& file, int top, int position, int count = 1);
inline bool removeRecordAt(RecordFile& file, int top, int position) {
    return removeRecordsAt(file, top, position, 1);
}

// A stored record with its segment number replaced, every other byte kept.
QByteArray withSegmentNumber(QByteArray bytes, int segNum);

} // namespace quorvel
