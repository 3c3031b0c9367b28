// quorvel-sim: a simulated unit on a pseudo-terminal, for trying the editor and the command-line
// tool without hardware.

#include "sim/PtyUnitServer.h"
#include "sim/SimOptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace quorvel;

namespace {

// The signal handler writes to end 1 and the event loop reads from end 0, so signals are handled
// outside the handler.
int signalPipe[2] = {-1, -1};

void forwardSignal(int number) {
    // The handler only writes one byte, which is safe in a signal handler. The signal number must
    // fit in a char.
    const char byte = char(number);
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
}

// The stream is flushed after every line, so messages appear at once even when output is piped.
void printLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// Saves the memory image when it changed since the last save.
class ImageKeeper {
  public:
    // The image is recorded at construction, so the first save happens only after a later change.
    ImageKeeper(const SimulatedUnit& unit, QString path) : unit_(unit), path_(std::move(path)) {
        saved_ = unit.flash().image();
    }
    void saveIfChanged() {
        // An empty path means no image file was given, so nothing is ever saved.
        if (path_.isEmpty() || unit_.flash().image() == saved_) return;
        QString error;
        // On failure the old snapshot is kept, so the next call tries the save again.
        if (unit_.flash().saveImage(path_, &error))
            saved_ = unit_.flash().image();
        else
            printLine(stderr, QStringLiteral("quorvel-sim: ") + error);
    }

  private:
    const SimulatedUnit& unit_;
    QString path_;
    QByteArray saved_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SimOptions options;
    QString error;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Bad arguments exit with 2; failures while setting up exit with 1.
    if (!parseSimOptions(arguments, &options, &error)) {
        printLine(stderr, QStringLiteral("quorvel-sim: ") + error);
        std::fputs(SimUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(SimUsage, stdout);
        std::fputs(SimHelp, stdout);
        return 0;
    }
    if (options.version) {
        printLine(stdout, QStringLiteral("quorvel-sim " QUORVEL_VERSION));
        return 0;
    }

    SimulatedUnit unit(options.config);
    unit.setFaults(options.faults);
    // A missing image file is not an error: the unit keeps its own flash contents, and the file is
    // created below.
    if (!options.flashImage.isEmpty() && QFileInfo::exists(options.flashImage) &&
        !unit.flash().loadImage(options.flashImage, &error)) {
        printLine(stderr, QStringLiteral("quorvel-sim: ") + error);
        return 1;
    }
    // The keeper is made after loading, so its snapshot matches the loaded image and loading alone
    // triggers no save.
    ImageKeeper keeper(unit, options.flashImage);
    if (!options.flashImage.isEmpty() && !QFileInfo::exists(options.flashImage)) {
        if (!unit.flash().saveImage(options.flashImage, &error)) {
            printLine(stderr, QStringLiteral("quorvel-sim: ") + error);
            return 1;
        }
    }

    PtyUnitServer server(unit);
    if (!server.start(options.linkPath, &error)) {
        printLine(stderr, QStringLiteral("quorvel-sim: ") + error);
        return 1;
    }

    // The handlers are installed only after this pair exists, so forwardSignal never writes to a
    // descriptor of -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        printLine(stderr, QStringLiteral("quorvel-sim: cannot set up signal handling"));
        return 1;
    }
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char number = 0;
        if (::read(signalPipe[0], &number, 1) != 1) return;
        // SIGUSR1 presses the power switch and SIGUSR2 pulls the cable; SIGINT, SIGTERM and SIGHUP
        // end the event loop.
        if (number == SIGUSR1)
            server.pressPowerSwitch();
        else if (number == SIGUSR2)
            server.pullCable();
        else
            app.quit();
    });
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2})
        std::signal(number, forwardSignal);

    QObject::connect(&server, &PtyUnitServer::unitGone, &app, [&] {
        printLine(stdout, QStringLiteral("The unit left the bus."));
        app.quit();
    });
    QTimer saver;
    QObject::connect(&saver, &QTimer::timeout, &app, [&] { keeper.saveIfChanged(); });
    // Checks for changes once a second.
    saver.start(1000);

    printLine(stdout, QStringLiteral("Serving the simulated unit on %1 (%2) at %3 baud.")
                          .arg(options.linkPath, server.slavePath())
                          .arg(options.config.baud));
    const int result = app.exec();
    // A last save catches changes made after the final timer tick, before the server is stopped.
    keeper.saveIfChanged();
    server.stop();
    return result;
}
