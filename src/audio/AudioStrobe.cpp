/*
 * Turns the audio-strobe panel's values into messages for the unit and into settings-block bytes,
 * and reads them back. The colour boxes fold into one byte with one bit per box, and the colour
 * byte and noise floor go out as command frames. The gains go out as codec words whose form
 * depends on whether the core is the DAC32 or the classic codec. gainsFromBlock and storeGains use
 * the same offsets, so gains stored within their ranges read back unchanged.
 */
#include "audio/AudioStrobe.h"

namespace quorvel {

namespace {

// First bytes of the classic control words for line input and headphone registers 0..3.
constexpr uint8_t LeftLine = 0, RightLine = 2, LeftHeadphone = 4, RightHeadphone = 6;
constexpr uint8_t Dac32RightGainRegister = 69;
constexpr uint8_t Dac32LeftGainRegister = 52;
constexpr uint8_t ColourSetting = 80;
constexpr uint8_t NoiseFloorSetting = 82;

// The payload is the fixed bytes 0 and 2, then the setting number and its value, framed under the
// audio-strobe command.
MessageRecord strobeSetting(uint8_t setting, uint8_t value) {
    MessageRecord m;
    QByteArray data;
    data.append(char(0));
    data.append(char(2));
    data.append(static_cast<char>(setting));
    data.append(static_cast<char>(value));
    buildFrame(m, CommandCode::AudioStrobe, data);
    return m;
}

} // namespace

// Box k sets bit k: boxes 0 and 4 checked give 0x11 = 17.
uint8_t colourByte(const std::array<bool, ColourBoxes>& boxes) {
    int byte = 0;
    for (int k = 0; k < ColourBoxes; ++k)
        if (boxes[k]) byte |= 1 << k;
    return static_cast<uint8_t>(byte);
}

void checkColourBox(std::array<bool, ColourBoxes>& boxes, int box, bool checked) {
    if (box < 0 || box >= ColourBoxes) return;
    boxes[box] = checked;
    // (box + 4) & 7 pairs 0 with 4, 1 with 5, 2 with 6 and 3 with 7; 7 lies outside the boxes, so
    // checking box 3 clears nothing.
    const int partner = (box + 4) & 7;
    if (checked && partner < ColourBoxes && partner != box) boxes[partner] = false;
}

MessageRecord colourMessage(uint8_t colours) {
    return strobeSetting(ColourSetting, colours);
}

MessageRecord noiseFloorMessage(int noiseFloor) {
    return strobeSetting(NoiseFloorSetting, static_cast<uint8_t>(noiseFloor));
}

std::vector<CodecWord> dac32GainWords(int rightGain, int leftGain) {
    // Adding 128 sets bit 7 on a gain in 0..127: gain 20 is sent as 148.
    return {{Dac32RightGainRegister, static_cast<uint8_t>(rightGain + 128)},
            {Dac32LeftGainRegister, static_cast<uint8_t>(leftGain + 128)}};
}

CodecWord classicGainCodes(int gain) {
    static const CodecWord codes[] = {{24, 113}, {23, 115}, {22, 116}, {21, 118},
                                      {20, 119}, {19, 121}, {18, 122}, {17, 124}};
    // The index is gain + 4, so -4 picks {24, 113} and 3 picks {17, 124}; codes[3] is the entry
    // for -1.
    if (gain < -4 || gain > 3) return codes[3];
    return codes[gain + 4];
}

std::vector<CodecWord> classicGainWords(int rightGain, int leftGain) {
    const CodecWord right = classicGainCodes(rightGain);
    const CodecWord left = classicGainCodes(leftGain);
    return {{RightLine, right.first},
            {RightHeadphone, right.second},
            {LeftLine, left.first},
            {LeftHeadphone, left.second}};
}

std::array<int, 2> gainsFromBlock(const SettingsBytes& block, int unitVersion) {
    if (unitVersion == Dac32Core)
        return {block[StrobeOffset::Dac32RightGain] & 0x7F,
                block[StrobeOffset::Dac32LeftGain] & 0x7F};
    const int b = block[StrobeOffset::ClassicGains];
    // Right takes the low three bits and left bits 4..6: byte 0x52 gives right 3 - 2 = 1 and left
    // 3 - 5 = -2.
    return {3 - (b & 7), 3 - ((b & 0x70) / 16)};
}

void storeGains(SettingsBytes& block, int unitVersion, int rightGain, int leftGain) {
    if (unitVersion == Dac32Core) {
        block[StrobeOffset::Dac32LeftGain] = static_cast<uint8_t>(leftGain + 128);
        block[StrobeOffset::Dac32RightGain] = static_cast<uint8_t>(rightGain + 128);
        return;
    }
    // The inverse of the read: right 1 and left -2 give 2 + 16 * 5 = 82 = 0x52.
    block[StrobeOffset::ClassicGains] = static_cast<uint8_t>((3 - rightGain) + 16 * (3 - leftGain));
}

QString gainText(int gain, int unitVersion) {
    // DAC32 steps are half decibels shown as attenuation, so 20 reads "-10 dB"; a classic gain is
    // shown as -1 - gain, so 3 reads "-4".
    if (unitVersion == Dac32Core) return "-" + QString::number(gain / 2.0) + " dB";
    return QString::number(-1 - gain);
}

QString noiseFloorTip(int noiseFloor) {
    return "NF = " + QString::number(noiseFloor);
}

} // namespace quorvel
