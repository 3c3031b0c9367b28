#pragma once
// The texts the encoded-data view shows for a compiled segment: numbers in hexadecimal, start and
// end values joined by " / ", control and mask bytes as rows of eight bit digits, bit 7 first.

#include "compiler/CompiledSegment.h"

#include <QString>
#include <array>

namespace quorvel {

// "  1" or "  0" per bit, bit 7 first.
QString bitRowText(uint8_t byte);
// Two numbers in upper-case hexadecimal without leading zeros, e.g. "3A7D / 3A7D".
QString startEndText(int32_t start, int32_t end);

// The bit rows in their order on the view, with their captions.
enum class BitRow {
    MasterControl,
    Control3,
    Control2,
    Control1,
    Control0,
    Waveforms,
    FrequencySound,
    AmplitudeOffset,
    DutyPhase
};
constexpr int BitRowCount = 9;
QString bitRowCaption(BitRow row);
uint8_t bitRowByte(const CompiledSegment& s, BitRow row);
inline const QString MasterControlBitLegend = "C3 C2 C1 C0  Wv FS A+ DP";
inline const QString FrequencySoundBitLegend = "Wf Bf Gf Rf Rp Rv Lp Lv ";

struct EncodedDataText {
    QString segmentNumber;
    QString timeHi;
    QString timeLo;
    std::array<QString, BitRowCount> bits;
    // Per LED channel c (0 red .. 3 white).
    std::array<QString, 4> frequency;
    std::array<QString, 4> amplitude;
    std::array<QString, 4> dcOffset;
    std::array<QString, 4> dutyCycle;
    std::array<QString, 4> phase;
    // Per sound side s (0 left, 1 right).
    std::array<QString, 2> pitch;
    std::array<QString, 2> volume;
};

EncodedDataText describeCompiled(const CompiledSegment& s);

} // namespace quorvel
