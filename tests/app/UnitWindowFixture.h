#pragma once
// The main window talking to a unit in real time: COM1 is pointed at a device (a quorvel-sim
// pseudo-terminal or the built-in simulated unit), and the link's clock is the real one.

#include "MainWindowFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <functional>

namespace quorvel::test {

class UnitWindowFixture : public MainWindowFixture {
  protected:
    QElapsedTimer clock;

    // Starts the window with COM1 pointed at `device`, at a size where every panel fits.
    void startOn(const QString& device, QSize size = {1500, 900}) {
        dir.write("Ports.map", ("1=" + device + "\n").toUtf8());
        clock.start();
        // The link measures time with the host's clock, the simulated unit with the real one.
        host.onYield = [this] {
            host.clock = clock.elapsed() / 1000.0f;
            QCoreApplication::processEvents();
        };
        host.clock = 0;
        window = std::make_unique<MainWindow>(ctx, &host);
        window->start();
        window->resize(size);
        window->show();
        ctx.settings.portNumber = 1;
    }
    // Runs the event loop until `done` holds; false when `limitMs` passed first.
    bool runUntil(const std::function<bool()>& done, int limitMs = 20000) {
        const qint64 until = clock.elapsed() + limitMs;
        while (!done()) {
            if (clock.elapsed() > until) return false;
            host.clock = clock.elapsed() / 1000.0f;
            QTest::qWait(5);
        }
        return true;
    }
    // "Open COM Port", then waits for the unit's version and settings.
    bool openPort() {
        window->action("mnuAccessCommPort")->trigger();
        return runUntil([this] {
            return ctx.link.unitVersion != 0 && !ctx.link.settingsRequested &&
                   ctx.link.queue.empty() && ctx.link.replyState == 2;
        });
    }
    bool shown(const QString& name) {
        auto* w = find<QWidget>(name);
        return w && w->isVisibleTo(window.get());
    }
    // Saves a picture of the widget when QUORVEL_SCREENSHOT_DIR names a folder, for looking at.
    void picture(QWidget* w, const QString& name) {
        if (!qEnvironmentVariableIsSet("QUORVEL_SCREENSHOT_DIR")) return;
        QTest::qWait(100);
        w->grab().save(qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR") + "/" + name + ".png");
    }
};

} // namespace quorvel::test
