/*
 * Builds the diagnostics menu items, the keyword box and the ID side panel, and ties them to
 * DeveloperOptions, IdPanel and the USB set-up window. DeveloperOptions' hooks refresh the check
 * states and re-emit its changes as this part's signals. The install item's visibility follows the
 * link's view and the manual port mode through wantsShown.
 */
#include "diagnostics/ui/DiagnosticsPart.h"

#include "diagnostics/DriveList.h"
#include "diagnostics/UsbSetupAdvice.h"
#include "diagnostics/ui/IdPanelWidget.h"
#include "diagnostics/ui/KeywordBox.h"
#include "diagnostics/ui/UsbDriverWindow.h"

#include <QAction>

namespace quorvel {

DiagnosticsPart::DiagnosticsPart(const DiagnosticsPartContext& context, QWidget* parent)
    : WindowPart(parent), c_(context), idPanel_(c_.link, c_.host, c_.slot, c_.session, c_.folder) {
    QStringList problems;
    developer_ = std::make_unique<DeveloperOptions>(
        DeveloperContext{c_.host, c_.enhancedOn, c_.enhanceLocked, c_.session, c_.settings},
        KeywordTexts::load(c_.folder, &problems));
    // Problems reading the keyword texts do not stop construction; each one goes to the host's
    // status line.
    for (const QString& p : problems)
        c_.host.status(p, 5);
    // Level and white channel changes refresh this part's own controls before the signal goes out;
    // readout and code dump are only passed on.
    developer_->hooks = {
        [this] {
            refresh();
            emit levelChanged();
        },
        [this] {
            refresh();
            emit whiteChannelChanged();
        },
        [this] { emit readoutRequested(); },
        [this] { emit codeDumpRequested(); },
    };

    // The keyword box and the ID widget get the window as their parent, the same parent this part
    // has.
    keywordBox_ = new KeywordBox(parent);
    connect(keywordBox_, &KeywordBox::keyReleased, this,
            [this](QChar key) { developer_->keyReleased(key); });
    white_ = addMenuAction("mnuEnblWht");
    connect(white_, &QAction::triggered, this,
            [this](bool checked) { developer_->setWhiteChannel(checked); });

    idPanelWidget_ = new IdPanelWidget(idPanel_, parent);
    addSidePanel(idPanelWidget_);
    // aboutToAct goes out before the panel opens; the widget is then redrawn from the panel's view
    // and the ID box focused.
    connect(addMenuAction("mnuDASheader"), &QAction::triggered, this, [this] {
        emit aboutToAct();
        idPanel_.open();
        idPanelWidget_->refresh();
        idPanelWidget_->focusIdBox();
    });
    connect(addMenuAction("mnuRumSnip"), &QAction::triggered, this,
            [this] { c_.host.message(driveListText(mountedVolumes()), Buttons::Ok); });
    connect(addMenuAction("mnuViewUSB"), &QAction::triggered, this, [this] {
        const QString& info = c_.link.view().usbInfoText;
        c_.host.message(info.isEmpty() ? "There are no Quorvels on the USB interface." : info,
                        Buttons::Ok);
    });
    installUsb_ = addMenuAction("mnuInstallUSB");
    connect(installUsb_, &QAction::triggered, this, &DiagnosticsPart::showUsbFindings);
    // The item is offered while the port is not open; it is of use whenever it shows.
    connect(&c_.link, &Link::viewChanged, this, [this] {
        // shownActionsChanged is emitted only when the link's install flag flips, not on every
        // view change.
        if (installUsbShown_ == c_.link.view().installUsbVisible) return;
        installUsbShown_ = c_.link.view().installUsbVisible;
        emit shownActionsChanged();
    });
    refresh();
}

DiagnosticsPart::~DiagnosticsPart() = default;

bool DiagnosticsPart::wantsShown(const QAction* action) const {
    // Every other action is always shown; the install item needs both the link's offer and
    // automatic port mode.
    return action != installUsb_ || (installUsbShown_ && !manualPortMode_);
}

void DiagnosticsPart::setManualPortMode(bool manual) {
    manualPortMode_ = manual;
    emit shownActionsChanged();
}

void DiagnosticsPart::showUsbFindings() {
    // A window closed a moment ago may not be deleted yet: only one still showing is reused.
    if (usbWindow_ && usbWindow_->isVisible()) {
        usbWindow_->recheck();
        usbWindow_->raise();
        usbWindow_->activateWindow();
        return;
    }
    // The search is captured by value, so every "Check again" looks in the same place.
    const UsbSetupSearch where = usbSetupSearchFrom(c_.host);
    usbWindow_ = new UsbDriverWindow([where] { return checkUsbSetup(where); },
                                     qobject_cast<QWidget*>(parent()));
    // The window deletes itself on close, which clears usbWindow_ through the QPointer.
    usbWindow_->setAttribute(Qt::WA_DeleteOnClose);
    usbWindow_->open();
}

void DiagnosticsPart::makeRawFile() {
    idPanel_.makeRawFile();
    idPanelWidget_->refresh();
}

// Brings the keyword box's lock and the white item's check mark into line with the shared state.
void DiagnosticsPart::refresh() {
    keywordBox_->setLocked(c_.enhanceLocked);
    white_->setChecked(c_.session.whiteEnabled);
}

} // namespace quorvel
