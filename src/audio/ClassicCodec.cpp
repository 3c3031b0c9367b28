/*
 * Builds classic-codec control words from the panel's controls, and converts between value-field
 * text and the pop-up slider. classicWord picks the register by selection and reads its fields
 * (decibel text, list entries and check boxes) into up to nine data bits. It then packs the
 * register and the data into two bytes, and returns no word when a field holds no number. The
 * slider functions map text to a position and back with the same step sizes, so text written by
 * the slider reads back to the same position.
 */
#include "audio/ClassicCodec.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr int LineSteps = 31;      // +12 dB down to -34.5 dB in 1.5 dB steps
constexpr int HeadphoneSteps = 79; // +6 dB down to -73 dB in 1 dB steps
constexpr int SampleRateSteps = 15;

// A list with no selection (-1) counts as its first entry, and 0 is written back into the control.
int listEntry(int& list) {
    if (list < 0) list = 0;
    return list;
}

int bit(bool on, int position) {
    return on ? 1 << position : 0;
}

// Only a whole number 0..15 is accepted after trimming; "16" or "4.5" give nothing.
std::optional<int> sampleRateNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > SampleRateSteps) return std::nullopt;
    return n;
}

int lineData(const ClassicCodecControls& c, int r, double db) {
    // The level is db / 1.5 + 23, rounded and clamped to 0..31: 0 dB gives 23, +12 dB gives 31 and
    // -34.5 dB gives 0.
    const int level = std::clamp(int(std::nearbyint(db / 1.5 + 23)), 0, 31);
    // "simult. L/R" goes to bit 8 and "mute" to bit 7, above the 5-bit level.
    return bit(c.line[2 * r], 8) | bit(c.line[2 * r + 1], 7) | level;
}

int headphoneData(const ClassicCodecControls& c, int r, double db) {
    // The level is 48 + (db + 73 clamped to 0..79): 0 dB gives 121, +6 dB gives 127 and -73 dB
    // gives 48.
    const int level = 48 + std::clamp(int(std::nearbyint(db + 73)), 0, 79);
    return bit(c.headphone[2 * r], 8) | bit(c.headphone[2 * r + 1], 7) | level;
}

int sidetoneBits(int entry) {
    // Entry 0 gives 288 (bits 8 and 5), entries 1..4 put 1, 3, 5 and 7 into bits 5..7, and
    // "Disabled" gives 0; entries out of range are clamped.
    static const int bits[] = {256 + 32, 32, 96, 160, 224, 0};
    return bits[std::clamp(entry, 0, 5)];
}

} // namespace

const QStringList& sidetoneEntries() {
    static const QStringList e{"0 db", "-6 db", "-9 db", "-12 db", "-18 db", "Disabled"};
    return e;
}
const QStringList& deEmphasisEntries() {
    static const QStringList e{"Disabled", "32 kHz", "44.1 kHz", "48 kHz"};
    return e;
}
const QStringList& interfaceFormatEntries() {
    static const QStringList e{"MSB right", "MSB left", "I2S", "DSP"};
    return e;
}
const QStringList& bitLengthEntries() {
    static const QStringList e{"16 bit", "20 bit", "24 bit", "32 bit"};
    return e;
}
const QStringList& clockModeEntries() {
    static const QStringList e{"Normal", "USB"};
    return e;
}
const QStringList& classicRegisterLabels() {
    static const QStringList e{"Left line",
                               "Right line",
                               "Left HP",
                               "Right HP",
                               "Analog path CTRL",
                               "Digital path CTRL",
                               "Power CTRL",
                               "Digital Audio Interface",
                               "Sample Rate CTRL",
                               "Digital Interface Activate",
                               "Reset"};
    return e;
}

int classicRegister(int selection) {
    return selection == ClassicResetSelection ? ClassicResetRegister : selection;
}

std::optional<double> decibelsOf(const QString& text) {
    // Takes an optional sign, digits and an optional fraction after '.' or ',', and ignores
    // trailing text such as " dB": "-10,5 dB" gives -10.5.
    static const QRegularExpression number(R"(^\s*([+-]?\d+(?:[.,]\d+)?))");
    const auto m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).replace(',', '.').toDouble();
}

