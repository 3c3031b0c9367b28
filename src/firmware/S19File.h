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

// The code-update file's name for an input path: the file's name less its last four characters
// (".S19") followed by ".QV2". Empty when the name is too short to leave anything.
QString codeUpdateFileName(const QString& inputPath);

S19FileResult convertS19File(const QString& inputPath, const QString& outputPath,
                             const NonHexPrompt& onNonHex);

} // namespace quorvel
