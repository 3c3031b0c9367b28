#pragma once
// The main window on a fresh application folder with a scripted host, started and shown as the
// editor starts it.

#include "app/MainWindow.h"
#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace quorvel::test {

// HostType: a ScriptedHost, or one that does more when the window talks to it.
template <class HostType = ScriptedHost> class MainWindowFixtureWith : public ::testing::Test {
  protected:
    TempAppFolder dir;
    AppContext ctx{dir.folder()};
    HostType host;
    std::unique_ptr<MainWindow> window;

    void start() {
        window = std::make_unique<MainWindow>(ctx, &host);
        window->start();
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) ADD_FAILURE() << "the window is not active";
    }
    template <typename T = QWidget> T* find(const QString& name) {
        return window->findChild<T*>(name);
    }
};

using MainWindowFixture = MainWindowFixtureWith<>;

} // namespace quorvel::test
