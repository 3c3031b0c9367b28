#pragma once
// One segment in the unit's encoded form: scaled time, control bytes, change masks, frequency
// codes and parameter bytes. Stored as 97-byte little-endian records in the compiled work file
// (temp.QVd) and in the upload's compiled file.

#include <QByteArray>
#include <array>
#include <cstdint>

namespace quorvel {

constexpr int CompiledSegmentSize = 97;

// timeHigh: bit 5 says the segment carries changes; 0xD0 marks a loop marker.
constexpr uint8_t TimeChangeFlag = 0x20;
constexpr uint8_t LoopMarkerCode = 0xD0;

// masterControl bits below the four control-byte bits (c + 4 for control byte controlBytes[c]).
namespace MasterControlBit {
constexpr uint8_t Waveforms = 0x08;       // waveforms present
constexpr uint8_t FrequencySound = 0x04;  // frequencySoundChanges present
constexpr uint8_t AmplitudeOffset = 0x02; // amplitudeOffsetChanges present
constexpr uint8_t DutyPhase = 0x01;       // dutyPhaseChanges present
constexpr uint8_t controlByte(int c) {
    return uint8_t(0x10 << c);
}
} // namespace MasterControlBit

// Control-byte bits.
constexpr uint8_t ChannelActiveBit = 0x01; // bit 0 of controlBytes[c]
constexpr uint8_t SessionEndBit = 0x80;    // controlBytes[0]
constexpr uint8_t SoundOnBit = 0x80;       // controlBytes[1]

// parameterBytes slots (start; the end value lies 4 further for the LED groups, 2 for volume).
namespace Slot {
constexpr int Volume = 0; // + side, end + 2
constexpr int Amplitude = 4;
constexpr int DcOffset = 12;
constexpr int DutyCycle = 20;
constexpr int Phase = 28;
} // namespace Slot

struct CompiledSegment {
    int16_t segmentNumber = 0;
    uint8_t timeHigh = 0;
    uint8_t timeLow = 0;
    uint8_t masterControl = 0;
    std::array<uint8_t, 4>
        controlBytes{}; // Control0..Control3: red, green, blue, white control bytes
    uint8_t waveforms = 0;
    uint8_t frequencySoundChanges = 0;
    uint8_t amplitudeOffsetChanges = 0;
    uint8_t dutyPhaseChanges = 0;
    std::array<int32_t, 8> frequencyCodes{}; // 0..3 start of red..white, 4..7 end
    std::array<int32_t, 4> pitchCodes{};     // 0 left start, 1 right start, 2 left end, 3 right end
    std::array<uint8_t, 36> parameterBytes{};

    bool isLoopMarker() const { return timeHigh == LoopMarkerCode; }
    bool operator==(const CompiledSegment&) const = default;
};

QByteArray encodeCompiled(const CompiledSegment& s);
// Takes exactly CompiledSegmentSize bytes; anything else reads as an empty record.
CompiledSegment decodeCompiled(const QByteArray& bytes);

} // namespace quorvel
