/*
 * Appends encoded entries to the image and records where each begins, for writing out as tracker
 * lines.
 */
#include "compiler/UploadImage.h"

namespace quorvel {

void UploadImage::append(TrackerEntry::Kind kind, const QByteArray& entry) {
    // Taken before appending: one past the current size, the entry's first byte counted from 1.
    tracker.push_back({bytes.size() + 1, kind});
    bytes += entry;
    imageBytes += static_cast<uint32_t>(entry.size());
}

QString UploadImage::trackerText() const {
    QString text;
    for (const TrackerEntry& e : tracker)
        text += QString::number(e.position) +
                (e.kind == TrackerEntry::Kind::Session ? ",\"Ses\"\r\n" : ",\"Seg\"\r\n");
    return text;
}

} // namespace quorvel
