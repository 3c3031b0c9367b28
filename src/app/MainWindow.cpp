#include "app/MainWindow.h"

#include "app/AudioParts.h"
#include "app/MenuTable.h"
#include "app/WindowPreferences.h"
#include "compiler/ui/LoopingManagerPanel.h"
#include "diagnostics/DeveloperOptions.h"
#include "diagnostics/IdPanel.h"
#include "control/DeviceControl.h"
#include "editor/GraphicsEditor.h"
#include "editor/TextEditor.h"
#include "editor/ui/GraphicsEditorView.h"
#include "editor/ui/TextEditorGrid.h"
#include "firmware/ConvertS19Command.h"
#include "firmware/MemoryDump.h"
#include "firmware/MemoryReadout.h"
#include "firmware/OsUpdate.h"
#include "link/Link.h"
#include "platform/QtSerialPort.h"
#include "session/ui/HeaderPanelWidget.h"
#include "sim/SimulatedPort.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

namespace quorvel {

MainWindow::MainWindow(AppContext& context, Host* host, QWidget* parent)
    : QMainWindow(parent), ctx_(context), qtHost_(host ? nullptr : std::make_unique<QtHost>(this)),
      host_(host ? *host : *qtHost_),
      compiler_(ctx_.compiler, ctx_.session, ctx_.files, ctx_.scales, host_, ctx_.wait),
      commands_(ctx_.session, ctx_.files, ctx_.settings, host_, ctx_.consistency),
      headerPanel_(ctx_.session, host_, [this] { return refreshSessionTime(); }),
      startupLog_(host_, ctx_.folder) {
    setObjectName("frmRGBW");
    normalPalette_ = palette();
    buildMenus();
    buildCentralArea();
    connectSessionCommands();
    wireCompiler();
    wireEditor();
    wireGraphics();
    wireLink();
    wireTransfer();
    wireControl();
    wireFirmware();
    statusBar()->setObjectName("StatusBar1");
    linkTimer_.setObjectName("Timer1");
    connect(&linkTimer_, &QTimer::timeout, this, &MainWindow::onTimerTick);
    wireAudio();
    wireBiofeedback();
    wireDiagnostics();
    wireTimeline();
    wireDesktop();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus() {
    QMenu* menu = nullptr;
    for (const MenuItem& item : mainMenuItems()) {
        if (!item.menu.isEmpty()) menu = menuBar()->addMenu(item.menu);
        if (item.objectName == "-") {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(item.caption);
        a->setObjectName(item.objectName);
        if (!item.shortcut.isEmpty()) a->setShortcut(QKeySequence(item.shortcut));
        a->setCheckable(item.checkable);
        a->setProperty("level", static_cast<int>(item.level));
        a->setEnabled(false); // enabled as each command is connected
        actions_.insert(item.objectName, a);
    }
    applyMenuLevels();
}

void MainWindow::applyMenuLevels() {
    for (QAction* a : std::as_const(actions_)) {
        const auto level = static_cast<MenuLevel>(a->property("level").toInt());
        a->setVisible(level == MenuLevel::Normal ||
                      (level == MenuLevel::Enhanced && ctx_.enhancedOn) ||
                      (level == MenuLevel::Developer && ctx_.session.fineFrequency));
    }
}

void MainWindow::buildCentralArea() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 2);
    column->setSpacing(4);

    // The editor takes the room the window has; in a small window it scrolls rather than
    // making the window grow.
    editorScroll_ = new QScrollArea(central);
    editorScroll_->setObjectName("editorScroll");
    editorScroll_->setWidgetResizable(true);
    editorScroll_->setFrameShape(QFrame::NoFrame);
    auto* editorHost = new QWidget(editorScroll_);
    editorArea_ = new QVBoxLayout(editorHost);
    editorArea_->setContentsMargins(0, 0, 0, 0);
    editorScroll_->setWidget(editorHost);
    column->addWidget(editorScroll_, 4);

    // Under the editor: the timeline (added when it is wired) with the link and the run
    // buttons beside it, then the session's time and commands.
    timelineRow_ = new QHBoxLayout;
    auto* linkColumn = new QVBoxLayout;
    infoRow_ = new QHBoxLayout;
    linkColumn->addLayout(infoRow_);
    linkColumn->addStretch(1);
    timelineRow_->addLayout(linkColumn);
    column->addLayout(timelineRow_, 1);

    auto* infoRow = new QHBoxLayout;
    sessionTimeCaption_ = new QLabel("Session time:", central);
    sessionTimeCaption_->setObjectName("Label1_15");
    infoRow->addWidget(sessionTimeCaption_);
    sessionTimeLabel_ = new QLabel(central);
    sessionTimeLabel_->setObjectName("lblTotSesTime");
    sessionTimeLabel_->setMinimumWidth(90);
    sessionTimeLabel_->setText(ctx_.compiler.sessionTimeText);
    infoRow->addWidget(sessionTimeLabel_);
    loopIndicator_ = new QLabel("Looping", central);
    loopIndicator_->setObjectName("lblLoopInd");
    infoRow->addWidget(loopIndicator_);

    auto* newSessionButton = new QPushButton("New Session", central);
    newSessionButton->setObjectName("cmdNewSeshn");
    connect(newSessionButton, &QPushButton::clicked, this, [this] {
        commands_.newSession();
        refreshSessionViews();
    });
    infoRow->addWidget(newSessionButton);
    editHeaderButton_ = new QPushButton("Edit Session Header", central);
    editHeaderButton_->setObjectName("cmdEditHdr");
    infoRow->addWidget(editHeaderButton_);
    infoRow->addStretch(1);
    column->addLayout(infoRow);
    setCentralWidget(central);

    buildSideArea();
    headerPanelWidget_ = new HeaderPanelWidget(headerPanel_, ctx_.session, central);
    addSidePanel(headerPanelWidget_);
    connect(headerPanelWidget_, &HeaderPanelWidget::closed, this, &MainWindow::refreshSessionViews);
}

void MainWindow::bindAction(const QString& name, std::function<void(bool)> handler) {
    QAction* a = action(name);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this,
            [handler = std::move(handler)](bool checked) { handler(checked); });
}

