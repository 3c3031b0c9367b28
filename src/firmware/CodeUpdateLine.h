#pragma once
// One line of a code-update file (".QV2"): a complete, framed message for the unit, written as
// decimal byte values separated by commas. The upload sends each line exactly as it stands, so
// these bytes are what the unit's loader receives.

#include <QByteArray>
#include <cstdint>
#include <span>

namespace quorvel {

// Most data bytes one program-code message carries.
inline constexpr int MaxProgramBytes = 48;
// Start byte, command, length and two address bytes before the data; two checksum bytes after.
inline constexpr int CodeLineOverhead = 7;
// The unit's code flash is erased a page at a time.
inline constexpr int CodePageSize = 512;
// The unit's own loader lives from here on; an update never touches it.
inline constexpr int LoaderStart = 0xF000;

// "163,52,7,<page high>,<page low>,<sum high>,<sum low>": erase the flash page at `pageStart`.
QByteArray eraseLine(uint16_t pageStart);

// A program-code message placing `data` (1..MaxProgramBytes bytes) from address `start` on. The
// checksum is taken over the plain bytes; the address, data and checksum positions are then
// scrambled the way the unit's loader expects. Returns an empty array for an empty or oversized
// `data`, so that no short or truncated message can ever be produced.
QByteArray programLine(uint16_t start, std::span<const uint8_t> data);

// The plain bytes of a program-code frame as the unit's loader recovers them: the scrambling of
// programLine undone, from the checksum backwards. Frames shorter than a message come back as
// they are.
QByteArray unscrambledProgramFrame(const QByteArray& frame);

} // namespace quorvel
