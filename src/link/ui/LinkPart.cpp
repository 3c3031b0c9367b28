/*
 * Builds and wires the link's side of the window: a device port and a simulated port handed to one
 * Link, the unit job slot, the bridge-arrival offer, the status widgets, the side panels and the
 * menu actions. The Link publishes a view; refreshViews pushes it into every widget and action and
 * then re-emits viewChanged, while user input goes the other way as calls on the Link or on the
 * port map. The 10 ms timer drives Link::tick only after start(), and shutDown() stops it before
 * closing the port.
 */
#include "link/ui/LinkPart.h"

#include "link/BridgeArrivalOffer.h"
#include "link/ui/LinkIndicator.h"
#include "link/ui/PortPanel.h"
#include "link/ui/TransferPanel.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialAccess.h"
#include "sim/SimulatedPort.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Period of tick_, which calls Link::tick.
constexpr int TickMilliseconds = 10;

// A new caption only when the words change: the menu gives the item its mnemonic ("&"), and
// the toolbar would redraw its button on every change of the link's view.
void setCaption(QAction* item, const QString& caption) {
    // Every '&' is dropped from the current text before comparing: a menu text "&Open Port"
    // matches the caption "Open Port", so nothing is set.
    if (QString(item->text()).remove('&') != caption) item->setText(caption);
}

} // namespace

LinkPart::LinkPart(const LinkPartContext& context, QWidget* parent)
    : WindowPart(parent), c_(context) {
    // Each problem found while loading the port map becomes its own warning box.
    QStringList problems;
    c_.ports = PortMap::load(c_.folder, &problems);
    for (const QString& p : problems)
        c_.host.message(p, Buttons::Ok, Icon::Warning);

    devicePort_ = std::make_unique<QtSerialPort>();
    simulatedUnit_ = std::make_unique<SimulatedUnit>();
    simulatedPort_ = std::make_unique<SimulatedPort>(*simulatedUnit_, SimulatedPort::steadyClock());
    discovery_ = std::make_unique<BridgeDiscovery>(sysfsOf(usbSetupSearchFrom(c_.host)));
    // The Link is a QObject child of this part, yet the destructor deletes it itself: children go
    // only in ~QObject, after the unique_ptr ports have already been destroyed.
    link_ = new Link(LinkContext{c_.host, c_.folder, c_.settings, c_.session, c_.scales, c_.ports},
                     this);
    // The ports are passed as raw pointers; they stay owned by this part.
    link_->setPorts(devicePort_.get(), simulatedPort_.get());
    link_->setBridgeDiscovery(discovery_.get());
    link_->setEditorVersion({0, 1, 0});
    slot_ = new UnitJobSlot(c_.host, this);
    arrivalOffer_ = new BridgeArrivalOffer(
        *link_, *slot_, c_.host, c_.settings, [this](const QString& path) { connectTo(path); },
        this);
    bridgeEvents_ = systemBridgeEvents();
    arrivalOffer_->watch(bridgeEvents_.get());
    tick_.setObjectName("Timer1");
    tick_.setInterval(TickMilliseconds);
    // Connected now, but the timer starts only in start(), so no tick runs during construction.
    connect(&tick_, &QTimer::timeout, link_, &Link::tick);
    connect(link_, &Link::viewChanged, this, &LinkPart::refreshViews);
    // lastCommand is read when the signal fires, so it carries the command of that moment.
    connect(link_, &Link::wrongMode, this, [this] { emit wrongMode(link_->lastCommand()); });

    // Parented to the window, not to this part; statusWidgets() hands them out for placement.
    indicator_ = new LinkIndicator(parent);
    portLabel_ = new PortStatusLabel(parent);
    connect(portLabel_, &PortStatusLabel::connectRequested, this, &LinkPart::showConnectChoices);

    progressPanel_ = new TransferPanel(parent);
    addSidePanel(progressPanel_, false);
    connect(progressPanel_, &TransferPanel::cancelled, this, [this] {
        // progressJob_ is a QPointer: a job already destroyed reads as null, and Cancel then does
        // nothing.
        if (progressJob_) progressJob_->cancel();
    });

    portPanel_ = new PortPanel(parent);
    addSidePanel(portPanel_);
    // A row clicked is the port to use: it opens at once.
    connect(portPanel_, &PortPanel::portChosen, this, [this](int number) {
        // An open port is not triggered again, since openPort_ toggles and would close it.
        if (link_->choosePortNumber(number) && !link_->portOpen()) openPort_->trigger();
    });
    connect(portPanel_, &PortPanel::cancelled, link_, &Link::closePortPanel);
    connect(portPanel_, &PortPanel::pointRequested, this, &LinkPart::pointPort);
    connect(portPanel_, &PortPanel::simulatedUnitRequested, this,
            [this](int n) { pointPort(n, PortMap::SimulatedUnitPath); });

    aboutPanel_ = new QGroupBox("About Quorvel", parent);
    aboutPanel_->setObjectName("fraAbout");
    auto* about = new QVBoxLayout(aboutPanel_);
    for (int i = 0; i < int(aboutLabels_.size()); ++i) {
        aboutLabels_[i] = new QLabel(aboutPanel_);
        aboutLabels_[i]->setObjectName(QString("lblAbout_%1").arg(i));
        about->addWidget(aboutLabels_[i]);
    }
    // Hidden at first; refreshViews then follows the view's aboutPanelVisible.
    aboutPanel_->hide();
    addSidePanel(aboutPanel_);

    openPort_ = addMenuAction("mnuAccessCommPort");
    connect(openPort_, &QAction::triggered, this, [this] {
        emit aboutToAct();
        link_->togglePort();
    });
    setPort_ = addMenuAction("mnuSetCommPort");
    connect(setPort_, &QAction::triggered, this, [this] {
        emit aboutToAct();
        link_->examinePorts();
    });
    autoDetect_ = addMenuAction("mnuTryAutoPortOpen");
    connect(autoDetect_, &QAction::toggled, this,
            [this](bool checked) { c_.settings.autoPortDetect = checked; });
    openLog_ = addMenuAction("mnuOpenLog");
    connect(openLog_, &QAction::triggered, this, [this] {
        emit aboutToAct();
        link_->toggleLinkLog();
    });
    QAction* replyChecking = addMenuAction("mnuEnblReply");
    // The check is set before connecting, so this first value does not echo back into
    // setReplyChecking.
    replyChecking->setChecked(link_->replyChecking());
    connect(replyChecking, &QAction::toggled, link_, &Link::setReplyChecking);
    connect(addMenuAction("mnuAbout"), &QAction::triggered, this,
            [this] { link_->setAboutPanelVisible(!aboutPanel_->isVisible()); });
    connect(addMenuAction("mnuCancelCmnd"), &QAction::triggered, this, &LinkPart::cancelCommand);
    // Widgets and captions start from the Link's current view.
    refreshViews();
}

