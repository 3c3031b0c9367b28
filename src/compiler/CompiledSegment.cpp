#include "compiler/CompiledSegment.h"

#include <QtEndian>

namespace quorvel {

QByteArray encodeCompiled(const CompiledSegment& s) {
    QByteArray out(CompiledSegmentSize, '\0');
    char* p = out.data();
    qToLittleEndian<int16_t>(s.SegNum, p);
    p += 2;
    for (uint8_t b : {s.TimeHi, s.TimeLo, s.masterControl, s.CB[0], s.CB[1], s.CB[2], s.CB[3], s.waveforms,
                      s.frequencySoundChanges, s.amplitudeOffsetChanges, s.dutyPhaseChanges})
        *p++ = char(b);
    for (int32_t v : s.FrqCode) {
        qToLittleEndian<int32_t>(v, p);
        p += 4;
    }
    for (int32_t v : s.PtchCode) {
        qToLittleEndian<int32_t>(v, p);
        p += 4;
    }
    for (uint8_t b : s.ParamBytes)
        *p++ = char(b);
    return out;
}

CompiledSegment decodeCompiled(const QByteArray& bytes) {
    CompiledSegment s;
    if (bytes.size() != CompiledSegmentSize) return s;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    s.SegNum = qFromLittleEndian<int16_t>(p);
    p += 2;
    for (uint8_t* b : {&s.TimeHi, &s.TimeLo, &s.masterControl, &s.CB[0], &s.CB[1], &s.CB[2], &s.CB[3],
                       &s.waveforms, &s.frequencySoundChanges, &s.amplitudeOffsetChanges, &s.dutyPhaseChanges})
        *b = *p++;
    for (int32_t& v : s.FrqCode) {
        v = qFromLittleEndian<int32_t>(p);
        p += 4;
    }
    for (int32_t& v : s.PtchCode) {
        v = qFromLittleEndian<int32_t>(p);
        p += 4;
    }
    for (uint8_t& b : s.ParamBytes)
        b = *p++;
    return s;
}

} // namespace quorvel
