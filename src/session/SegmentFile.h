#pragma once
// Reading a whole segment file (".QVw") in either record format.

#include "session/LoopTable.h"
#include "session/SegmentRecord.h"

#include <QByteArray>
#include <vector>

namespace quorvel {

enum class SegmentFileFormat { Current, Old, Incompatible };

// The current format wins when a file fits both (the length is a multiple of 113 and every
// record k carries segmentNumber k). An empty file counts as the current format with no records.
SegmentFileFormat detectSegmentFile(const QByteArray& bytes);
std::vector<SegmentRecord> decodeSegmentFile(const QByteArray& bytes, SegmentFileFormat format);
QByteArray encodeSegmentFile(const std::vector<SegmentRecord>& records);

// The loop table as the records' loop-start bits describe it (at most 32 rows).
LoopTable loopTableFromRecords(const std::vector<SegmentRecord>& records);

// The message shown when a file holds no session.
QString incompatibleFileMessage(const QString& fileTitle);

} // namespace quorvel
