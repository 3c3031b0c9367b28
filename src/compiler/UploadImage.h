#pragma once
// The upload image: the SessionStreams of all sessions of an upload, back to back, with a record
// of where each stream entry starts (the tracker) for annotating the image.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace quorvel {

struct TrackerEntry {
    enum class Kind { Session, Segment }; // header block; loop marker or packed segment
    qint64 position = 1;                  // 1-based position in the image
    Kind kind = Kind::Segment;
};

struct UploadImage {
    QByteArray bytes;
    std::vector<TrackerEntry> tracker;
    // Bytes appended since the upload reset it for the current upload.
    uint32_t imageBytes = 0;
    // What was read other than as it stands (a header file shorter than its count byte says),
    // for the caller to show; the image is complete all the same.
    QStringList warnings;

    void append(TrackerEntry::Kind kind, const QByteArray& entry);
    // One line per entry: the position, a comma and "Ses" or "Seg" in double quotes, e.g.
    // 1,"Ses". Lines end with CR LF, as the program's text files do.
    QString trackerText() const;
};

} // namespace quorvel
