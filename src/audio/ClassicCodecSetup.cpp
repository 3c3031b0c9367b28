/*
 * Keeps the classic-codec panel's state: the selected register, the highlighted label, the pop-up
 * slider and which value fields refused their text. Editing a control or clicking a field selects
 * its register, and the slider writes its text back into the field it was opened on. send builds
 * and sends the selected register's word, and sendAll sends the words of registers 0..9. Both
 * check that the context is ready and hide the slider before building anything.
 */
#include "audio/ClassicCodecSetup.h"

#include "audio/CodecWord.h"

namespace quorvel {

namespace {

// Registers 0..9 only; the reset selection 10 is never part of sending all.
constexpr int SendAllCount = 10;

} // namespace

void ClassicCodecSetup::selectRegister(int selection) {
    view_.selection = selection;
    view_.highlightedLabel = selection;
}

// Boxes 0 and 1 belong to the left line (register 0), boxes 2 and 3 to the right line (register
// 1).
void ClassicCodecSetup::setLineBox(int index, bool on) {
    if (index < 0 || index > 3) return;
    view_.controls.line[index] = on;
    selectRegister(index / 2);
}

void ClassicCodecSetup::setHeadphoneBox(int index, bool on) {
    if (index < 0 || index > 3) return;
    view_.controls.headphone[index] = on;
    // Changing either "simult. L/R" box (index 0 or 2) gives both channels' box the same state.
    if (index % 2 == 0) view_.controls.headphone[0] = view_.controls.headphone[2] = on;
    selectRegister(index / 2 + 2);
}

void ClassicCodecSetup::clickLabel(int labelIndex) {
    view_.selection = labelSelection(labelIndex);
    // For labels 11..14 the highlighted label differs from the selected register.
    view_.highlightedLabel = labelIndex;
    view_.sliderVisible = false;
}

QString* ClassicCodecSetup::fieldText(SoundField field) {
    ClassicCodecControls& c = view_.controls;
    switch (field) {
    case SoundField::LeftLine:
        return &c.lineText[0];
    case SoundField::RightLine:
        return &c.lineText[1];
    case SoundField::LeftHeadphone:
        return &c.headphoneText[0];
    case SoundField::RightHeadphone:
        return &c.headphoneText[1];
    case SoundField::SampleRate:
        return &c.sampleRateText;
    }
    return nullptr;
}

void ClassicCodecSetup::clickValueField(SoundField field) {
    selectRegister(soundFieldRegister(field));
    const SoundSliderRange range = soundSliderRange(field);
    view_.sliderField = field;
    view_.sliderMinimum = range.minimum;
    view_.sliderMaximum = range.maximum;
    // The slider opens at the position that the field's current text reads as.
    view_.sliderValue = soundSliderPosition(field, *fieldText(field));
    view_.sliderVisible = true;
}

void ClassicCodecSetup::moveSoundSlider(int position) {
    view_.sliderValue = position;
    *fieldText(view_.sliderField) = soundFieldText(view_.sliderField, position);
    // Text written by the slider can always be read back, so the field's refused mark is cleared.
    const int refused = refusedIndex(soundFieldRegister(view_.sliderField));
    if (refused >= 0) view_.fieldRefused[refused] = false;
}

// The slots are 0..3 for the line and headphone fields and 4 for the sample rate; the other
// registers have no value field and give -1.
int ClassicCodecSetup::refusedIndex(int selection) const {
    if (selection >= 0 && selection <= 3) return selection;
    return selection == 8 ? 4 : -1;
}

std::optional<CodecWord> ClassicCodecSetup::selectedWord() {
    if (view_.selection < 0 || view_.selection >= ClassicSelections) view_.selection = 0;
    const ClassicWordResult r = classicWord(view_.controls, view_.selection);
    const int refused = refusedIndex(view_.selection);
    // The mark is set again each time a word is built, so a field that has been corrected loses
    // its mark.
    if (refused >= 0) view_.fieldRefused[refused] = r.fieldRefused;
    return r.word;
}

bool ClassicCodecSetup::send() {
    if (!c_.ready()) return false;
    view_.sliderVisible = false;
    const auto word = selectedWord();
    if (!word) return false;
    sendCodecWord(c_.link, *word);
    return true;
}

void ClassicCodecSetup::sendAll() {
    if (!c_.ready()) return;
    view_.sliderVisible = false;
    const int previous = view_.selection;
    // Every word is built first: a field that cannot be read stops the lot before anything goes.
    std::vector<CodecWord> words;
    for (int r = 0; r < SendAllCount; ++r) {
        view_.selection = r;
        if (const auto w = selectedWord()) words.push_back(*w);
    }
    // The selection in effect before sending all is put back, so the panel keeps showing the same
    // register.
    view_.selection = previous;
    // Fewer than ten words means at least one field was refused; nothing is sent, and the refused
    // marks show which fields.
    if (int(words.size()) < SendAllCount) return;
    for (CodecWord w : words)
        sendCodecWord(c_.link, w);
}

} // namespace quorvel