LinkPart::~LinkPart() {
    // The link goes before the ports it reads.
    delete link_;
    link_ = nullptr;
}

QList<QWidget*> LinkPart::statusWidgets() const {
    return {indicator_, portLabel_};
}

void LinkPart::start(StartupLog& startupLog) {
    autoDetect_->setChecked(c_.settings.autoPortDetect);
    link_->setStartupLog(&startupLog);
    tick_.start();
    // The tick is already running when the port test begins.
    link_->testComPorts();
}

void LinkPart::shutDown() {
    tick_.stop();
    abandonCommand();
}

void LinkPart::cancelCommand() {
    emit aboutToAct();
    // The job slot is cancelled first, then the link's own waits.
    slot_->cancel();
    link_->cancelWaits();
}

void LinkPart::abandonCommand() {
    slot_->cancel();
    link_->closePortNow();
}

void LinkPart::closeOwnPanels() {
    link_->setAboutPanelVisible(false);
    link_->closePortPanel();
}

void LinkPart::showProgressOf(Job* job) {
    // Only the latest job drives the panel: handlers of an earlier job find progressJob_ changed
    // and return, so a replaced job cannot hide or overwrite it. The panel stays hidden until the
    // first progress report.
    progressJob_ = job;
    progressPanel_->setCaption({});
    progressPanel_->setProgress(0);
    // progressPanel_ is the context object, so these connections end with the panel.
    connect(job, &Job::progressed, progressPanel_,
            [this, job](const QString& caption, int percent) {
                if (progressJob_ != job) return;
                progressPanel_->setCaption(caption);
                progressPanel_->setProgress(percent);
                progressPanel_->show();
            });
    connect(job, &Job::finished, progressPanel_, [this, job] {
        if (progressJob_ != job) return;
        progressPanel_->hide();
        progressJob_ = nullptr;
    });
}

