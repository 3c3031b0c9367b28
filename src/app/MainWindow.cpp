/*
 * Builds the main window out of its parts and wires them together. makeParts creates each part on
 * the central widget and hands it references into the shared AppContext; the Link and UnitJobSlot
 * come from the link part and are shared by the control, transfer, firmware, audio and diagnostics
 * parts. The layout methods then place the parts' widgets, so they must run after makeParts.
 * connectParts runs after buildMenus and looks up menu actions by name. A 100 ms timer drives the
 * flashing that a consistency report starts, and closeEvent keeps the window open while a unit job
 * is busy unless the user chose to quit anyway.
 */
#include "app/MainWindow.h"

#include "app/WindowPreferences.h"
#include "audio/ui/AudioPart.h"
#include "biofeedback/ui/BiofeedbackPart.h"
#include "compiler/ui/CompilerPart.h"
#include "compiler/ui/LoopingManagerPanel.h"
#include "compiler/ui/SessionTimelineView.h"
#include "control/ui/ControlPart.h"
#include "diagnostics/ui/DiagnosticsPart.h"
#include "diagnostics/ui/KeywordBox.h"
#include "editor/ui/EditorPart.h"
#include "editor/ui/GraphicsEditorView.h"
#include "editor/ui/TextEditorGrid.h"
#include "firmware/ui/FirmwarePart.h"
#include "help/ui/HelpPart.h"
#include "link/ui/LinkPart.h"
#include "preview/ui/PreviewPart.h"
#include "session/ui/SessionPart.h"
#include "transfer/ui/TransferPart.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

