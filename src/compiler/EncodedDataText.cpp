#include "compiler/EncodedDataText.h"

namespace quorvel {

QString BitRowText(uint8_t byte) {
    QString text;
    for (int bit = 7; bit >= 0; --bit)
        text += ((byte >> bit) & 1) ? "  1" : "  0";
    return text;
}

QString StartEndText(int32_t start, int32_t end) {
    auto hex = [](int32_t v) { return QString::number(uint32_t(v), 16).toUpper(); };
    return hex(start) + " / " + hex(end);
}

QString BitRowCaption(BitRow row) {
    switch (row) {
    case BitRow::MasterControl:
        return "M CB";
    case BitRow::CB3:
        return "CB 3";
    case BitRow::CB2:
        return "CB 2";
    case BitRow::CB1:
        return "CB1";
    case BitRow::CB0:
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
    return {};
}

uint8_t BitRowByte(const CompiledSegment& s, BitRow row) {
    switch (row) {
    case BitRow::MasterControl:
        return s.masterControl;
    case BitRow::CB3:
        return s.CB[3];
    case BitRow::CB2:
        return s.CB[2];
    case BitRow::CB1:
        return s.CB[1];
    case BitRow::CB0:
        return s.CB[0];
    case BitRow::Waveforms:
        return s.waveforms;
    case BitRow::FrequencySound:
        return s.frequencySoundChanges;
    case BitRow::AmplitudeOffset:
        return s.amplitudeOffsetChanges;
    case BitRow::DutyPhase:
        return s.dutyPhaseChanges;
    }
    return 0;
}

EncodedDataText DescribeCompiled(const CompiledSegment& s) {
    EncodedDataText t;
    t.txtSegNum = QString::number(s.SegNum);
    t.timeHi = QString::number(s.TimeHi, 16).toUpper();
    t.timeLo = QString::number(s.TimeLo, 16).toUpper();
    for (int i = 0; i < BitRowCount; ++i)
        t.bits[i] = BitRowText(BitRowByte(s, BitRow(i)));
    const auto& pb = s.ParamBytes;
    for (int c = 0; c < 4; ++c) {
        t.frequency[c] = StartEndText(s.FrqCode[c], s.FrqCode[c + 4]);
        t.amplitude[c] = StartEndText(pb[Slot::Amplitude + c], pb[Slot::Amplitude + 4 + c]);
        t.dcOffset[c] = StartEndText(pb[Slot::DcOffset + c], pb[Slot::DcOffset + 4 + c]);
        t.dutyCycle[c] = StartEndText(pb[Slot::DutyCycle + c], pb[Slot::DutyCycle + 4 + c]);
        t.phase[c] = StartEndText(pb[Slot::Phase + c], pb[Slot::Phase + 4 + c]);
    }
    for (int side = 0; side < 2; ++side) {
        t.pitch[side] = StartEndText(s.PtchCode[side], s.PtchCode[side + 2]);
        t.volume[side] = StartEndText(pb[Slot::Volume + side], pb[Slot::Volume + side + 2]);
    }
    return t;
}

} // namespace quorvel
