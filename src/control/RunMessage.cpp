/*
 * Builds the run-segment message from a segment compiled for the preview. runSegmentEntry works on
 * a copy, complements its duty-cycle bytes, sets or clears the end-of-session mark and packs the
 * entry. runSegmentMessage frames that entry as a RunSegment command.
 */
#include "control/RunMessage.h"

#include "compiler/PackSession.h"

namespace quorvel {

QByteArray runSegmentEntry(const CompiledSegment& preview, bool endOfSession) {
    CompiledSegment segment = preview;
    // Eight duty-cycle slots from Slot::DutyCycle are complemented: 200 becomes 55.
    for (int slot = Slot::DutyCycle; slot < Slot::DutyCycle + 8; ++slot)
        segment.parameterBytes[slot] = uint8_t(255 - segment.parameterBytes[slot]);
    if (endOfSession) {
        // The time-change flag is set along with the end mark.
        segment.timeHigh |= TimeChangeFlag;
        segment.masterControl |= MasterControlBit::controlByte(0);
        segment.controlBytes[0] |= SessionEndBit;
    } else {
        segment.controlBytes[0] &= uint8_t(~SessionEndBit);
    }
    // The preview compiles every segment as a session's first, so the entry is self-contained.
    return packedEntry(segment, nullptr, true);
}

MessageRecord runSegmentMessage(const CompiledSegment& preview, bool endOfSession) {
    MessageRecord m;
    buildFrame(m, CommandCode::RunSegment, runSegmentEntry(preview, endOfSession));
    return m;
}

} // namespace quorvel
