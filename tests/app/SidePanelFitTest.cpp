// Every side panel fits the side area at the window's first-start size and at a smaller one:
// nothing is cut off at the right and the area never scrolls sideways.

#include "MainWindowFixture.h"

#include <QDockWidget>
#include <QScrollArea>
#include <QScrollBar>

using namespace quorvel;

namespace {

class SidePanelFitTest : public test::MainWindowFixture {};

TEST_F(SidePanelFitTest, EveryPanelFitsTheSideAreaWithoutScrollingSideways) {
    // A long device name in the ports panel wraps rather than widening it.
    dir.write("Ports.map", "3=/dev/serial/by-id/usb-Quorvel_Light_and_Sound_Unit_USB_Serial_Bridge_"
                           "0001A2B3C4D5E6F7-if00-port0\n");
    start();
    window->action("mnuSetCommPort")->trigger(); // the ports panel shows the pointed path
    auto* dock = window->findChild<QDockWidget*>("sideArea");
    auto* scroll = window->findChild<QScrollArea*>("sideScroll");
    ASSERT_TRUE(dock && scroll);
    const QList<QWidget*> panels =
        scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(panels.size(), 10);
    const QString shots = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    for (const QSize& size : {QSize(1180, 820), QSize(1000, 700)}) {
        window->resize(size);
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        for (QWidget* panel : panels) {
            for (QWidget* other : panels)
                other->hide();
            panel->show();
            QCoreApplication::processEvents();
            const std::string name = panel->objectName().toStdString();
            const QWidget* viewport = scroll->viewport();
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << name << " at " << at;
            EXPECT_GE(panel->width(), panel->minimumSizeHint().width()) << name << " at " << at;
            for (QWidget* w : panel->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(panel)) continue;
                const int right = w->mapTo(viewport, QPoint(w->width() - 1, 0)).x();
                EXPECT_LT(right, viewport->width())
                    << name << " / " << w->objectName().toStdString() << " ("
                    << w->metaObject()->className() << ") at " << at;
            }
            const int title = dock->fontMetrics().horizontalAdvance(dock->windowTitle());
            EXPECT_GT(dock->width(), title + 40) << "the side area's title at " << at;
            if (!shots.isEmpty())
                window->grab().save(QString("%1/panel-%2-%3.png")
                                        .arg(shots, panel->objectName())
                                        .arg(size.width()));
        }
    }
}

} // namespace
