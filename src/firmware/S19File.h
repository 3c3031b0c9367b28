#pragma once
// Converting an S-record file on disk into a code-update file. The output only appears, through
// a temporary file beside it renamed into place, when the conversion completed: an update file
// that stops part-way would look whole to the upload and leave the unit with half its code. An
// older file of the same name is left as it was when the conversion does not complete.

#include "firmware/S19Conversion.h"

#include <QString>

namespace quorvel {

struct S19FileResult {
    S19Conversion conversion;
    // Why the input could not be read or the output not written; empty otherwise.
    QString fileError;

    bool written() const { return fileError.isEmpty() && conversion.keepOutput(); }
    // What the user is told: the file error, else the conversion's own message (may be empty).
    QString message() const;
};

// An S-record image of the unit's 64 KiB of code is a few hundred kilobytes; anything far larger
// is no such file and is not read into memory.
constexpr qint64 MaxS19FileSize = 16 * 1024 * 1024;

// "Cannot read the S19 file PATH: reason".
QString s19ReadError(const QString& path, const QString& reason);

// The code-update file's name for an input path: the file's name less its last four characters
// (".S19") followed by ".QV2". Empty when the name is too short to leave anything.
QString codeUpdateFileName(const QString& inputPath);

S19FileResult convertS19File(const QString& inputPath, const QString& outputPath,
                             const NonHexPrompt& onNonHex);

} // namespace quorvel