void LinkPart::watchBridgeEvents(BridgeEventSource* source) {
    arrivalOffer_->watch(source);
}

void LinkPart::connectTo(const QString& devicePath) {
    emit aboutToAct();
    link_->discoverBridges();
    const int number = c_.ports.numberOf(devicePath);
    // Zero means the path has no COM number in the map: it is pointed at the number in the
    // settings (say 3, so COM3 now names that path) and then opened. Otherwise its own number is
    // chosen, and a refusal returns without opening.
    if (number == 0)
        pointPort(c_.settings.portNumber, devicePath);
    else if (!link_->choosePortNumber(number))
        return; // the ports are being examined
    link_->openPort();
}

void LinkPart::pointPort(int number, const QString& path) {
    c_.ports.point(number, path);
    QString error;
    // A failed save only warns; the pointing still holds in memory and the Link is told of it.
    if (!c_.ports.save(c_.folder, &error))
        c_.host.message("The port choice could not be saved.\n" + error, Buttons::Ok,
                        Icon::Warning);
    link_->portPointed(number);
}

void LinkPart::refreshViews() {
    const LinkView& v = link_->view();
    indicator_->refresh(v);
    portLabel_->refresh(v);
    portPanel_->refresh(v.portPanel);
    aboutPanel_->setVisible(v.aboutPanelVisible);
    for (int i = 0; i < int(aboutLabels_.size()); ++i) {
        aboutLabels_[i]->setText(v.aboutTexts[i]);
        // An empty text hides its label so it takes no space.
        aboutLabels_[i]->setVisible(!v.aboutTexts[i].isEmpty());
    }
    setCaption(openPort_, v.openPortCaption);
    // The connect menu's "Choose a port" item copies this enabled state.
    setPort_->setEnabled(v.setPortEnabled);
    setCaption(openLog_, v.openLogCaption);
    emit viewChanged();
}

void LinkPart::showConnectChoices() {
    auto* menu = new QMenu(portLabel_);
    menu->setObjectName("connectMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu deletes itself as it closes: its choices run once it has gone (queued), so
    // nothing they open or ask can find it half destroyed.
    menu->addSection("Plug in the unit, then:");
    const int number = c_.settings.portNumber;
    const QString path = c_.ports.path(number);
    // Port 4 pointed at /dev/ttyUSB0 reads "Open port 4 (/dev/ttyUSB0)"; with no path, "Open port
    // 4".
    QAction* open = menu->addAction("Open port " + QString::number(number) +
                                    (path.isEmpty() ? QString() : " (" + path + ")"));
    open->setObjectName("actConnectOpen");
    connect(open, &QAction::triggered, openPort_, &QAction::trigger, Qt::QueuedConnection);
    QAction* choose = menu->addAction("Choose a port (Quorvel > Set COM Port)");
    choose->setObjectName("actConnectChoose");
    choose->setEnabled(setPort_->isEnabled());
    connect(choose, &QAction::triggered, setPort_, &QAction::trigger, Qt::QueuedConnection);
    menu->addSection("No unit at hand:");
    QAction* simulated = menu->addAction("Use the simulated unit");
    simulated->setObjectName("actConnectSimulated");
    connect(
        simulated, &QAction::triggered, this,
        [this] {
            pointPort(c_.settings.portNumber, PortMap::SimulatedUnitPath);
            // Opens only a closed port, since togglePort would close an open one; an open port is
            // left as it is.
            if (!link_->portOpen()) link_->togglePort();
        },
        Qt::QueuedConnection);
    // Pops up under the label's bottom-left corner.
    menu->popup(portLabel_->mapToGlobal(QPoint(0, portLabel_->height())));
}

} // namespace quorvel
