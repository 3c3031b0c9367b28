#pragma once
// The segment list of the working copy as a whole: inserting and removing a record with the
// records behind it renumbered, the ramp segment an insertion creates, and channel swaps.

#include "session/RecordFile.h"
#include "session/SegmentRecord.h"

namespace quorvel {

// The segment inserted after P when X follows it (X is P itself after the last segment): it
// ramps from P's end values to X's start values.
SegmentRecord rampSegment(const SegmentRecord& p, const SegmentRecord& x);

// Exchanges all values, the waveform and the active flag of LED channels a and b.
void swapChannelValues(SegmentRecord& r, int a, int b);

// Puts `bytes` (one stored record) at `position` of a list of `top` records, moving the records
// from there up by one with their numbers raised. Nothing is written when a record cannot be
// read. The stored record's number is set to `position`.
bool insertRecordAt(RecordFile& file, int top, int position, QByteArray bytes);
// Removes the record at `position`, moving the ones behind it down with their numbers lowered;
// the file then ends after the last remaining record.
bool removeRecordAt(RecordFile& file, int top, int position);

// A stored record with its segment number replaced, every other byte kept.
QByteArray withSegmentNumber(QByteArray bytes, int segNum);

} // namespace quorvel
