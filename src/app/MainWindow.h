#pragma once
// The main window (object name "frmRGBW"): menus, status bar, the text editor's place, the side
// panels and the 10 ms timer that runs the link and the window flash.

#include "app/AppContext.h"
#include "app/QtHost.h"
#include "compiler/Compiler.h"
#include "control/ControlState.h"
#include "session/HeaderPanel.h"
#include "session/SessionCommands.h"
#include "session/StartupLog.h"
#include "transfer/StoreCommands.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <memory>

class QAction;
class QDockWidget;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolBar;
class QVBoxLayout;

namespace quorvel {

struct AudioParts;
class BridgeDiscovery;
class DeviceControl;
class ModeSelectPanel;
class TextReportPanel;
class EncodedDataWindow;
class Link;
class LinkIndicator;
class PortPanel;
class PortStatusLabel;
class QtSerialPort;
class SimulatedPort;
class SimulatedUnit;
class TextEditor;
class TextEditorGrid;
class GraphicsEditor;
class GraphicsEditorView;
class HeaderPanelWidget;
class LoopingManagerPanel;
class StorePanel;
class MemoryDump;
class MemoryReadout;
class MemoryReadoutPanel;
class OsUpdateSender;
class TransferPanel;
class DeveloperOptions;
class IdPanel;
class IdPanelWidget;
class KeywordBox;
class SessionTimelineView;
class WindowPreferences;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Tests pass a scripted host; the running editor uses its own Qt host.
    explicit MainWindow(AppContext& context, Host* host = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence: log, locale and system tests, settings, timer, scratch session.
    void start();

    Host& host() { return host_; }
    AppContext& context() { return ctx_; }
    SessionCommands& sessionCommands() { return commands_; }
    SessionCompiler& compiler() { return compiler_; }
    QAction* action(const QString& objectName) const { return actions_.value(objectName); }
    const ControlState& controlState() const { return controlState_; }
    // The unit the "Simulated unit" port choice reaches (tests pull its cable).
    SimulatedUnit& simulatedUnit() { return *simulatedUnit_; }
    // Opens a session file named on the command line, as File > Open does after its dialog.
    void openFile(const QString& path);
    // Shows the state of the open session: caption, header panel.
    void refreshSessionViews();

    // Set by the link when it is wired: the start-up COM port test, and what closing the window
    // does to the link (empty the queue, close the port).
    std::function<void()> startupPortTest;
    std::function<void()> shutdownLink;
    // Hides the slider panel before a command runs (the Looping Manager is hidden here).
    std::function<void()> hidePanels;
    // Set by the text editor when it is wired.
    std::function<void()> commitPendingEdit;
    std::function<void(int)> showSegment;
    std::function<void()> sessionReplaced;
    std::function<void()> sessionClosed;
    std::function<void(const QString&)> setSegmentTimeTip;
    std::function<void(bool)> setClosingDown;
    std::function<void()> hideOtherPanels;
    // Hides the store panel and closes an upload image left open (the mode panel's Cancel);
    // set by the upload wiring.
    std::function<void()> hideStorePanel;
    // Empties the read-out text and shows the memory read-out panel (set by the firmware tools).
    std::function<void()> showMemoryReadout;

    // The side area's panels now shown (header, Looping Manager, ports, About, ...).
    QList<QWidget*> visibleSidePanels() const;
    // Escape: every side panel closes as its own close button would close it.
    void closeSidePanels();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void buildCentralArea();
    void connectSessionCommands();
    // Enables a menu item and runs the handler when it is chosen (with its check state).
    void bindAction(const QString& name, std::function<void(bool)> handler);
    void applyMenuLevels();
    void hideEditingPanels();
    void wireCompiler();
    void wireEditor();
    void wireGraphics();
    // Puts the graphics editor (or the text editor grid) into the editor area.
    void showGraphicsEditor(bool on);
    // The editor-type caption and the View menu's graphics items as the editor in use has them.
    void refreshGraphicsMenus();
    void wireLink();
    void wireTransfer();
    void refreshTransferViews();
    void wireControl();
    void refreshControlViews();
    void wireFirmware();
    void refreshFirmwareViews();
    void wireAudio();
    void wireBiofeedback();
    void wireDiagnostics();
    void refreshDiagnosticsViews();
    // The white channel's controls in both editors after they were shown or hidden.
    void refreshWhiteChannel();
    // The window as desktop programs have it (MainWindowDesktop.cpp): toolbar, shortcuts, the
    // title's unsaved mark, recent sessions, geometry kept between runs.
    void wireDesktop();
    void restoreWindowPlacement();
    void saveWindowPlacement();
    void refreshRecentMenu();
    void openRecentSession(const QString& path);
    // A segment made current from outside the grid (timeline, Page Up/Down).
    void goToSegment(int segment);
    // The side area (MainWindowSideArea.cpp): a dock at the right that shows while a panel does.
    void buildSideArea();
    void refreshSideArea();
    // The timeline of the whole session under the editor (MainWindowTimeline.cpp).
    void wireTimeline();
    void scheduleSessionRefresh();
    void refreshTimeline();
    // The port label's "connect" link: how to reach a unit.
    void showConnectChoices();
    void refreshLinkViews();
    void pointPort(int number, const QString& path);
    // Puts a subsystem's own action in the place of the menu's placeholder item.
    void adoptAction(const QString& objectName, QAction* replacement);
    // Puts a panel into the side area beside the editor, above the panels already there. Every
    // side panel goes through here, so the side area can change in one place.
    void addSidePanel(QWidget* panel);
    // Recomputes the total session time and shows it in sessionTimeText.
    QString refreshSessionTime();
    void onTimerTick();
    void stepFlash();
    // confirmClose: false keeps the program running.
    bool confirmClose();
    // The scratch session, or the session an editor that did not close left unsaved when the
    // user takes it back (MainWindowRecovery.cpp).
    void startSession();
    void deleteWorkingFiles();

    AppContext& ctx_;
    std::unique_ptr<QtHost> qtHost_;
    Host& host_;
    SessionCompiler compiler_;
    SessionCommands commands_;
    HeaderPanel headerPanel_;
    StartupLog startupLog_;
    QHash<QString, QAction*> actions_;
    QTimer linkTimer_;
    float lastFlashTime_ = -1;
    QPalette normalPalette_;

    QVBoxLayout* editorArea_ = nullptr; // the text editor grid goes here
    QVBoxLayout* sidePanels_ = nullptr; // header panel, Looping Manager, port panel, about
    QDockWidget* sideDock_ = nullptr;
    QScrollArea* sideScroll_ = nullptr;
    QList<QWidget*> sidePanelList_;
    bool sideAreaBusy_ = false;
    QScrollArea* editorScroll_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    std::unique_ptr<WindowPreferences> preferences_;
    SessionTimelineView* timeline_ = nullptr;
    QTimer sessionRefresh_;
    HeaderPanelWidget* headerPanelWidget_ = nullptr;
    LoopingManagerPanel* loopingManager_ = nullptr;
    EncodedDataWindow* encodedDataWindow_ = nullptr;
    std::unique_ptr<TextEditor> editor_;
    // Owned here as well as by its parent widget, so it goes before the editor it shows.
    std::unique_ptr<TextEditorGrid> grid_;
    // The graphics editor edits through the text editor, so it and its view go before it.
    std::unique_ptr<GraphicsEditor> graphicsEditor_;
    std::unique_ptr<GraphicsEditorView> graphicsView_;
    QLabel* sessionTimeCaption_ = nullptr;
    QLabel* sessionTimeLabel_ = nullptr;
    QLabel* loopIndicator_ = nullptr;
    QHBoxLayout* infoRow_ = nullptr;     // the link's displays and the run buttons
    QHBoxLayout* timelineRow_ = nullptr; // the timeline, with infoRow_ beside it
    LinkIndicator* linkIndicator_ = nullptr;
    PortStatusLabel* portStatusLabel_ = nullptr;
    PortPanel* portPanel_ = nullptr;
    QGroupBox* aboutPanel_ = nullptr;
    std::array<QLabel*, 10> aboutLabels_{};
    // The ports the link may use: a device (or pseudo-terminal), or the simulated unit.
    std::unique_ptr<QtSerialPort> devicePort_;
    std::unique_ptr<SimulatedUnit> simulatedUnit_;
    std::unique_ptr<SimulatedPort> simulatedPort_;
    std::unique_ptr<BridgeDiscovery> discovery_;
    std::unique_ptr<Link> link_;
    QPushButton* editHeaderButton_ = nullptr;
    // One transfer panel for every long exchange with the unit (uploads, code updates).
    TransferPanel* transferPanel_ = nullptr;
    bool transferPanelForUpload_ = false; // the session upload shows it now
    TransferState transferState_;
    std::unique_ptr<StoreCommands> storeCommands_;
    StorePanel* storePanel_ = nullptr;
    // Device control: live runs, stop, pause, mode, error data, the unit's session header.
    ControlState controlState_;
    std::unique_ptr<DeviceControl> control_;
    ModeSelectPanel* modePanel_ = nullptr;
    TextReportPanel* channelReportPanel_ = nullptr;
    // Firmware tools: the operating-code update, the code-memory dump and the memory read-out.
    std::unique_ptr<OsUpdateSender> osUpdate_;
    std::unique_ptr<MemoryDump> memoryDump_;
    std::unique_ptr<MemoryReadout> memoryReadout_;
    MemoryReadoutPanel* readoutPanel_ = nullptr;
    std::unique_ptr<AudioParts> audio_; // codec, audio-strobe and biofeedback set-up
    // The keyword box with the maintenance levels, and the session ID panel.
    std::unique_ptr<DeveloperOptions> developer_;
    KeywordBox* keywordBox_ = nullptr;
    std::unique_ptr<IdPanel> idPanel_;
    IdPanelWidget* idPanelWidget_ = nullptr;
};

} // namespace quorvel
