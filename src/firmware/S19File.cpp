#include "firmware/S19File.h"

#include "session/SessionFiles.h"

#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

// An S-record image of the unit's 64 KiB of code is a few hundred kilobytes; anything far larger
// is no such file and is not read into memory.
constexpr qint64 MaxInputSize = 16 * 1024 * 1024;

QString readError(const QString& path, const QString& reason) {
    return "Cannot read the S19 file " + path + ": " + reason;
}

} // namespace

QString S19FileResult::message() const {
    return fileError.isEmpty() ? s19OutcomeMessage(conversion) : fileError;
}

QString codeUpdateFileName(const QString& inputPath) {
    const QString name = QFileInfo(inputPath).fileName();
    if (name.size() <= 4) return {};
    return name.chopped(4) + ".QV2";
}

S19FileResult convertS19File(const QString& inputPath, const QString& outputPath,
                             const NonHexPrompt& onNonHex) {
    S19FileResult result;
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly)) {
        result.fileError = readError(inputPath, input.errorString());
        return result;
    }
    if (input.size() > MaxInputSize) {
        result.fileError = readError(inputPath, "the file is too large");
        return result;
    }
    const QByteArray text = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        result.fileError = readError(inputPath, input.errorString());
        return result;
    }
    result.conversion = convertS19(text, onNonHex);
    if (!result.conversion.keepOutput()) return result;
    QString reason;
    if (!writeFileSafely(outputPath, result.conversion.fileBytes(), &reason))
        result.fileError = "Cannot write the code-update file " + outputPath + ": " + reason;
    return result;
}

} // namespace quorvel
