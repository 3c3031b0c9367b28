/*
 * Holds the DAC32 panel's pure rules: slider-to-register words, volume and sample-rate text, and
 * the per-page checks of a free register write. Nothing here touches the link; callers send the
 * returned words in the order given.
 */
#include "audio/Dac32Rules.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr uint8_t SliderRegisters[Dac32Sliders] = {45, 62, 52, 69, 43, 44};
constexpr int AnalogMute = 118;
constexpr int DigitalMute = 128;

// A number as "##.0" shows it: no leading zero before the point, one decimal.
QString oneDecimalNoLeadingZero(double v) {
    // 0.5 becomes ".5", so an analog value of 1 is labelled "-.5 dB".
    QString t = QString::number(v, 'f', 1);
    if (t.startsWith("0.")) t.remove(0, 1);
    return t;
}

// A number as "#0000.0#" shows it: at least four digits before the point, one or two after.
QString sampleRateNumber(double v) {
    // Halves of the last digit round up, as the list always showed them.
    QString t = QString::number(std::round(v * 100.0) / 100.0, 'f', 2);
    // 375.5 becomes "375.50", loses one trailing zero and gains a leading one, giving "0375.5";
    // only one zero is dropped, so 375 stays "0375.0".
    if (t.endsWith('0')) t.chop(1);
    const int point = int(t.indexOf('.'));
    if (point < 4) t.prepend(QString(4 - point, '0'));
    return t;
}

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

bool refusedOnPage0(int reg) {
    static const int single[] = {39, 46, 49, 53, 56, 60, 63, 67, 70};
    if ((reg >= 15 && reg <= 24) || (reg >= 26 && reg <= 36) || (reg >= 73 && reg <= 100))
        return true;
    return std::find(std::begin(single), std::end(single), reg) != std::end(single);
}

// Bits a page-0 register must leave clear (0: any value).
int clearBitsOnPage0(int reg) {
    switch (reg) {
    case 7:
        return 0x41;
    case 8:
        return 0x23;
    case 9:
    case 51:
    case 58:
    case 65:
    case 72:
        return 0x02;
    case 11:
        return 0xF0;
    case 13:
        return 0x60;
    case 14:
        return 0x37;
    case 25:
        return 0xC0;
    case 37:
        return 0x0F;
    case 38:
        return 0xC1;
    case 101:
        return 0x01;
    default:
        return 0;
    }
}

bool valueAllowed(int page, int reg, int value) {
    // On page 1 only register 0 is limited, to the value 1; on page 0 a few registers take fixed
    // values and every other register must leave its clearBitsOnPage0 bits clear.
    if (page == 1) return reg != 0 || value == 1;
    switch (reg) {
    case 0:
        return value == 0;
    case 1:
        return value == 0 || value == 128;
    case 2:
        return value <= 10;
    case 4:
    case 6:
        return value == 0;
    default:
        return (value & clearBitsOnPage0(reg)) == 0;
    }
}

} // namespace

bool isAnalogSlider(int slider) {
    return slider >= 0 && slider < 4;
}

uint8_t sliderRegister(int slider) {
    return SliderRegisters[std::clamp(slider, 0, Dac32Sliders - 1)];
}

CodecWord sliderWord(int slider, int value) {
    // An analog value of 30 goes out as 158; digital values go out unchanged.
    const int sent = isAnalogSlider(slider) ? value + 128 : value;
    return {sliderRegister(slider), static_cast<uint8_t>(sent)};
}

std::vector<CodecWord> sliderMoveWords(int slider, int value, int slider4Value) {
    std::vector<CodecWord> words{sliderWord(slider, value)};
    // The extra word carries slider 4's value even when slider 5 moved, so the caller must hold
    // the new value before asking.
    if (slider == 4 || slider == 5)
        words.push_back({Dac32LeftStrobeRegister, static_cast<uint8_t>(slider4Value + 128)});
    return words;
}

int syncPartner(int slider) {
    return slider % 2 == 0 ? slider + 1 : slider - 1;
}

QString dacVolumeLabel(int slider, int value) {
    // A digital value of 37 reads "-18.5 dB"; QString::number drops a trailing .0, so 36 reads
    // "-18 dB".
    if (!isAnalogSlider(slider))
        return value < DigitalMute ? "-" + QString::number(value / 2.0) + " dB" : "Mute";
    if (value == AnalogMute) return "Mute";
    // Analog labels add a correction that rises with the value: 37 reads 18.5 + 0.1, "-18.6 dB".
    double correction = 0;
    if (value <= 36)
        correction = 0;
    else if (value <= 69)
        correction = 0.1;
    else if (value <= 85)
        correction = 0.2;
    else if (value <= 102)
        correction = 0.3;
    else {
        // Above 102 the correction grows with the square of the steps past 103: 110 gives 7 steps,
        // floor(490) / 100 = 4.9, so 55 + 4.9 reads "-59.9 dB".
        const int steps = 14 - (117 - value);
        correction = std::floor(steps * steps * 10.0) / 100.0;
    }
    return "-" + oneDecimalNoLeadingZero(value / 2.0 + correction) + " dB";
}

QString sampleRateText(int masterClock) {
    return QString::number(masterClock / 256.0, 'g', 10);
}

QStringList sampleRateItems(int masterClock) {
    QStringList items;
    for (int k = 1; k <= Dac32SampleRateCount; ++k)
        items << sampleRateNumber(masterClock / ((k / 2.0 + 0.5) * 256.0));
    return items;
}

CodecWord lineBypassWord(bool rightBypass, bool leftBypass) {
    return {Dac32LineBypassRegister,
            static_cast<uint8_t>(128 + (rightBypass ? 4 : 0) + (leftBypass ? 16 : 0))};
}

FreeWriteCheck checkFreeWrite(int page, const QString& registerText, const QString& valueText) {
    FreeWriteCheck c;
    c.registerText = registerText;
    c.valueText = valueText;
    const auto value = wholeNumber(valueText);
    const auto reg = wholeNumber(registerText);
    // Both fields are parsed and judged independently, so each can be refused on its own.
    c.valueRefused = !value || *value < 0 || *value > 255;
    c.registerRefused = !reg || *reg < 0 || *reg > 255;
    if (!c.valueRefused) c.valueText = QString::number(c.value = *value);
    if (!c.registerRefused) c.registerText = QString::number(c.reg = *reg);
    // The page rules run only once both fields parse within 0..255; a register refused there
    // leaves the value unjudged.
    if (!c.accepted()) return c;

    if (page == 1 ? c.reg >= 55 : refusedOnPage0(c.reg))
        c.registerRefused = true;
    else if (!valueAllowed(page, c.reg, c.value))
        c.valueRefused = true;
    return c;
}

std::vector<CodecWord> pagedWriteWords(int page, uint8_t reg, uint8_t value) {
    const CodecWord select{Dac32PageSelectRegister, uint8_t(page)};
    std::vector<CodecWord> words{select};
    // Page 1, register 5, value 3 gives {0,1}, {5,3}, {0,0}; page 0, register 0, value 0 gives
    // only {0,0}.
    if (CodecWord{reg, value} != select) words.push_back({reg, value});
    if (page != 0) words.push_back({Dac32PageSelectRegister, 0});
    return words;
}

} // namespace quorvel
