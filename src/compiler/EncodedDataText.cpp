/*
 * Formats a CompiledSegment as the texts of the encoded-data view. describeCompiled gives the
 * segment number in decimal and the two time bytes in hexadecimal. It builds nine bit rows through
 * bitRowByte in BitRow order, and start/end pairs for each LED channel and sound side, read from
 * the codes and the parameterBytes slots.
 */
#include "compiler/EncodedDataText.h"

namespace quorvel {

QString bitRowText(uint8_t byte) {
    QString text;
    for (int bit = 7; bit >= 0; --bit)
        text += ((byte >> bit) & 1) ? "  1" : "  0";
    return text;
}

QString startEndText(int32_t start, int32_t end) {
    // The cast to uint32_t makes a negative value print as its 32-bit two's complement, e.g. -1 as
    // FFFFFFFF, instead of with a minus sign.
    auto hex = [](int32_t v) { return QString::number(uint32_t(v), 16).toUpper(); };
    return hex(start) + " / " + hex(end);
}

QString bitRowCaption(BitRow row) {
    switch (row) {
    case BitRow::MasterControl:
        return "M CB";
    case BitRow::Control3:
        return "CB 3";
    case BitRow::Control2:
        return "CB 2";
    case BitRow::Control1:
        return "CB1";
    case BitRow::Control0:
        return "CB 0";
    case BitRow::Waveforms:
        return "LFWv";
    case BitRow::FrequencySound:
        return "LF Aud";
    case BitRow::AmplitudeOffset:
        return "Av +/- ";
    case BitRow::DutyPhase:
        return "Du Ph";
    }
    // Reached only for a value outside the enumerators, such as a cast from an out-of-range
    // integer.
    return {};
}

uint8_t bitRowByte(const CompiledSegment& s, BitRow row) {
    switch (row) {
    case BitRow::MasterControl:
        return s.masterControl;
    case BitRow::Control3:
        return s.controlBytes[3];
    case BitRow::Control2:
        return s.controlBytes[2];
    case BitRow::Control1:
        return s.controlBytes[1];
    case BitRow::Control0:
        return s.controlBytes[0];
    case BitRow::Waveforms:
        return s.waveforms;
    case BitRow::FrequencySound:
        return s.frequencySoundChanges;
    case BitRow::AmplitudeOffset:
        return s.amplitudeOffsetChanges;
    case BitRow::DutyPhase:
        return s.dutyPhaseChanges;
    }
    // Same fallback as the caption: a value outside the enumerators gives a zero byte.
    return 0;
}

EncodedDataText describeCompiled(const CompiledSegment& s) {
    EncodedDataText t;
    t.segmentNumber = QString::number(s.segmentNumber);
    t.timeHi = QString::number(s.timeHigh, 16).toUpper();
    t.timeLo = QString::number(s.timeLow, 16).toUpper();
    for (int i = 0; i < BitRowCount; ++i)
        t.bits[i] = bitRowText(bitRowByte(s, BitRow(i)));
    const auto& pb = s.parameterBytes;
    for (int c = 0; c < 4; ++c) {
        t.frequency[c] = startEndText(s.frequencyCodes[c], s.frequencyCodes[c + 4]);
        // End values sit four bytes after the starts: the red amplitude starts at pb[4] and ends
        // at pb[8], the white one at pb[7] and pb[11].
        t.amplitude[c] = startEndText(pb[Slot::Amplitude + c], pb[Slot::Amplitude + 4 + c]);
        t.dcOffset[c] = startEndText(pb[Slot::DcOffset + c], pb[Slot::DcOffset + 4 + c]);
        t.dutyCycle[c] = startEndText(pb[Slot::DutyCycle + c], pb[Slot::DutyCycle + 4 + c]);
        t.phase[c] = startEndText(pb[Slot::Phase + c], pb[Slot::Phase + 4 + c]);
    }
    for (int side = 0; side < 2; ++side) {
        t.pitch[side] = startEndText(s.pitchCodes[side], s.pitchCodes[side + 2]);
        // Pitch pairs index side with side + 2; volume starts are at bytes 0 and 1 and ends at 2
        // and 3.
        t.volume[side] = startEndText(pb[Slot::Volume + side], pb[Slot::Volume + side + 2]);
    }
    return t;
}

} // namespace quorvel
