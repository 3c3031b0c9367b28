/*
 * Keeps segment records in a file opened for reading and writing, with record k (from 1) at byte
 * (k - 1) x record size. readBytes and writeBytes do the positioning and size checks. read, write
 * and readFirst add the codec, which the record size picks: OldRecordSize uses the older codec and
 * any other size uses the current one.
 */
#include "session/RecordFile.h"

namespace quorvel {

bool RecordFile::open(const QString& path) {
    close();
    path_ = path;
    file_ = std::make_unique<QFile>(path);
    return file_->open(QIODevice::ReadWrite);
}

void RecordFile::close() {
    if (file_) file_->close();
    file_.reset();
}

qint64 RecordFile::byteLength() const {
    return file_ ? file_->size() : 0;
}

int RecordFile::count() const {
    // Integer division drops a trailing partial record: 230 bytes at 113 per record count as 2.
    return static_cast<int>(byteLength() / recordSize_);
}

QByteArray RecordFile::readBytes(int k) const {
    if (!isOpen() || k < 1 || k > count()) return {};
    if (!file_->seek(qint64(k - 1) * recordSize_)) return {};
    QByteArray b = file_->read(recordSize_);
    // A short read also gives an empty array, which is the only failure signal callers test for.
    return b.size() == recordSize_ ? b : QByteArray();
}

bool RecordFile::writeBytes(int k, const QByteArray& bytes) {
    if (!isOpen() || k < 1 || bytes.size() != recordSize_) return false;
    // Writing past the end would leave a gap of undefined records; fill it with zeros.
    if (qint64(k - 1) * recordSize_ > file_->size() && !file_->resize(qint64(k - 1) * recordSize_))
        return false;
    if (!file_->seek(qint64(k - 1) * recordSize_)) return false;
    return file_->write(bytes) == recordSize_ && file_->flush();
}

std::optional<SegmentRecord> RecordFile::read(int k) const {
    const QByteArray b = readBytes(k);
    if (b.isEmpty()) return std::nullopt;
    return recordSize_ == OldRecordSize ? decodeOldRecord(b) : decodeRecord(b);
}

std::vector<SegmentRecord> RecordFile::readFirst(int count) const {
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= count; ++k)
        if (auto r = read(k)) records.push_back(*r);
    return records;
}

bool RecordFile::write(int k, const SegmentRecord& r) {
    return writeBytes(k, recordSize_ == OldRecordSize ? encodeOldRecord(r) : encodeRecord(r));
}

bool RecordFile::truncate(int records) {
    return isOpen() && file_->resize(qint64(records) * recordSize_);
}

} // namespace quorvel
