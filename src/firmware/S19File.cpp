/*
 * Reads an S-record file from disk, converts it with convertS19, and writes the code-update file
 * only when the conversion completed. message() reports a file error ahead of the conversion's own
 * message.
 */
#include "firmware/S19File.h"

#include "platform/LocalFile.h"

#include <QFileInfo>

namespace quorvel {

QString s19ReadError(const QString& path, const QString& reason) {
    return "Cannot read the S19 file " + path + ": " + reason;
}

QString S19FileResult::message() const {
    return fileError.isEmpty() ? s19OutcomeMessage(conversion) : fileError;
}

// For example, "APP.S19" gives "APP.QV2". The last four characters are dropped whatever they are,
// and a name of four characters or fewer gives an empty result.
QString codeUpdateFileName(const QString& inputPath) {
    const QString name = QFileInfo(inputPath).fileName();
    if (name.size() <= 4) return {};
    return name.chopped(4) + ".QV2";
}

S19FileResult convertS19File(const QString& inputPath, const QString& outputPath,
                             const NonHexPrompt& onNonHex) {
    S19FileResult result;
    const FileRead input = readRegularFile(inputPath, MaxS19FileSize);
    if (!input.ok()) {
        result.fileError = s19ReadError(inputPath, input.reason);
        return result;
    }
    result.conversion = convertS19(input.bytes, onNonHex);
    // Returning here writes nothing, so any existing file at outputPath is left as it was.
    if (!result.conversion.keepOutput()) return result;
    QString reason;
    if (!writeFileAtomically(outputPath, result.conversion.fileBytes(), &reason))
        result.fileError = "Cannot write the code-update file " + outputPath + ": " + reason;
    return result;
}

} // namespace quorvel
