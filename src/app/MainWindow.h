#pragma once
// The main window (object name "frmRGBW"). It assembles the parts of the program, each of which
// owns its commands, panels and jobs: it places their menu items, toolbar buttons, widgets and
// side panels, connects them to one another in one place, and keeps the window's own business:
// geometry, the side area, the title, the start and the close.

#include "app/AppContext.h"
#include "app/QtHost.h"
#include "session/StartupLog.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <memory>

class QAction;
class QDockWidget;
class QHBoxLayout;
class QMenu;
class QScrollArea;
class QToolBar;
class QVBoxLayout;

namespace quorvel {

class AudioPart;
class BiofeedbackPart;
class CompilerPart;
class ControlPart;
class DiagnosticsPart;
class EditorPart;
class FirmwarePart;
class HelpPart;
class LinkPart;
class PreviewPart;
class SessionCommands;
class SessionCompiler;
class SessionPart;
class SimulatedUnit;
class TransferPart;
class WindowPart;
class WindowPreferences;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Tests pass a scripted host; the running editor uses its own Qt host.
    explicit MainWindow(AppContext& context, Host* host = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence: log, locale and system tests, settings, the scratch session (or the
    // one to recover), the test of the COM ports, then the link's tick.
    void start();

    Host& host() { return host_; }
    AppContext& context() { return ctx_; }
    // The menu item of that object name, wherever it is placed.
    QAction* action(const QString& objectName) const { return actions_.value(objectName); }
    SessionPart& sessionPart() { return *session_; }
    CompilerPart& compilerPart() { return *compiler_; }
    EditorPart& editorPart() { return *editor_; }
    LinkPart& linkPart() { return *link_; }
    ControlPart& controlPart() { return *control_; }
    TransferPart& transferPart() { return *transfer_; }
    FirmwarePart& firmwarePart() { return *firmware_; }
    AudioPart& audioPart() { return *audio_; }
    DiagnosticsPart& diagnosticsPart() { return *diagnostics_; }
    HelpPart& helpPart() { return *help_; }
    PreviewPart& previewPart() { return *preview_; }
    SessionCommands& sessionCommands();
    SessionCompiler& compiler();
    // The unit the "Simulated unit" port choice reaches (tests pull its cable).
    SimulatedUnit& simulatedUnit();

    // Opens a session file named on the command line, as File > Open does after its dialog.
    void openFile(const QString& path);
    // The title, the recent menu and the timeline as the session now stands.
    void refreshSessionViews();

    // The side area's panels now shown (header, Looping Manager, ports, About, ...).
    QList<QWidget*> visibleSidePanels() const;
    // Escape: every side panel closes as its own close button would close it.
    void closeSidePanels();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QList<WindowPart*> parts() const;
    void makeParts();
    void connectParts();
    void buildCentralArea();
    void buildMenus();
    void applyMenuLevels();
    // The menu levels, the read-out's choices and the keyword box follow the maintenance levels.
    void showLevels();
    // The toolbar, the mnemonics, Open Recent and the window's own keys (MainWindowDesktop.cpp).
    void buildDesktop();
    void refreshRecentMenu();
    void openRecentSession(const QString& path);
    void restoreWindowPlacement();
    void saveWindowPlacement();
    // Sizes the window for the editor in use (the graphics editor is used at its own size).
    void fitEditor(bool graphics);
    // The side area (MainWindowSideArea.cpp): a dock at the right that shows while a panel does.
    void buildSideArea();
    void addSidePanel(QWidget* panel);
    void refreshSideArea();
    void stepFlash();
    // false keeps the program running.
    bool confirmClose();
    // Closing while a command talks to the unit: asks first (No keeps it running), and on Yes
    // ends the command where it is and closes.
    void askToQuitWhileBusy();
    void deleteWorkingFiles();

    AppContext& ctx_;
    std::unique_ptr<QtHost> qtHost_;
    Host& host_;
    StartupLog startupLog_;
    std::unique_ptr<WindowPreferences> preferences_;

    // The parts, in the order they are made: each may use the ones before it.
    SessionPart* session_ = nullptr;
    CompilerPart* compiler_ = nullptr;
    EditorPart* editor_ = nullptr;
    LinkPart* link_ = nullptr;
    ControlPart* control_ = nullptr;
    TransferPart* transfer_ = nullptr;
    FirmwarePart* firmware_ = nullptr;
    AudioPart* audio_ = nullptr;
    BiofeedbackPart* biofeedback_ = nullptr;
    DiagnosticsPart* diagnostics_ = nullptr;
    HelpPart* help_ = nullptr;
    PreviewPart* preview_ = nullptr;

    QHash<QString, QAction*> actions_;
    QAction* statusBarItem_ = nullptr;
    QAction* exit_ = nullptr;
    QVBoxLayout* editorArea_ = nullptr;
    QScrollArea* editorScroll_ = nullptr;
    QHBoxLayout* statusRow_ = nullptr;   // the link's displays, the run buttons, the keyword box
    QHBoxLayout* timelineRow_ = nullptr; // the timeline, with the status row beside it
    QDockWidget* sideDock_ = nullptr;
    QScrollArea* sideScroll_ = nullptr;
    QVBoxLayout* sidePanels_ = nullptr;
    QList<QWidget*> sidePanelList_;
    bool sideAreaBusy_ = false;
    // The size the text editor was shown at before the graphics editor took the window.
    QSize textEditorSize_;
    QToolBar* toolBar_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QTimer flashTimer_;
    float lastFlashTime_ = -1;
    bool quitAnyway_ = false;
    bool quitQuestionOpen_ = false;
    QPalette normalPalette_;
};

} // namespace quorvel
