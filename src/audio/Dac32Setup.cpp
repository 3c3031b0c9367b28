/*
 * Drives the DAC32 panel state in Dac32View and sends each change straight to the unit as codec
 * words. Slider moves update the view before sending and roll back when the port is not ready; a
 * synced pair recurses once into the partner, guarded by syncing_. Storing defaults hands a
 * settings change to a SettingsStoreJob run in the context's slot, while choosing a mode only
 * reads the settings block.
 */
#include "audio/Dac32Setup.h"

#include "audio/CodecWord.h"
#include "audio/Dac32Defaults.h"
#include "audio/SettingsStoreJob.h"

namespace quorvel {

namespace {

constexpr CodecWord ResetWord{1, 128}; // page 0 register 1: software reset
constexpr CodecWord ReloadWord{128, 0};

} // namespace

bool Dac32Setup::portReady() {
    return c_.ready();
}

void Dac32Setup::open() {
    if (view_.modeEntry < 0) chooseMode(0);
    const int clock = c_.link.masterClock();
    view_.sampleRateText = sampleRateText(clock);
    view_.sampleRateItems = sampleRateItems(clock);
    // No item is marked chosen until the user picks one.
    view_.sampleRateEntry = -1;
    view_.visible = true;
}

bool Dac32Setup::moveSlider(int slider, int value) {
    if (slider < 0 || slider >= Dac32Sliders) return false;
    const int before = view_.sliders[slider];
    // Set before sending, so a move of slider 4 itself passes its new value to sliderMoveWords.
    view_.sliders[slider] = value;
    if (!portReady()) {
        view_.sliders[slider] = before;
        return false;
    }
    for (CodecWord w : sliderMoveWords(slider, value, view_.sliders[4]))
        sendCodecWord(c_.link, w);
    // syncing_ stops the partner's move from syncing back, and the partner moves only when its
    // value differs, so an already level pair sends nothing more.
    if (!syncing_ && view_.sync[slider / 2]) {
        const int partner = syncPartner(slider);
        if (view_.sliders[partner] != value) {
            syncing_ = true;
            moveSlider(partner, value);
            syncing_ = false;
        }
    }
    return true;
}

void Dac32Setup::chooseSampleRate(int entry) {
    if (entry < 0 || entry >= Dac32SampleRateCount) return;
    if (!portReady()) return; // the list keeps showing the rate the unit has
    view_.sampleRateEntry = entry;
    sendCodecWord(c_.link, {Dac32SampleRateRegister, static_cast<uint8_t>(entry)});
}

void Dac32Setup::sendLineBypass() {
    if (!portReady()) return;
    sendCodecWord(c_.link, lineBypassWord(view_.lineBypass[0], view_.lineBypass[1]));
}

void Dac32Setup::sendFreeWrite() {
    const FreeWriteCheck check =
        checkFreeWrite(view_.pageEntry, view_.registerText, view_.valueText);
    view_.registerText = check.registerText;
    view_.valueText = check.valueText;
    view_.registerRefused = check.registerRefused;
    view_.valueRefused = check.valueRefused;
    if (!check.accepted() || !portReady()) return;
    sendCodecWord(c_.link, {static_cast<uint8_t>(check.reg), static_cast<uint8_t>(check.value)});
    // codecPage follows only a register 0 write that was actually sent.
    if (check.reg == Dac32PageSelectRegister) view_.codecPage = check.value;
}

QString codecPageText(int page) {
    return "The codec is on page " + QString::number(page) + " (register 0 selects the page)";
}

void Dac32Setup::pressButton(Button button, bool rightMouseButton) {
    // While a codec word awaits its reply every button but Return is ignored; the notice shows
    // only when the status-bar callback exists and reports the bar visible.
    if (button != Button::ReturnToMainScreen && codecReplyPending(c_.link)) {
        if (c_.statusBarVisible && c_.statusBarVisible()) c_.host.status(ReplyPendingNotice, 1);
        return;
    }
    switch (button) {
    case Button::ResetReload:
        if (!portReady()) break;
        // A right-click sends the reload word, a left-click the page 0 register 1 reset.
        sendCodecWord(c_.link, rightMouseButton ? ReloadWord : ResetWord);
        view_.codecPage = 0; // both start the codec afresh on page 0
        break;
    case Button::ReturnToMainScreen:
        view_.visible = false;
        break;
    case Button::SetAsDefaults:
        setAsDefaults();
        break;
    }
}

void Dac32Setup::setAsDefaults() {
    if (view_.modeEntry < 0) chooseMode(0);
    // Asked first, so that a refusal leaves the settings block as the unit holds it.
    if (!portReady()) return;
    SettingsChange change = loadFactoryDefaultVolumes;
    if (view_.modeEntry != RestoreDefaultsEntry)
        change = [mode = view_.modeEntry, sliders = view_.sliders](SettingsBytes& block) {
            storeDefaultVolumes(block, mode, sliders);
        };
    c_.slot.run(new SettingsStoreJob(c_, std::move(change), {.stopFirst = true}));
}

void Dac32Setup::chooseMode(int entry) {
    if (entry < 0 || entry > RestoreDefaultsEntry) return;
    view_.modeEntry = entry;
    if (entry == RestoreDefaultsEntry) {
        // The restore entry blanks the label and disables the sliders without changing their
        // values.
        view_.modeLabel = "   ";
        view_.slidersEnabled = false;
        return;
    }
    view_.modeLabel = defaultVolumeModeEntries()[entry];
    view_.slidersEnabled = true;
    view_.sliders = defaultVolumesOf(c_.settingsBlock(), entry);
}

} // namespace quorvel