void MainWindow::connectSessionCommands() {
    auto sessionCommand = [this](const QString& name, bool (SessionCommands::*command)()) {
        bindAction(name, [this, command](bool) {
            (commands_.*command)();
            refreshSessionViews();
        });
    };
    sessionCommand("mnuNewSession", &SessionCommands::newSession);
    sessionCommand("mnuOpen", &SessionCommands::openSession);
    sessionCommand("mnuSave", &SessionCommands::saveSession);
    sessionCommand("mnuSaveAS", &SessionCommands::saveSessionAs);
    bindAction("mnuClose", [this](bool) {
        // Close keeps the segments on screen as the scratch session; their history goes.
        if (commands_.closeSession() && sessionClosed) sessionClosed();
        refreshSessionViews();
    });
    bindAction("mnuExit", [this](bool) { close(); });
    bindAction("mnuConvS19", [this](bool) {
        hideEditingPanels();
        convertS19Interactively(host_, ctx_.settings, ctx_.folder);
    });
    bindAction("mnuStatusBar", [this](bool checked) { statusBar()->setVisible(checked); });
    auto editHeader = [this] {
        headerPanel_.editHeader();
        headerPanelWidget_->refresh();
    };
    bindAction("mnuEditHeader", [editHeader](bool) { editHeader(); });
    connect(editHeaderButton_, &QPushButton::clicked, this, editHeader);
}

void MainWindow::openFile(const QString& path) {
    // A changed session (one taken back at start-up) is offered for saving before it is replaced.
    if (commitPendingEdit) commitPendingEdit();
    if (!commands_.saveChangesPrompt()) return;
    ctx_.session.openWithoutDialog = true;
    ctx_.session.pendingOpenPath = QFileInfo(path).absoluteFilePath();
    ctx_.session.pendingOpenTitle = fileTitle(path);
    commands_.openSession();
    refreshSessionViews();
}

void MainWindow::hideEditingPanels() {
    if (hidePanels) hidePanels();
    if (loopingManager_) loopingManager_->hide();
}

void MainWindow::refreshSessionViews() {
    // "[*]" is where the window system marks unsaved changes.
    setWindowTitle(ctx_.session.caption + "[*]");
    headerPanelWidget_->refresh();
    refreshRecentMenu();
    scheduleSessionRefresh();
}

void MainWindow::onTimerTick() {
    link_->tick();
    refreshLinkViews();
    refreshControlViews();
    stepFlash();
}

void MainWindow::stepFlash() {
    // A consistency report flashes the window red, green and blue, half a second each.
    ConsistencyState& c = ctx_.consistency;
    if (c.flashStepsLeft <= 0) return;
    const float now = host_.timeOfDay();
    if (lastFlashTime_ >= 0 && now - lastFlashTime_ < 0.5f && now >= lastFlashTime_) return;
    lastFlashTime_ = now;
    static const QColor steps[] = {Qt::blue, Qt::green, Qt::red};
    QPalette p = normalPalette_;
    if (--c.flashStepsLeft > 0)
        p.setColor(QPalette::Window, steps[c.flashStepsLeft - 1]);
    else
        lastFlashTime_ = -1;
    setAutoFillBackground(true);
    setPalette(p);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::deleteWorkingFiles() {
    commands_.recovery().clear(); // a clean close leaves nothing to recover
    ctx_.files.closeAll();
    QDir dir(ctx_.folder.path());
    for (const QString& name : dir.entryList({"*.QVq"}, QDir::Files))
        dir.remove(name);
    dir.remove(WorkFileName::Compiled);
    dir.remove("temp.raw");
}

} // namespace quorvel
