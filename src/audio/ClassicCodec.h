#pragma once
// The classic codec's control words. Each register's data bits come from the panel's check boxes,
// lists and value fields; the word is register x 2 + data bit 8, then data bits 7..0.

#include "audio/CodecWord.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace quorvel {

constexpr int ClassicSelections = 11; // registers 0..9 and the reset register
constexpr int ClassicResetSelection = 10;
constexpr int ClassicResetRegister = 15;

// The controls of "fraSndComm", by their form arrays. Lists hold -1 while nothing is selected.
struct ClassicCodecControls {
    std::array<bool, 4> line{}; // chk_Line: 2r "simult. L/R", 2r + 1 "mute" (r 0 left, 1 right)
    std::array<QString, 2> lineText{"0 dB", "0 dB"}; // txt_Line
    std::array<bool, 4> headphone{}; // "chkHP": 2r "simult. L/R", 2r + 1 "0 X detect"
    std::array<QString, 2> headphoneText{"0 dB", "0 dB"}; // txt_HP
    int sidetone = -1;                                    // "cmboSidetone"
    std::array<bool, 5> analogPath{};                     // chk_APC
    int deEmphasis = -1;                                  // "cmboDeEmph"
    std::array<bool, 2> digitalPath{};                    // "chkDPC": "DAC mute", "ADC HP filter"
    std::array<bool, 8> powered{true, true, true, true, true, true, true, true}; // "chkPwrCtrl"
    std::array<int, 2> interfaceFormat{-1, -1}; // "cmboDAI": format, bit length
    std::array<bool, 3> interfaceFlags{};       // "chkDAI"
    std::array<bool, 3> sampleRateFlags{};      // "chkSRC"
    QString sampleRateText = "0";               // Text1
    int clockMode = -1;                         // "cmboClkMode"
    bool activate = false;                      // "chkDIA"
    bool reset = false;                         // "chkRst"
};

const QStringList& sidetoneEntries();
const QStringList& deEmphasisEntries();
const QStringList& interfaceFormatEntries();
const QStringList& bitLengthEntries();
const QStringList& clockModeEntries();
// Register names by selection ("Left line" .. "Reset").
const QStringList& classicRegisterLabels();

// The register a selection writes: itself, and 15 for the reset selection.
int classicRegister(int selection);

// The leading number of a field such as "-6 dB" or "10.5 dB"; nothing when it has none.
std::optional<double> decibelsOf(const QString& text);

// The value fields a register reads, and whether each can be read. Lists with no selection
// count as their first entry and are set to it.
struct ClassicWordResult {
    std::optional<CodecWord> word; // nothing: a field could not be read, or reset is not checked
    bool fieldRefused = false;     // the register's value field holds no usable number
};
ClassicWordResult classicWord(ClassicCodecControls& controls, int selection);

// The shared pop-up slider over a value field: which field, its range and the text a position
// gives the field.
enum class SoundField {
    LeftLine = 0,
    RightLine = 1,
    LeftHeadphone = 2,
    RightHeadphone = 3,
    SampleRate = 8
};
struct SoundSliderRange {
    int minimum = 0;
    int maximum = 0;
};
SoundSliderRange soundSliderRange(SoundField field);
// The slider position that shows the field's current text (limited to the range).
int soundSliderPosition(SoundField field, const QString& text);
QString soundFieldText(SoundField field, int position);
int soundFieldRegister(SoundField field);

// The register a label of "lblCodx" selects (its index 0..14).
int labelSelection(int labelIndex);

} // namespace quorvel
