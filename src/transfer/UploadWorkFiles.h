#pragma once
// The upload's files in the application folder, kept until the next upload so the last image can
// be looked at: the accepted album ("tmpALB.QVq"), the table ("file4GB60.QVq"), the image
// ("BIGfile4M25.QVq"), its tracker ("TrackerFile.QVq") and its decimal dump ("bigStrgFile.QVq").

#include "platform/AppFolder.h"
#include "transfer/UploadBuilder.h"

namespace quorvel {

namespace UploadFileName {
inline const QString SingleSessionAlbum = "1sesALB.QVq";
inline const QString AcceptedAlbum = "tmpALB.QVq";
inline const QString Table = "file4GB60.QVq";
inline const QString Image = "BIGfile4M25.QVq";
inline const QString Tracker = "TrackerFile.QVq";
inline const QString ImageDump = "bigStrgFile.QVq";
} // namespace UploadFileName

// False, with the reason, when a file could not be written.
bool writeUploadWorkFiles(const AppFolder& folder, const UploadPlan& plan, QString* error);

} // namespace quorvel
