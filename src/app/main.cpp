// The Quorvel editor and loader.

#include "app/AppContext.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdio>

using namespace quorvel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvel");
    QApplication::setApplicationVersion(QUORVEL_VERSION);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName("org.quorvel.Editor");

    QCommandLineParser parser;
    parser.setApplicationDescription("The editor and loader of the Quorvel light-and-sound unit.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("SESSION.QVw", "a session file to open");
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        std::fputs("quorvel: only one session file can be opened at a time\n", stderr);
        return 2;
    }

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
    context.lastEditorDidNotClose = lock.tookOverStaleLock();
    MainWindow window(context);
    window.start();
    window.show();
    if (!parser.positionalArguments().isEmpty()) window.openFile(parser.positionalArguments()[0]);
    return app.exec();
}
