/*
 * Recognises a whole segment file by its record numbering, decodes it record by record in the
 * detected size, writes records back in the current form, and derives the loop table from their
 * loop-start bits. detectSegmentFile tries the current record size before the old one. An
 * Incompatible format decodes to no records.
 */
#include "session/SegmentFile.h"

#include <QtEndian>

namespace quorvel {

namespace {

bool numberedInOrder(const QByteArray& bytes, int size) {
    if (bytes.size() % size != 0) return false;
    const int n = bytes.size() / size;
    // Each record's first two bytes, its little-endian segmentNumber, must equal its position
    // counted from 1. Zero records pass, which is why empty bytes count as the current format.
    for (int k = 1; k <= n; ++k)
        if (qFromLittleEndian<int16_t>(bytes.constData() + qsizetype(k - 1) * size) != k)
            return false;
    return true;
}

} // namespace

SegmentFileFormat detectSegmentFile(const QByteArray& bytes) {
    if (numberedInOrder(bytes, RecordSize)) return SegmentFileFormat::Current;
    if (numberedInOrder(bytes, OldRecordSize)) return SegmentFileFormat::Old;
    return SegmentFileFormat::Incompatible;
}

std::vector<SegmentRecord> decodeSegmentFile(const QByteArray& bytes, SegmentFileFormat format) {
    std::vector<SegmentRecord> out;
    if (format == SegmentFileFormat::Incompatible) return out;
    const int size = format == SegmentFileFormat::Current ? RecordSize : OldRecordSize;
    for (qsizetype at = 0; at + size <= bytes.size(); at += size) {
        const QByteArray rec = bytes.mid(at, size);
        out.push_back(format == SegmentFileFormat::Current ? decodeRecord(rec)
                                                           : decodeOldRecord(rec));
    }
    return out;
}

QByteArray encodeSegmentFile(const std::vector<SegmentRecord>& records) {
    QByteArray out;
    for (const auto& r : records)
        out += encodeRecord(r);
    return out;
}

LoopTable loopTableFromRecords(const std::vector<SegmentRecord>& records) {
    LoopTable t;
    int row = 0;
    for (size_t i = 0; i < records.size() && row < MaxLoops; ++i) {
        const SegmentRecord& r = records[i];
        if (!r.loopStarts()) continue;
        ++row;
        const int k = static_cast<int>(i) + 1;
        // Rows are filled from 1, so row 0 is never set. For example, record 5 with loopLength 3
        // gives start 5 and finish 7.
        t.start[row] = k;
        t.repeats[row] = r.loopRepeat;
        t.finish[row] = k + r.loopLength - 1;
    }
    return t;
}

QString incompatibleFileMessage(const QString& fileTitle) {
    return "Data in ...\n" + fileTitle +
           "\nisn't compatible with segment specifications.\n'Open File' aborted";
}

} // namespace quorvel
