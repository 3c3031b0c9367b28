#pragma once
// One segment in the unit's encoded form: scaled time, control bytes, change masks, frequency
// codes and parameter bytes. Stored as 97-byte little-endian records in the compiled work file
// (temp.QVd) and in the upload's compiled file.

#include <QByteArray>
#include <array>
#include <cstdint>

namespace quorvel {

constexpr int CompiledSegmentSize = 97;

// TimeHi: bit 5 says the segment carries changes; 0xD0 marks a loop marker.
constexpr uint8_t TimeChangeFlag = 0x20;
constexpr uint8_t LoopMarkerCode = 0xD0;

// masterControl bits below the four control-byte bits (c + 4 for control byte CB[c]).
namespace Mcb {
constexpr uint8_t Waveforms = 0x08; // waveforms present
constexpr uint8_t FrequencySound = 0x04; // frequencySoundChanges present
constexpr uint8_t AmplitudeOffset = 0x02; // amplitudeOffsetChanges present
constexpr uint8_t DutyPhase = 0x01; // dutyPhaseChanges present
constexpr uint8_t controlByte(int c) {
    return uint8_t(0x10 << c);
}
} // namespace Mcb

// Control-byte bits.
constexpr uint8_t ChannelActiveBit = 0x01; // bit 0 of CB[c]
constexpr uint8_t SessionEndBit = 0x80;    // CB[0]
constexpr uint8_t SoundOnBit = 0x80;       // CB[1]

// ParamBytes slots (start; the end value lies 4 further for the LED groups, 2 for volume).
namespace Slot {
constexpr int Volume = 0; // + side, end + 2
constexpr int Amplitude = 4;
constexpr int DcOffset = 12;
constexpr int DutyCycle = 20;
constexpr int Phase = 28;
} // namespace Slot

struct CompiledSegment {
    int16_t SegNum = 0;
    uint8_t TimeHi = 0;
    uint8_t TimeLo = 0;
    uint8_t masterControl = 0;
    std::array<uint8_t, 4> CB{}; // CB0..CB3: red, green, blue, white control bytes
    uint8_t waveforms = 0;
    uint8_t frequencySoundChanges = 0;
    uint8_t amplitudeOffsetChanges = 0;
    uint8_t dutyPhaseChanges = 0;
    std::array<int32_t, 8> FrqCode{};  // 0..3 start of red..white, 4..7 end
    std::array<int32_t, 4> PtchCode{}; // 0 left start, 1 right start, 2 left end, 3 right end
    std::array<uint8_t, 36> ParamBytes{};

    bool isLoopMarker() const { return TimeHi == LoopMarkerCode; }
    bool operator==(const CompiledSegment&) const = default;
};

QByteArray encodeCompiled(const CompiledSegment& s);
// Takes exactly CompiledSegmentSize bytes; anything else reads as an empty record.
CompiledSegment decodeCompiled(const QByteArray& bytes);

} // namespace quorvel
