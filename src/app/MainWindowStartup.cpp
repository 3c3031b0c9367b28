// The main window's start-up and shut-down sequences.

#include "app/MainWindow.h"
#include "platform/SystemInfo.h"
#include "session/LocaleTest.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>

namespace quorvel {

namespace {

constexpr float TwipsPerPixel = 15.0f;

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
    action("mnuStatusBar")->setChecked(ctx_.settings.statusBarVisible);
    action("mnuTryAutoPortOpen")->setChecked(ctx_.settings.autoPortDetect);
    restoreDeveloperLevel(ctx_);
    applyMenuLevels();
    ctx_.scales = ScaleFactors::fromUpdateRate(ctx_.settings.updateRate);
    ctx_.session.minFrequency = ctx_.session.fineFrequency ? FineMinFreq : CoarseMinFreq;

    // 5-7: the editor-type caption, the timer.
    action("mnuDispType")
        ->setText(ctx_.settings.useGraphicsEditor ? "Use Text Editor" : "Use Graphics Editor");
    linkTimer_.start(10);
    host_.yield();
    ctx_.link.lastBridgeScan = host_.timeOfDay() - 1.0f;

    // 8: the port mode; without manual port mode the bridge driver is looked for.
    if (ctx_.settings.autoPortDetect) manualPortMode = false;
    QAction* install = action("mnuInstallUSB");
    if (manualPortMode) {
        action("mnuSetCommPort")->setVisible(true);
        install->setVisible(false);
        install->setEnabled(false);
    } else {
        runUsbDriverCheck(host_, [this](const QString& line) { startupLog_.write(line); });
    }

    // 9-10: the scratch session, or the one the last editor left unsaved.
    startSession();
    refreshSessionViews();

    // 11: the COM port test.
    if (startupPortTest) startupPortTest();
}

bool MainWindow::confirmClose() {
    // While the window closes a value still being typed is dropped; Cancel keeps the program
    // running, and the editor commits what is typed again.
    if (setClosingDown) setClosingDown(true);
    if (!commands_.saveChangesPrompt()) {
        if (setClosingDown) setClosingDown(false);
        return false;
    }
    ctx_.wait.stopRequested = true;
    if (shutdownLink) shutdownLink();

    saveWindowPlacement();
    ctx_.settings.statusBarVisible = statusBar()->isVisible();
    ctx_.settings.autoPortDetect = action("mnuTryAutoPortOpen")->isChecked();
    ctx_.settings.developerMarkers = developerMarkersOf(ctx_);
    QString error;
    if (!saveSettings(ctx_.folder, ctx_.settings, &error))
        host_.message("The settings could not be saved.\n" + error, Buttons::Ok, Icon::Warning);

    startupLog_.close();
    deleteWorkingFiles();
    host_.yield();
    return true;
}

} // namespace quorvel
