#pragma once
// The DAC32 codec's rules as the panel applies them: which register each volume slider writes and
// what its label reads, the sample-rate list, the line bypass word, and which registers and
// values the free register write lets through on each page.

#include "audio/CodecWord.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvel {

constexpr int Dac32Sliders = 6;
constexpr int Dac32SliderMinimum = 1;
constexpr int Dac32SliderMaximum = 118;
constexpr int Dac32SliderLargeStep = 16;
// The register that moving a digital slider (4 or 5) writes as well.
constexpr uint8_t Dac32LeftStrobeRegister = 52;
constexpr uint8_t Dac32SampleRateRegister = 2;
constexpr uint8_t Dac32LineBypassRegister = 40;
constexpr int Dac32SampleRateCount = 11;

// Sliders 0..3 are analog volumes (their value goes out with bit 7 set), 4 and 5 digital.
bool isAnalogSlider(int slider);
uint8_t sliderRegister(int slider);
// The word a volume slider sends for its value.
CodecWord sliderWord(int slider, int value);
// The words moving a slider sends, in order: its own, and for sliders 4 and 5 register 52 with
// slider 4's value plus 128.
std::vector<CodecWord> sliderMoveWords(int slider, int value, int slider4Value);
// The partner a slider is kept level with when its pair's L/R sync box is checked.
int syncPartner(int slider);

// What a slider's label and tool tip read: "-18.6 dB", "Mute".
QString dacVolumeLabel(int slider, int value);

// The sample-rate list: its text is the master clock / 256, its eleven items the master clock
// divided by 1, 1.5, 2 .. 6 times 256.
QString sampleRateText(int masterClock);
QStringList sampleRateItems(int masterClock);

CodecWord lineBypassWord(bool rightBypass, bool leftBypass);

// The free register write. Both fields are checked; a refused field turns light red and nothing
// is sent. A field that passes is rewritten as a plain number.
struct FreeWriteCheck {
    bool registerRefused = false;
    bool valueRefused = false;
    int reg = 0;
    int value = 0;
    QString registerText; // as the field should read afterwards
    QString valueText;
    bool accepted() const { return !registerRefused && !valueRefused; }
};
FreeWriteCheck checkFreeWrite(int page, const QString& registerText, const QString& valueText);

// The DAC32's register 0 selects the page the other registers are read and written on.
constexpr uint8_t Dac32PageSelectRegister = 0;

// A register write that lands on the page it names whatever page the codec was left on: the
// page is selected first, and a write to page 1 returns the codec to page 0 afterwards, where
// every other writer expects it. A write that is itself the page select is sent once.
std::vector<CodecWord> pagedWriteWords(int page, uint8_t reg, uint8_t value);

// A field's colour while refused (0xBBGGRR).
constexpr uint32_t RefusedFieldColour = 0xC0C0FF;

} // namespace quorvel
