#pragma once
// The main window talking to a unit in real time: COM1 is pointed at a device (a quorvel-sim
// pseudo-terminal or the built-in simulated unit), and the link's clock is the real one.

#include "../link/RealClockHost.h"
#include "MainWindowFixture.h"
#include "link/Link.h"
#include "link/ui/LinkPart.h"

#include <QAction>
#include <QElapsedTimer>
#include <functional>

namespace quorvel::test {

class UnitWindowFixture : public MainWindowFixtureWith<RealClockHost> {
  protected:
    // Starts the window with COM1 pointed at `device`, at a size where every panel fits.
    void startOn(const QString& device, QSize size = {1500, 900}) {
        dir.write("Ports.map", ("1=" + device + "\n").toUtf8());
        window = std::make_unique<MainWindow>(ctx, &host);
        window->start();
        window->resize(size);
        window->show();
        ctx.settings.portNumber = 1;
    }
    Link& link() { return window->linkPart().link(); }
    // Runs the event loop until `done` holds; false when `limitMs` passed first.
    bool runUntil(const std::function<bool()>& done, int limitMs = 20000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limitMs) return false;
            QTest::qWait(5);
        }
        return true;
    }
    // "Open COM Port", then waits for the unit's version and settings.
    bool openPort() {
        window->action("mnuAccessCommPort")->trigger();
        return runUntil([this] {
            return link().unitVersion() != 0 && link().idle() && link().settingsReadTicket() == 0;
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
