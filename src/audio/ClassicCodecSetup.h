#pragma once
// The classic codec panel "fraSndComm" ("codex Communication") without its widgets: the register
// selection, the shared value slider "sldrSound", and the send and send-all buttons.

#include "audio/AudioContext.h"
#include "audio/ClassicCodec.h"

namespace quorvel {

struct ClassicCodecView {
    bool visible = false;
    ClassicCodecControls controls;
    int selection = 0;        // the register "cmdSendSnd" writes (10: reset)
    int highlightedLabel = 0; // "lblCodx" shown in the highlight colour
    // The pop-up slider and the field it edits.
    bool sliderVisible = false;
    SoundField sliderField = SoundField::LeftLine;
    int sliderMinimum = 0;
    int sliderMaximum = 0;
    int sliderValue = 0;
    // Value fields that held no usable number when their register was sent: txt_Line 0, 1,
    // txt_HP 0, 1, Text1.
    std::array<bool, 5> fieldRefused{};
};

class ClassicCodecSetup {
  public:
    explicit ClassicCodecSetup(AudioContext& context) : c_(context) {}

    ClassicCodecView& view() { return view_; }
    const ClassicCodecView& view() const { return view_; }

    void open() { view_.visible = true; }
    void close() { view_.visible = false; }
    // A control of a register was clicked (or a list got the focus).
    void selectRegister(int selection);
    // chk_Line(i) and "chkHP"(i) clicked. A "simult. L/R" box of the headphone group (even i)
    // gives both of them its value.
    void setLineBox(int index, bool on);
    void setHeadphoneBox(int index, bool on);
    void clickLabel(int labelIndex);
    // A value field was clicked: its register is selected and the slider shows over it.
    void clickValueField(SoundField field);
    void moveSoundSlider(int position);
    // "cmdSendSnd". False when nothing was sent.
    bool send();
    // "cmdSendAll": registers 0..9 in order; the reset register is never included.
    void sendAll();

  private:
    QString* fieldText(SoundField field);
    int refusedIndex(int selection) const;
    // Builds the selected register's word; marks its field when it cannot be read.
    std::optional<CodecWord> selectedWord();

    AudioContext& c_;
    ClassicCodecView view_;
};

} // namespace quorvel
