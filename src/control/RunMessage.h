#pragma once
// The run-segment message (0x31): one segment compiled for the live preview, packed as an entry
// of the session stream, with duty cycles in the complemented form the unit takes everywhere.

#include "compiler/CompiledSegment.h"
#include "link/Frame.h"

namespace quorvel {

// The packed entry. `endOfSession` marks it as the last segment the unit plays (master byte
// bit 4 with control byte 0 bit 7); otherwise that mark is cleared, so a one-segment session
// replayed in a loop does not end at its first pass.
QByteArray runSegmentEntry(const CompiledSegment& preview, bool endOfSession);
MessageRecord runSegmentMessage(const CompiledSegment& preview, bool endOfSession);

} // namespace quorvel
