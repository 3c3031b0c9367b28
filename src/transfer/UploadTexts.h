#pragma once
// The text forms of an upload: the TableFile, the decimal dump of the image ("bigStrgFile.QVq")
// and the include file that gives the image to the unit's firmware build as assembler source. All
// end their lines with CR LF.

#include "transfer/UploadBuilder.h"

#include <QDateTime>

namespace quorvel {

// One number per line: the count of table entries, the address of the first, then the entries.
QString tableFileText(const UploadPlan& plan);

// Each byte right-aligned in three characters and followed by ",", 32 bytes to a line.
QString imageDumpText(const QByteArray& image);

struct IncludeFileInfo {
    QDateTime compiled;
    int updateRate = 0;
};

QString includeFileText(const UploadPlan& plan, const IncludeFileInfo& info);

// The include file's name for an album: its title less the extension, then ".inc".
QString includeFileName(const QString& albumPath);

} // namespace quorvel
