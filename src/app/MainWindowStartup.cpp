// The main window's start-up and shut-down sequences.

#include "app/EventWatch.h"
#include "app/MainWindow.h"
#include "diagnostics/ui/DiagnosticsPart.h"
#include "editor/ui/EditorPart.h"
#include "firmware/ui/FirmwarePart.h"
#include "link/ui/LinkPart.h"
#include "platform/SystemInfo.h"
#include "session/LocaleTest.h"
#include "session/ui/SessionPart.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace quorvel {

namespace {

constexpr float TwipsPerPixel = 15.0f;

const QString QuitWhileBusyText = QStringLiteral("A command is still running in the Quorvel unit.\n"
                                                 "Quit anyway? The command stops where it is.");

// The developer level as the settings file's four marker lines carry it.
void restoreDeveloperLevel(AppContext& ctx) {
    const auto& m = ctx.settings.developerMarkers;
    ctx.enhanceLocked = m[0] == "True";
    ctx.enhancedOn = m[2] == "Yeas";
    ctx.session.fineFrequency = m[3] == "Nix Nobly";
}

std::array<QString, 4> developerMarkersOf(const AppContext& ctx) {
    if (!ctx.enhanceLocked) return {"False", "False", "False", "False"};
    return {"True", "Y ess", ctx.enhancedOn ? "Yeas" : "False",
            ctx.session.fineFrequency ? "Nix Nobly" : "False"};
}

} // namespace

void MainWindow::start() {
    // 1-2: the start-up log, the locale and the system tests.
    startupLog_.start();
    const LocaleTestResult locale = runLocaleTest();
    ctx_.session.format = locale.format;
    startupLog_.write(locale.logLine);
    const OsTestResult os = runOsTest();
    for (const QString& line : os.logLines)
        startupLog_.write(line);
    bool manualPortMode = os.manualPortMode;

    // 3-4: menus at the normal level, then the settings file.
    WindowFit fit;
    fit.windowWidth = width() * TwipsPerPixel;
    fit.windowHeight = height() * TwipsPerPixel;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        fit.screenWidth = screen->availableGeometry().width() * TwipsPerPixel;
        fit.screenHeight = screen->availableGeometry().height() * TwipsPerPixel;
    }
    const SettingsLoad loaded = loadSettings(ctx_.folder, fit);
    ctx_.settings = loaded.settings;
    if (!loaded.problem.isEmpty()) startupLog_.write(loaded.problem);
    restoreWindowPlacement();
    statusBar()->setVisible(ctx_.settings.statusBarVisible);
    statusBarItem_->setChecked(ctx_.settings.statusBarVisible);
    restoreDeveloperLevel(ctx_);
    showLevels();
    ctx_.scales = ScaleFactors::fromUpdateRate(ctx_.settings.updateRate);
    ctx_.session.minFrequency = ctx_.session.fineFrequency ? FineMinFreq : CoarseMinFreq;

    // 8: the port mode; without manual port mode the bridge driver is looked for.
    if (ctx_.settings.autoPortDetect) manualPortMode = false;
    diagnostics_->setManualPortMode(manualPortMode);
    if (!manualPortMode)
        runUsbDriverCheck(host_, [this](const QString& line) { startupLog_.write(line); });

    // 9-10: the scratch session, or the one the last editor left unsaved.
    session_->startSession(ctx_.lastEditorDidNotClose);

    // 11: the COM port test, and the link's tick from then on.
    link_->start(startupLog_);

    // The editor chosen in the last run comes back once the window shows.
    installEventFilter(new EventWatch(this, [this, shown = false](QObject*, QEvent* event) mutable {
        if (event->type() != QEvent::Show || shown) return false;
        shown = true;
        if (ctx_.settings.useGraphicsEditor) editor_->showGraphicsEditor(true);
        return false;
    }));
}

void MainWindow::askToQuitWhileBusy() {
    if (quitQuestionOpen_) return;
    quitQuestionOpen_ = true;
    host_.ask(QuitWhileBusyText, Buttons::YesNoDefaultNo, Icon::Warning, {}, [this](Answer a) {
        quitQuestionOpen_ = false;
        if (a != Answer::Yes) return;
        // The command ends now, its port closed under it; nothing more is awaited from the unit.
        link_->abandonCommand();
        quitAnyway_ = true;
        QTimer::singleShot(0, this, &QWidget::close);
    });
}

bool MainWindow::confirmClose() {
    // While the window closes a value still being typed is dropped; Cancel keeps the program
    // running, and the editor commits what is typed again.
    editor_->setClosingDown(true);
    if (!session_->commands().saveChangesPrompt()) {
        editor_->setClosingDown(false);
        return false;
    }
    link_->shutDown();

    saveWindowPlacement();
    ctx_.settings.statusBarVisible = statusBar()->isVisible();
    ctx_.settings.developerMarkers = developerMarkersOf(ctx_);
    QString error;
    if (!saveSettings(ctx_.folder, ctx_.settings, &error))
        host_.message("The settings could not be saved.\n" + error, Buttons::Ok, Icon::Warning);

    startupLog_.close();
    deleteWorkingFiles();
    return true;
}

} // namespace quorvel
