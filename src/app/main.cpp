// The Quorvel editor and loader.

#include "app/AppContext.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QMessageBox>

using namespace quorvel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvel");

    AppFolder folder = AppFolder::fromEnvironment();
    // A second editor on the same folder would overwrite the first one's working copies.
    InstanceLock lock(folder);
    if (!lock.acquire()) {
        QMessageBox::warning(nullptr, "Quorvel",
                             "Another Quorvel editor is already working in\n" + folder.path() +
                                 "\nThis one closes without touching its files.");
        return 1;
    }

    AppContext context(folder);
    MainWindow window(context);
    window.start();
    window.show();
    return app.exec();
}