namespace quorvel {

// With a null host the window makes and owns a QtHost and host_ refers to it; otherwise host_ is
// the caller's host and qtHost_ stays empty.
MainWindow::MainWindow(AppContext& context, Host* host, QWidget* parent)
    : QMainWindow(parent), ctx_(context), qtHost_(host ? nullptr : std::make_unique<QtHost>(this)),
      host_(host ? *host : *qtHost_), startupLog_(host_, ctx_.folder) {
    setObjectName("frmRGBW");
    // Saved before any flash changes the palette, so that stepFlash can always go back to it.
    normalPalette_ = palette();
    statusBar()->setObjectName("StatusBar1");
    setCentralWidget(new QWidget(this));
    makeParts();
    buildCentralArea();
    buildSideArea();
    // Each part's side panels join the side area, which must already exist, in the order that
    // parts() lists the parts.
    for (WindowPart* part : parts())
        for (QWidget* panel : part->sidePanels())
            addSidePanel(panel);
    buildMenus();
    connectParts();
    buildDesktop();
    // A consistency report flashes the window, one colour every half second.
    flashTimer_.setInterval(100);
    connect(&flashTimer_, &QTimer::timeout, this, &MainWindow::stepFlash);
    flashTimer_.start();
}

MainWindow::~MainWindow() = default;

// The same list drives side panels and the signal wiring, so a part left out here gets neither.
QList<WindowPart*> MainWindow::parts() const {
    return {session_,  compiler_, editor_,      link_,        control_, transfer_,
            firmware_, audio_,    biofeedback_, diagnostics_, help_, preview_};
}

SessionCommands& MainWindow::sessionCommands() {
    return session_->commands();
}

SessionCompiler& MainWindow::compiler() {
    return compiler_->compiler();
}

SimulatedUnit& MainWindow::simulatedUnit() {
    return link_->simulatedUnit();
}

void MainWindow::makeParts() {
    QWidget* w = centralWidget();
    // Made first: control_ takes compiler_->compiler() at construction, and the session part's
    // time refresher calls compiler_.
    compiler_ = new CompilerPart({ctx_.compiler, ctx_.session, ctx_.files, ctx_.scales, host_}, w);
    session_ = new SessionPart(
        {ctx_.session, ctx_.files, ctx_.settings, host_, ctx_.consistency},
        [this] { return compiler_->refreshSessionTime(); }, w);
    editor_ = new EditorPart(
        {ctx_.editor, ctx_.session, ctx_.files, ctx_.settings, host_, ctx_.consistency}, w);
    link_ = new LinkPart(
        {host_, ctx_.folder, ctx_.settings, ctx_.session, ctx_.scales, ctx_.portMap}, w);
    // Every part that talks to the unit shares this one link and one job slot, which is how
    // closeEvent can tell from the slot whether any of them is busy.
    Link& link = link_->link();
    UnitJobSlot& slot = link_->slot();
    control_ = new ControlPart(ctx_.control,
                               {link, host_, ctx_.session, ctx_.files, compiler_->compiler(),
                                ctx_.editor, ctx_.consistency, ctx_.scales, slot},
                               w);
    transfer_ = new TransferPart(
        ctx_.transfer, {host_, link, ctx_.folder}, ctx_.settings, session_->commands(),
        ctx_.compiler.uploadBuffer,
        [this] { return uploadSettings(ctx_.session.whiteEnabled, ctx_.scales); }, slot, w);
    firmware_ =
        new FirmwarePart({host_, link, slot, ctx_.settings, ctx_.folder, ctx_.session.format}, w);
    audio_ = new AudioPart(
        link, host_, slot, [this] { return statusBar()->isVisible(); }, ctx_.folder.path(), w);
    // Needs audio_ to exist already, since it shares the audio part's context.
    biofeedback_ = new BiofeedbackPart(
        audio_->context(), ctx_.settings, ctx_.editor, [this] { return ctx_.enhancedOn; }, w);
    diagnostics_ = new DiagnosticsPart({host_, link, slot, ctx_.folder, ctx_.session, ctx_.settings,
                                        ctx_.enhancedOn, ctx_.enhanceLocked},
                                       w);
    // Parented to the window itself, not the central widget like the other parts.
    help_ = new HelpPart(this);
    preview_ = new PreviewPart({ctx_.session, ctx_.files, ctx_.settings, host_}, w);
    // Lines from the consistency checks go into the link's log.
    ctx_.consistency.logLine = link.logLineSink();
}

void MainWindow::buildCentralArea() {
    auto* column = new QVBoxLayout(centralWidget());
    column->setContentsMargins(4, 4, 4, 2);
    column->setSpacing(4);

    // The editor takes the room the window has; in a small window it scrolls rather than
    // making the window grow.
    editorScroll_ = new QScrollArea(centralWidget());
    editorScroll_->setObjectName("editorScroll");
    editorScroll_->setWidgetResizable(true);
    editorScroll_->setFrameShape(QFrame::NoFrame);
    auto* editorHost = new QWidget(editorScroll_);
    editorArea_ = new QVBoxLayout(editorHost);
    editorArea_->setContentsMargins(0, 0, 0, 0);
    editorArea_->addWidget(editor_->grid());
    editorArea_->addWidget(editor_->graphicsView());
    editorScroll_->setWidget(editorHost);
    // The stretch of 4 against the timeline row's 1 gives the editor most of the spare height.
    column->addWidget(editorScroll_, 4);

    // Under the editor: the timeline with the link and the run buttons beside it, then the
    // session's time and commands.
    timelineRow_ = new QHBoxLayout;
    timelineRow_->addWidget(compiler_->timeline(), 1);
    auto* linkColumn = new QVBoxLayout;
    statusRow_ = new QHBoxLayout;
    for (QWidget* w : link_->statusWidgets())
        statusRow_->addWidget(w);
    for (QWidget* w : control_->buttons())
        statusRow_->addWidget(w);
    statusRow_->addWidget(diagnostics_->keywordBox());
    linkColumn->addLayout(statusRow_);
    linkColumn->addStretch(1);
    timelineRow_->addLayout(linkColumn);
    column->addLayout(timelineRow_, 1);

    auto* sessionRow = new QHBoxLayout;
    for (QWidget* w : compiler_->sessionTimeWidgets())
        sessionRow->addWidget(w);
    for (QPushButton* b : session_->buttons())
        sessionRow->addWidget(b);
    sessionRow->addStretch(1);
    column->addLayout(sessionRow);
}

void MainWindow::connectParts() {
    for (WindowPart* part : parts()) {
        // Any part that is about to act first has the editor commit its pending edit and hide its
        // panels.
        connect(part, &WindowPart::aboutToAct, editor_, &EditorPart::commitAndHidePanels);
        connect(part, &WindowPart::shownActionsChanged, this, &MainWindow::applyMenuLevels);
    }

    connect(session_, &SessionPart::compileRequested, compiler_, &CompilerPart::compileSession);
    connect(session_, &SessionPart::sessionTimeStale, compiler_, &CompilerPart::refreshSessionTime);
    connect(session_, &SessionPart::showSegment, editor_, &EditorPart::showSegment);
    connect(session_, &SessionPart::sessionReplaced, editor_, &EditorPart::sessionReplaced);
    connect(session_, &SessionPart::sessionClosed, editor_, &EditorPart::clearHistory);
    connect(session_, &SessionPart::changed, this, &MainWindow::refreshSessionViews);
    connect(session_, &SessionPart::makeRawFileRequested, diagnostics_,
            &DiagnosticsPart::makeRawFile);

    connect(editor_, &EditorPart::compileSegmentRequested, compiler_,
            &CompilerPart::compileSegment);
    connect(editor_, &EditorPart::compileRequested, compiler_, &CompilerPart::compileSession);
    connect(editor_, &EditorPart::sessionTimeStale, compiler_, &CompilerPart::refreshSessionTime);
    connect(editor_, &EditorPart::loopingManagerHideRequested, compiler_,
            &CompilerPart::hideLoopingManager);
    connect(editor_, &EditorPart::loopingManagerShowRequested, compiler_,
            &CompilerPart::showLoopingManager);
    connect(editor_, &EditorPart::otherPanelsHideRequested, link_, &LinkPart::closeOwnPanels);
    connect(editor_, &EditorPart::viewChanged, compiler_, &CompilerPart::scheduleTimelineRefresh);
    connect(editor_, &EditorPart::editorSwitched, this, &MainWindow::fitEditor);
    // A looping manager change goes through the editor's history as a single step named "Loop
    // table"; the update's own result is passed back.
    compiler_->loopingManager().asOneChange = [this](const std::function<bool()>& update) {
        return editor_->editor().recordChanges("Loop table", update);
    };

    connect(compiler_, &CompilerPart::segmentClicked, editor_, &EditorPart::goToSegment);
    // After each timeline refresh the window is marked modified exactly when updateChangedState
    // returns false.
    connect(compiler_, &CompilerPart::timelineRefreshed, this,
            [this] { setWindowModified(!session_->commands().updateChangedState()); });

    connect(link_, &LinkPart::wrongMode, control_, &ControlPart::closeModePanel);
    connect(&link_->link(), &Link::unitPortMissing, diagnostics_,
            &DiagnosticsPart::showUsbFindings);
    connect(link_, &LinkPart::wrongMode, firmware_, &FirmwarePart::wrongMode);

    DeviceControl& control = control_->control();
    connect(&control, &DeviceControl::headerReceived, session_, &SessionPart::showUnitHeader);
    connect(&control, &DeviceControl::errorReport, firmware_,
            [this](const QString& text) { firmware_->showReadout(text); });
    connect(&control, &DeviceControl::sessionTimeRefreshed, compiler_,
            &CompilerPart::refreshSessionTime);
    connect(&control, &DeviceControl::modePanelCancelled, transfer_,
            &TransferPart::closeStorePanel);
    connect(&control, &DeviceControl::boxCorrected, editor_, &EditorPart::refresh);

    connect(transfer_, &TransferPart::jobStarted, link_, &LinkPart::showProgressOf);
    connect(firmware_, &FirmwarePart::jobStarted, link_, &LinkPart::showProgressOf);

    connect(audio_, &AudioPart::dac32PanelShown, editor_,
            [this](bool shown) { editor_->showSegmentRowAndSound(!shown); });

    connect(diagnostics_, &DiagnosticsPart::levelChanged, this, &MainWindow::showLevels);
    connect(diagnostics_, &DiagnosticsPart::whiteChannelChanged, editor_,
            &EditorPart::refreshWhiteChannel);
    // A readout asked for from diagnostics runs the same action as the download menu item.
    connect(diagnostics_, &DiagnosticsPart::readoutRequested, this,
            [this] { action("mnuDownload")->trigger(); });
    connect(diagnostics_, &DiagnosticsPart::codeDumpRequested, firmware_,
            &FirmwarePart::startCodeDump);

    connect(compiler_, &CompilerPart::timelineRefreshed, preview_, &PreviewPart::sessionChanged);
    connect(compiler_->timeline(), &SessionTimelineView::seekRequested, preview_,
            &PreviewPart::seek);
    connect(preview_, &PreviewPart::cursorMoved, compiler_->timeline(),
            &SessionTimelineView::setPlayCursor);
    connect(action("mnuCancelCmnd"), &QAction::triggered, preview_, &PreviewPart::cancelExport);
}

void MainWindow::openFile(const QString& path) {
    session_->openFile(path);
}

void MainWindow::refreshSessionViews() {
    // "[*]" is where the window system marks unsaved changes.
    setWindowTitle(ctx_.session.caption + "[*]");
    refreshRecentMenu();
    control_->refresh();
    compiler_->scheduleTimelineRefresh();
}

// Each call spends at most one step of flashStepsLeft. Example with 4 steps left: the first call
// leaves 3 and paints red (steps[2]), the next green, then blue, and the call that reaches 0 puts
// the normal palette back.
void MainWindow::stepFlash() {
    // A consistency report flashes the window red, green and blue, half a second each.
    ConsistencyState& c = ctx_.consistency;
    // Returning early leaves the current palette in place.
    if (c.flashStepsLeft <= 0) return;
    const float now = host_.timeOfDay();
    // A negative lastFlashTime_ lets the first step through at once; the now >= check keeps a
    // clock that has gone backwards from holding the flash forever.
    if (lastFlashTime_ >= 0 && now - lastFlashTime_ < 0.5f && now >= lastFlashTime_) return;
    lastFlashTime_ = now;
    static const QColor steps[] = {Qt::blue, Qt::green, Qt::red};
    QPalette p = normalPalette_;
    if (--c.flashStepsLeft > 0)
        p.setColor(QPalette::Window, steps[c.flashStepsLeft - 1]);
    else
        lastFlashTime_ = -1;
    // Without auto-fill the window would not paint its Window colour, and no flash would show.
    setAutoFillBackground(true);
    setPalette(p);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // While the job slot is busy the close is refused and the user is asked instead; quitAnyway_
    // being set lets the close go on.
    if (link_->slot().busy() && !quitAnyway_) {
        event->ignore();
        askToQuitWhileBusy();
        return;
    }
    const bool closing = confirmClose();
    // Cleared whatever confirmClose answered, so a later close checks the busy slot again.
    quitAnyway_ = false;
    if (!closing) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::deleteWorkingFiles() {
    // Clearing recovery first keeps the next start from offering to recover work from files about
    // to be deleted.
    session_->commands().recovery().clear(); // a clean close leaves nothing to recover
    // The work files are closed before their files are removed from the folder.
    ctx_.files.closeAll();
    QDir dir(ctx_.folder.path());
    // Every *.QVq file in the application folder goes, not only the ones this session opened; a
    // failed remove is ignored.
    for (const QString& name : dir.entryList({"*.QVq"}, QDir::Files))
        dir.remove(name);
    dir.remove(WorkFileName::Compiled);
    dir.remove("temp.raw");
}

} // namespace quorvel
