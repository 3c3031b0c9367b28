#pragma once
// The link's part of the window: the ports the link may use (a device, or the simulated unit),
// the 10 ms tick, the unit's job slot, the indicator and the port label with its "connect"
// choices, the "Available Ports" and About panels, the progress panel of the job that talks to
// the unit, and the port items of the Quorvel menu with Cancel Command.

#include "link/Link.h"
#include "link/UnitJobSlot.h"
#include "ui/WindowPart.h"

#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;

namespace quorvel {

class BridgeArrivalOffer;
class BridgeDiscovery;
class BridgeEventSource;
class LinkIndicator;
class PortPanel;
class PortStatusLabel;
class QtSerialPort;
class SimulatedPort;
class SimulatedUnit;
class TransferPanel;

struct LinkPartContext {
    Host& host;
    const AppFolder& folder;
    Settings& settings;
    SessionState& session;
    ScaleFactors& scales;
    PortMap& ports;
};

class LinkPart : public WindowPart {
    Q_OBJECT
  public:
    LinkPart(const LinkPartContext& context, QWidget* parent);
    ~LinkPart() override;

    Link& link() { return *link_; }
    UnitJobSlot& slot() { return *slot_; }
    // The unit the "Simulated unit" port choice reaches (tests pull its cable).
    SimulatedUnit& simulatedUnit() { return *simulatedUnit_; }
    // The round indicator and the port label, for the row under the editor.
    QList<QWidget*> statusWidgets() const;

    // The start-up test of COM ports 1..16, then the tick runs.
    void start(StartupLog& startupLog);
    // The window closes: the port closes without waiting.
    void shutDown();
    // The progress panel "Sending data to the Quorvel unit" follows the job until it ends; its
    // Cancel cancels the job.
    void showProgressOf(Job* job);
    // Where the news of bridges plugged in comes from (the system's by default; none: nothing
    // is offered).
    void watchBridgeEvents(BridgeEventSource* source);
    // Points the port at the device (under its bridge number when it has one) and opens it.
    void connectTo(const QString& devicePath);

  public slots:
    // The About and port panels close (another panel takes the side area).
    void closeOwnPanels();
    // Cancel Command (F2): the job talking to the unit and the link's own waits give up.
    void cancelCommand();
    // The job talking to the unit ends at once: the port closes under it without waiting for
    // the unit (the program is about to end).
    void abandonCommand();

  signals:
    // The unit is in the wrong mode for the last command: panels of the transfer close.
    void wrongMode(uint8_t lastCommand);
    void viewChanged();

  private:
    void refreshViews();
    void pointPort(int number, const QString& path);
    void showConnectChoices();

    LinkPartContext c_;
    std::unique_ptr<QtSerialPort> devicePort_;
    std::unique_ptr<SimulatedUnit> simulatedUnit_;
    std::unique_ptr<SimulatedPort> simulatedPort_;
    std::unique_ptr<BridgeDiscovery> discovery_;
    std::unique_ptr<BridgeEventSource> bridgeEvents_;
    BridgeArrivalOffer* arrivalOffer_ = nullptr;
    Link* link_ = nullptr;
    UnitJobSlot* slot_ = nullptr;
    QTimer tick_;

    LinkIndicator* indicator_ = nullptr;
    PortStatusLabel* portLabel_ = nullptr;
    PortPanel* portPanel_ = nullptr;
    QGroupBox* aboutPanel_ = nullptr;
    std::array<QLabel*, AboutLabel::Count> aboutLabels_{};
    TransferPanel* progressPanel_ = nullptr;
    QPointer<Job> progressJob_;
    QAction* openPort_ = nullptr;
    QAction* setPort_ = nullptr;
    QAction* openLog_ = nullptr;
    QAction* autoDetect_ = nullptr;
};

} // namespace quorvel
