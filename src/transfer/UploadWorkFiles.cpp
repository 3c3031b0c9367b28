/*
 * Writes the upload's files into the application folder, in order: the album of accepted session
 * paths, the table text, the raw image, the tracker text and the image dump, each written
 * atomically. Writing stops at the first file that fails, so files earlier in the list may already
 * be replaced.
 */
#include "transfer/UploadWorkFiles.h"

#include "platform/LocalFile.h"
#include "session/SessionFiles.h"
#include "transfer/Album.h"
#include "transfer/UploadTexts.h"

namespace quorvel {

bool writeUploadWorkFiles(const AppFolder& folder, const UploadPlan& plan, QString* error) {
    QStringList accepted;
    for (const UploadSession& s : plan.sessions)
        accepted << s.path;
    // The text forms are stored as Latin-1 bytes; the image is written as it is.
    const std::pair<QString, QByteArray> files[] = {
        {UploadFileName::AcceptedAlbum, albumText(accepted)},
        {UploadFileName::Table, tableFileText(plan).toLatin1()},
        {UploadFileName::Image, plan.image.bytes},
        {UploadFileName::Tracker, plan.image.trackerText().toLatin1()},
        {UploadFileName::ImageDump, imageDumpText(plan.image.bytes).toLatin1()},
    };
    for (const auto& [name, bytes] : files)
        if (!writeFileAtomically(folder.file(name), bytes, error)) return false;
    return true;
}

} // namespace quorvel
