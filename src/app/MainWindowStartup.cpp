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
void RestoreDeveloperLevel(AppContext& ctx) {
    const auto& m = ctx.settings.DeveloperMarkers;
    ctx.EnhanceLocked = m[0] == "True";
    ctx.EnhancedOn = m[2] == "Yeas";
    ctx.session.FineFreq = m[3] == "Nix Nobly";
}

std::array<QString, 4> DeveloperMarkersOf(const AppContext& ctx) {
    if (!ctx.EnhanceLocked) return {"False", "False", "False", "False"};
    return {"True", "Y ess", ctx.EnhancedOn ? "Yeas" : "False",
            ctx.session.FineFreq ? "Nix Nobly" : "False"};
}

} // namespace

void MainWindow::Form_Load() {
    // 1-2: the start-up log, the locale and the system tests.
    startupLog_.start();
    const LocaleTestResult locale = RunLocaleTest();
    ctx_.session.format = locale.format;
    startupLog_.WriteStartupLog(locale.logLine);
    const OsTestResult os = RunOsTest();
    for (const QString& line : os.logLines) startupLog_.WriteStartupLog(line);
    bool manualPortMode = os.ManualPortMode;

    // 3-4: menus at the normal level, then the settings file.
    WindowFit fit;
    fit.windowWidth = width() * TwipsPerPixel;
    fit.windowHeight = height() * TwipsPerPixel;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        fit.screenWidth = screen->availableGeometry().width() * TwipsPerPixel;
        fit.screenHeight = screen->availableGeometry().height() * TwipsPerPixel;
    }
    const SettingsLoad loaded = LoadSettings(ctx_.folder, fit);
    ctx_.settings = loaded.settings;
    if (!loaded.problem.isEmpty()) startupLog_.WriteStartupLog(loaded.problem);
    move(static_cast<int>(ctx_.settings.WindowLeft / TwipsPerPixel),
         static_cast<int>(ctx_.settings.WindowTop / TwipsPerPixel));
    statusBar()->setVisible(ctx_.settings.StatusBarVisible);
    action("mnuStatusBar")->setChecked(ctx_.settings.StatusBarVisible);
    action("mnuTryAutoPortOpen")->setChecked(ctx_.settings.AutoPortDetect);
    RestoreDeveloperLevel(ctx_);
    applyMenuLevels();
    ctx_.scales = ScaleFactors::fromUpdateRate(ctx_.settings.UpdateRate);
    ctx_.session.MinFreq = ctx_.session.FineFreq ? FineMinFreq : CoarseMinFreq;

    // 5-7: the editor-type caption, the timer.
    action("mnuDispType")->setText(ctx_.settings.UseGraphicsEditor ? "Use Text Editor"
                                                                   : "Use Graphics Editor");
    Timer1.start(10);
    host_.yield();
    ctx_.link.LastBridgeScan = host_.timeOfDay() - 1.0f;

    // 8: the port mode; without manual port mode the bridge driver is looked for.
    if (ctx_.settings.AutoPortDetect) manualPortMode = false;
    QAction* install = action("mnuInstallUSB");
    if (manualPortMode) {
        action("mnuSetCommPort")->setVisible(true);
        install->setVisible(false);
        install->setEnabled(false);
    } else {
        RunUsbDriverCheck(host_, [this](const QString& line) { startupLog_.WriteStartupLog(line); });
    }

    // 9-10: the scratch session.
    commands_.NewSessionRecord();
    refreshSessionViews();

    // 11: the COM port test.
    if (startupPortTest) startupPortTest();
}

bool MainWindow::Form_QueryUnload() {
    ctx_.ClosingDown = true;
    if (closingDown) closingDown();
    if (!commands_.SaveChangesPrompt()) {
        ctx_.ClosingDown = false;
        return false;
    }
    ctx_.wait.StopRequested = true;
    if (shutdownLink) shutdownLink();

    ctx_.settings.WindowTop = y() * TwipsPerPixel;
    ctx_.settings.WindowLeft = x() * TwipsPerPixel;
    ctx_.settings.StatusBarVisible = statusBar()->isVisible();
    ctx_.settings.AutoPortDetect = action("mnuTryAutoPortOpen")->isChecked();
    ctx_.settings.DeveloperMarkers = DeveloperMarkersOf(ctx_);
    QString error;
    if (!SaveSettings(ctx_.folder, ctx_.settings, &error))
        host_.message("The settings could not be saved.\n" + error, Buttons::Ok, Icon::Warning);

    startupLog_.close();
    deleteWorkingFiles();
    host_.yield();
    return true;
}

} // namespace quorvel
