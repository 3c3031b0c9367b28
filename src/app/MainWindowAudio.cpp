// The codec and audio-strobe set-up in the main window: "Adjust sound codec" opens the DAC32 or
// the classic codec panel by the unit's core version, "Set Tonaflicker colors and balance" the
// audio-strobe panel; the settings block the unit sends is shown as it arrives.

#include "app/AudioParts.h"
#include "app/MainWindow.h"
#include "link/Link.h"

#include <QLineEdit>
#include <QStatusBar>

namespace quorvel {

namespace {

// The editor's panels the DAC32 panel takes the room of: segment number, time and sound.
QList<QWidget*> panelsBesideDac32(QWidget* window) {
    QList<QWidget*> panels;
    if (auto* segmentBox = window->findChild<QLineEdit*>("txtSegNo_0"))
        panels << segmentBox->parentWidget();
    if (auto* sound = window->findChild<QWidget*>("fraSound")) panels << sound;
    return panels;
}

} // namespace

void MainWindow::wireAudio() {
    audio_ = std::make_unique<AudioParts>(
        *link_, host_, ctx_.wait, [this] { return statusBar()->isVisible(); }, ctx_.settings);
    AudioParts& a = *audio_;
    a.dac32Panel = std::make_unique<Dac32Panel>(a.dac32, centralWidget());
    a.classicCodecPanel = std::make_unique<ClassicCodecPanel>(a.classicCodec, centralWidget());
    a.audioStrobePanel =
        std::make_unique<AudioStrobePanel>(a.audioStrobe, a.context, centralWidget());
    addSidePanel(a.audioStrobePanel.get());
    addSidePanel(a.classicCodecPanel.get());
    addSidePanel(a.dac32Panel.get());
    for (QWidget* panel : {static_cast<QWidget*>(a.dac32Panel.get()),
                           static_cast<QWidget*>(a.classicCodecPanel.get()),
                           static_cast<QWidget*>(a.audioStrobePanel.get())})
        panel->hide();
    auto linkChanged = [this] { refreshLinkViews(); };
    connect(a.dac32Panel.get(), &Dac32Panel::acted, this, linkChanged);
    connect(a.classicCodecPanel.get(), &ClassicCodecPanel::acted, this, linkChanged);
    connect(a.audioStrobePanel.get(), &AudioStrobePanel::acted, this, linkChanged);
    // The codec panels show in the side area, which makes its own room: the window keeps its
    // size, and "Return to Main Screen" gives back the editor's panels the DAC32 panel hid.
    connect(a.dac32Panel.get(), &Dac32Panel::returnRequested, this, [this] {
        for (QWidget* panel : panelsBesideDac32(this))
            panel->show();
    });

    bindAction("mnuAdjCodec", [this](bool) {
        AudioParts& parts = *audio_;
        if (commitPendingEdit) commitPendingEdit();
        hideEditingPanels();
        if (!link_->checkPortOpen()) {
            refreshLinkViews();
            return;
        }
        const int version = ctx_.link.unitVersion;
        if (version == Dac32Core) {
            parts.dac32.open();
            for (QWidget* panel : panelsBesideDac32(this))
                panel->hide();
        } else if (version == ClassicCore) {
            parts.classicCodec.open();
        } else {
            showUnexpectedCore(host_);
            refreshLinkViews();
            return;
        }
        parts.dac32Panel->refresh();
        parts.classicCodecPanel->refresh();
        refreshLinkViews();
    });
    bindAction("mnuAdjAS", [this](bool) {
        hideEditingPanels();
        audio_->audioStrobe.toggle();
        audio_->audioStrobePanel->refresh();
        refreshLinkViews();
    });

    // Each tick with a core-1500 unit the gain sliders keep the DAC32's range.
    link_->hooks.audioStrobeSetup = [this] { audio_->audioStrobe.keepDac32GainRange(); };
    connect(&linkTimer_, &QTimer::timeout, this, [this] {
        AudioParts& parts = *audio_;
        if (parts.settingsWatch.arrived(ctx_.link)) {
            parts.audioStrobe.loadFromSettingsBlock();
            if (ctx_.link.unitVersion == Dac32Core)
                loadRangesFromBlock(ctx_.link.settingsBlock, ctx_.settings.bioRanges);
        }
        if (parts.audioStrobePanel->isVisible()) parts.audioStrobePanel->refresh();
    });
}

} // namespace quorvel
