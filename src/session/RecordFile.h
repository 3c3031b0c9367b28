#pragma once
// A random-access file of fixed-size segment records; record k (from 1) lies at (k - 1) x size.

#include "session/SegmentRecord.h"

#include <QFile>
#include <QString>
#include <memory>
#include <vector>

namespace quorvel {

class RecordFile {
  public:
    explicit RecordFile(int recordSize = RecordSize) : recordSize_(recordSize) {}

    // Opens (creating when missing) for reading and writing.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return file_ && file_->isOpen(); }
    const QString& path() const { return path_; }

    // Whole records in the file.
    int count() const;
    qint64 byteLength() const;
    // A record past the end reads as nothing.
    std::optional<SegmentRecord> read(int k) const;
    // Records 1 to `count`, those that can be read, in order.
    std::vector<SegmentRecord> readFirst(int count) const;
    bool write(int k, const SegmentRecord& r);
    // Raw access for the compiled-record files that share the layout.
    QByteArray readBytes(int k) const;
    bool writeBytes(int k, const QByteArray& bytes);
    bool truncate(int records);

  private:
    int recordSize_;
    QString path_;
    std::unique_ptr<QFile> file_;
};

} // namespace quorvel
