#pragma once
// The diagnostics' part of the window: the keyword box and the maintenance levels it unlocks, the
// white channel's item, the session ID panel and "Make ID raw file", "Run Code Snip", "View USB
// info" and "Manually install USB drivers".

#include "diagnostics/DeveloperOptions.h"
#include "diagnostics/IdPanel.h"
#include "ui/WindowPart.h"

#include <QPointer>
#include <memory>

namespace quorvel {

class IdPanelWidget;
class KeywordBox;
class UsbDriverWindow;

struct DiagnosticsPartContext {
    Host& host;
    Link& link;
    UnitJobSlot& slot;
    const AppFolder& folder;
    SessionState& session;
    Settings& settings;
    bool& enhancedOn;
    bool& enhanceLocked;
};

class DiagnosticsPart : public WindowPart {
    Q_OBJECT
  public:
    DiagnosticsPart(const DiagnosticsPartContext& context, QWidget* parent);
    ~DiagnosticsPart() override;

    KeywordBox* keywordBox() const { return keywordBox_; }
    DeveloperOptions& developer() { return *developer_; }
    bool wantsShown(const QAction* action) const override;

  public slots:
    // Ports are chosen by hand on this system: the driver installation is not offered.
    void setManualPortMode(bool manual);
    // The header panel's "Make ID raw file".
    void makeRawFile();
    // The USB set-up window with what the checks find now, and "Check again" (one window at a
    // time: a second call brings it up to date).
    void showUsbFindings();
    void refresh();

  signals:
    // The maintenance level changed: menu items, the "GB60" choice, the box colour.
    void levelChanged();
    // The white channel's controls were shown or hidden.
    void whiteChannelChanged();
    void readoutRequested();
    void codeDumpRequested();

  private:
    DiagnosticsPartContext c_;
    std::unique_ptr<DeveloperOptions> developer_;
    IdPanel idPanel_;
    KeywordBox* keywordBox_ = nullptr;
    IdPanelWidget* idPanelWidget_ = nullptr;
    QAction* white_ = nullptr;
    QAction* installUsb_ = nullptr;
    QPointer<UsbDriverWindow> usbWindow_;
    bool installUsbShown_ = true;
    bool manualPortMode_ = false;
};

} // namespace quorvel
