/*
 * Converts a CompiledSegment to and from its fixed-size little-endian record. Both functions walk
 * the same field order: the 16-bit segment number, eleven single bytes, eight then four 32-bit
 * codes, then the 36 parameter bytes. A change to one function must be mirrored in the other.
 */
#include "compiler/CompiledSegment.h"

#include <QtEndian>

namespace quorvel {

QByteArray encodeCompiled(const CompiledSegment& s) {
    // The record is zero-filled to full size first, and the writes below cover every byte: 2 + 11
    // + 8×4 + 4×4 + 36 = 97.
    QByteArray out(CompiledSegmentSize, '\0');
    char* p = out.data();
    qToLittleEndian<int16_t>(s.segmentNumber, p);
    p += 2;
    for (uint8_t b : {s.timeHigh, s.timeLow, s.masterControl, s.controlBytes[0], s.controlBytes[1],
                      s.controlBytes[2], s.controlBytes[3], s.waveforms, s.frequencySoundChanges,
                      s.amplitudeOffsetChanges, s.dutyPhaseChanges})
        *p++ = char(b);
    for (int32_t v : s.frequencyCodes) {
        qToLittleEndian<int32_t>(v, p);
        p += 4;
    }
    for (int32_t v : s.pitchCodes) {
        qToLittleEndian<int32_t>(v, p);
        p += 4;
    }
    for (uint8_t b : s.parameterBytes)
        *p++ = char(b);
    return out;
}

CompiledSegment decodeCompiled(const QByteArray& bytes) {
    CompiledSegment s;
    // Checking the exact size first is what lets the reads below advance p with no further bounds
    // checks.
    if (bytes.size() != CompiledSegmentSize) return s;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    s.segmentNumber = qFromLittleEndian<int16_t>(p);
    p += 2;
    // Pointers to the fields let the same ordered list the encoder uses be filled in place.
    for (uint8_t* b : {&s.timeHigh, &s.timeLow, &s.masterControl, &s.controlBytes[0],
                       &s.controlBytes[1], &s.controlBytes[2], &s.controlBytes[3], &s.waveforms,
                       &s.frequencySoundChanges, &s.amplitudeOffsetChanges, &s.dutyPhaseChanges})
        *b = *p++;
    for (int32_t& v : s.frequencyCodes) {
        v = qFromLittleEndian<int32_t>(p);
        p += 4;
    }
    for (int32_t& v : s.pitchCodes) {
        v = qFromLittleEndian<int32_t>(p);
        p += 4;
    }
    for (uint8_t& b : s.parameterBytes)
        b = *p++;
    return s;
}

} // namespace quorvel