ClassicWordResult classicWord(ClassicCodecControls& c, int selection) {
    int data = 0;
    switch (selection) {
    case 0:
    case 1: {
        const auto db = decibelsOf(c.lineText[selection]);
        // The field is marked refused and no word is returned, so nothing is sent for this
        // register.
        if (!db) return {std::nullopt, true};
        data = lineData(c, selection, *db);
        break;
    }
    case 2:
    case 3: {
        const auto db = decibelsOf(c.headphoneText[selection - 2]);
        if (!db) return {std::nullopt, true};
        data = headphoneData(c, selection - 2, *db);
        break;
    }
    case 4:
        data = sidetoneBits(listEntry(c.sidetone));
        for (int k = 0; k < 5; ++k)
            data |= bit(c.analogPath[k], k);
        break;
    case 5:
        // The de-emphasis entry goes to bits 1..2, "DAC mute" to bit 3 and "ADC HP filter" to bit
        // 0.
        data = listEntry(c.deEmphasis) << 1 | bit(c.digitalPath[0], 3) | bit(c.digitalPath[1], 0);
        break;
    case 6:
        // A bit is set for each unchecked box: all boxes checked give 0, and unchecking box 2
        // alone gives 4.
        for (int k = 0; k < 8; ++k)
            data |= bit(!c.powered[k], k);
        break;
    case 7:
        // The format entry goes to bits 0..1, the bit length to bits 2..3 and the three flags to
        // bits 4..6.
        data = listEntry(c.interfaceFormat[0]) | listEntry(c.interfaceFormat[1]) << 2 |
               bit(c.interfaceFlags[0], 4) | bit(c.interfaceFlags[1], 5) |
               bit(c.interfaceFlags[2], 6);
        break;
    case 8: {
        const auto rate = sampleRateNumber(c.sampleRateText);
        if (!rate) return {std::nullopt, true};
        // The rate number goes to bits 2..5 and the clock-mode entry to bit 0.
        data = bit(c.sampleRateFlags[0], 7) | bit(c.sampleRateFlags[1], 6) | *rate << 2 |
               bit(c.sampleRateFlags[2], 1) | listEntry(c.clockMode);
        break;
    }
    case 9:
        data = bit(c.activate, 0);
        break;
    case ClassicResetSelection:
        // An unchecked reset gives no word but, unlike an unreadable field, is not marked as
        // refused.
        if (!c.reset) return {};
        data = 0;
        break;
    default:
        return {};
    }
    const int reg = classicRegister(selection);
    return {
        CodecWord{static_cast<uint8_t>(reg * 2 + (data >> 8)), static_cast<uint8_t>(data & 0xFF)},
        false};
}

SoundSliderRange soundSliderRange(SoundField field) {
    switch (field) {
    case SoundField::LeftLine:
    case SoundField::RightLine:
        return {0, LineSteps};
    case SoundField::LeftHeadphone:
    case SoundField::RightHeadphone:
        return {0, HeadphoneSteps};
    case SoundField::SampleRate:
        return {0, SampleRateSteps};
    }
    return {};
}

int soundSliderPosition(SoundField field, const QString& text) {
    const SoundSliderRange range = soundSliderRange(field);
    double position = 0;
    if (field == SoundField::SampleRate) {
        bool ok = false;
        // Text that is not a whole number leaves the position at 0.
        position = text.trimmed().toInt(&ok);
    } else if (const auto db = decibelsOf(text)) {
        const bool line = field == SoundField::LeftLine || field == SoundField::RightLine;
        // The inverse of soundFieldText: line "-6 dB" gives (12 + 6) / 1.5 = 12, and headphone "-6
        // dB" gives 6 + 6 = 12.
        position = line ? (12 - *db) / 1.5 : 6 - *db;
    }
    return std::clamp(int(std::nearbyint(position)), range.minimum, range.maximum);
}

QString soundFieldText(SoundField field, int position) {
    switch (field) {
    case SoundField::LeftLine:
    case SoundField::RightLine:
        return QString::number((120 - 15 * position) / 10.0) + " dB";
    case SoundField::LeftHeadphone:
    case SoundField::RightHeadphone:
        return QString::number(6 - position) + " dB";
    case SoundField::SampleRate:
        return QString::number(position);
    }
    return {};
}

int soundFieldRegister(SoundField field) {
    // The enum values are the register numbers, so the sample-rate field selects register 8.
    return static_cast<int>(field);
}

int labelSelection(int labelIndex) {
    // Labels 0..10 select their own registers, 11..14 are further labels on registers 4, 5 and 7,
    // and any other index selects register 0.
    if (labelIndex >= 0 && labelIndex <= 10) return labelIndex;
    switch (labelIndex) {
    case 11:
        return 4;
    case 12:
        return 5;
    case 13:
    case 14:
        return 7;
    default:
        return 0;
    }
}

} // namespace quorvel
