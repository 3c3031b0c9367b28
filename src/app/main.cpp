// The Quorvel editor and loader.

#include "app/AppContext.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdio>

using namespace quorvel;

namespace {

void describeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription("The editor and loader of the Quorvel light-and-sound unit.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("SESSION.QVw", "a session file to open", "[SESSION.QVw]");
}

// --help and --version answer before the window system starts, so they work on a machine
// without a display (a server, a build that makes the manual page from them). Anything else on
// the command line is read, and its mistakes reported, once the window system is up.
void answerHelpOrVersion(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet("help")) parser.showHelp(); // both end the program
    if (parser.isSet("version")) parser.showVersion();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("Quorvel");
    QCoreApplication::setApplicationVersion(QUORVEL_VERSION);
    answerHelpOrVersion(argc, argv);

    QApplication app(argc, argv);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName("org.quorvel.Editor");

    QCommandLineParser parser;
    describeCommandLine(parser);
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
