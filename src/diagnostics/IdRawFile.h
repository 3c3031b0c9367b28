#pragma once
// The session ID as a raw audio file: every bit of the ID message is a block of 144 samples,
// silence for a 1 and a fixed tone for a 0, so the ID can travel inside a recording.
//
// Layout: 8 silence blocks, 122 tone blocks, 61 silence blocks; then for each byte of the message
// its 8 bits, least significant first, and one silence block; then a single byte 0.

#include "platform/AppFolder.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace quorvel {

constexpr int SampleBlockSize = 144;
constexpr int LeadingSilenceBlocks = 8;
constexpr int LeadingToneBlocks = 122;
constexpr int GapSilenceBlocks = 61;

// The samples of a 0 bit: nine periods of a sine wave in signed 8-bit samples.
const std::array<std::uint8_t, SampleBlockSize>& toneBlock();

// The file's bytes for a message (its bytes from the start byte to the checksum).
QByteArray idRawFileBytes(const QByteArray& message);

// "x_" + the ID line (blanks at both ends removed) + "_x.raw", with every character a file name may
// not hold on any of the systems the editor runs on (path separators included) replaced by "_".
QString idRawFileName(const QString& idLine);

struct IdRawFileResult {
    bool ok = false;
    QString path;  // where the file is (or was to be) written
    QString error; // why it could not be written
};

// Writes the file into the application folder through a temporary file that replaces an old file
// of the same name only once it is complete.
IdRawFileResult writeIdRawFile(const AppFolder& folder, const QString& idLine,
                               const QByteArray& message);

// The message box text after a successful write.
QString idRawFileCreatedText(const QString& fileName, const QString& folder);

} // namespace quorvel
