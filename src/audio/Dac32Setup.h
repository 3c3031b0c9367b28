#pragma once
// The DAC32 panel "fraDAC32" ("Adjust DAC32 regisyers") without its widgets: the volume sliders and
// their L/R sync, the sample rate, the line bypass, the free register write, and the default
// volumes per unit mode stored in the settings block. Every change goes to the unit at once as
// "Update sound chip" words. With the port closed and the user declining to open it nothing is
// sent and nothing the panel keeps changes.

#include "audio/AudioContext.h"
#include "audio/Dac32Rules.h"

#include <QStringList>
#include <array>

namespace quorvel {

inline const QString ReplyPendingNotice = "Quorvel needs to respond before another command is sent";

struct Dac32View {
    bool visible = false;
    std::array<int, Dac32Sliders> sliders{20, 20, 20, 20, 20, 20};
    bool slidersEnabled = true; // also the sync boxes
    std::array<bool, 3> sync{};
    int modeEntry = -1; // "cmboMode2Prog", -1 for no selection
    QString modeLabel = "SES";
    QString sampleRateText;
    QStringList sampleRateItems;
    int sampleRateEntry = -1;
    int pageEntry = 0; // "cmboPage": "0" or "1"
    QString registerText = "0";
    QString valueText = "255";
    bool registerRefused = false;
    bool valueRefused = false;
    std::array<bool, 2> lineBypass{}; // 0 right, 1 left
    // The page the codec is on as far as this panel has set it: register 0 written by the free
    // register write selects it, a reset returns it to page 0.
    int codecPage = 0;
};

// "The codec is on page 1 (register 0 selects the page)".
QString codecPageText(int page);

class Dac32Setup {
  public:
    enum class Button { ResetReload = 0, ReturnToMainScreen = 1, SetAsDefaults = 2 };

    explicit Dac32Setup(AudioContext& context) : c_(context) {}

    Dac32View& view() { return view_; }
    const Dac32View& view() const { return view_; }

    // Shows the panel: a mode chosen (SES when none is), the sample rates of the master clock.
    void open();
    // A volume slider was set to a value. False when nothing was sent: the slider is back where
    // it was.
    bool moveSlider(int slider, int value);
    void chooseSampleRate(int entry);
    void sendLineBypass();
    void sendFreeWrite();
    void pressButton(Button button, bool rightMouseButton = false);
    // A mode of "cmboMode2Prog": its stored defaults go onto the sliders (nothing is sent).
    void chooseMode(int entry);

  private:
    bool portReady();
    void setAsDefaults();

    AudioContext& c_;
    Dac32View view_;
    bool syncing_ = false;
};

} // namespace quorvel
