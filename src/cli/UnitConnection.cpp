#include "cli/UnitConnection.h"

#include <QTime>
#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#define QUORVEL_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define QUORVEL_ISATTY(fd) ::isatty(fd)
#endif

namespace quorvel::cli {

namespace {

constexpr double SettleSeconds = 15.0;
constexpr int BarWidth = 30;

} // namespace

QString oneLine(QString text) {
    return text.replace('\n', ' ').simplified();
}

Answer CommandLineHost::message(const QString& text, Buttons buttons, Icon, const QString&) {
    shown << text;
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    }
    return Answer::Cancel;
}

void CommandLineHost::yield() {
    if (onYield) onYield();
}

float CommandLineHost::timeOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
}

QDate CommandLineHost::today() {
    return QDate::currentDate();
}

std::optional<QString> CommandLineHost::environment(const QString& name) {
    if (!qEnvironmentVariableIsSet(name.toUtf8().constData())) return std::nullopt;
    return qEnvironmentVariable(name.toUtf8().constData());
}

ProgressBar::ProgressBar(QTextStream& out)
    : out_(out), terminal_(QUORVEL_ISATTY(fileno(stdout)) == 1) {}

void ProgressBar::show(const TransferProgress& progress) {
    if (!terminal_ || !progress.visible) return;
    const int filled = progress.percent * BarWidth / 100;
    const QString line = "[" + QString(filled, '#') + QString(BarWidth - filled, '.') + "] " +
                         QString("%1% ").arg(progress.percent, 3) + progress.caption;
    if (line == last_) return;
    last_ = line;
    out_ << "\r" << line.leftJustified(BarWidth + 30) << Qt::flush;
    drawn_ = true;
}

void ProgressBar::finish() {
    if (drawn_) out_ << "\n" << Qt::flush;
    drawn_ = false;
    last_.clear();
}

UnitConnection::UnitConnection(const QString& devicePath, QTextStream& out)
    : folder(scratch.path()), unit(host, folder), driver(unit.link, port),
      transfer(TransferContext{host, unit.link, unit.wait, folder}), bar(out), device(devicePath) {
    unit.useDevice(device);
    unit.state.baud = "115200";
    unit.link.setPorts(&port);
    host.onYield = [this] { driver.pump(); };
    transfer.onProgress = [this](const TransferProgress& p) { bar.show(p); };
}

bool UnitConnection::open() {
    if (!unit.link.openPort()) return false;
    return driver.runUntil(
               [&] {
                   return !unit.link.portOpen() || unit.state.linkFlowState == 10 ||
                          (unit.idle() && unit.state.unitVersion != 0);
               },
               SettleSeconds) &&
           unit.link.portOpen() && unit.state.unitVersion != 0;
}

bool UnitConnection::readSessionTable() {
    return transfer.readSessionTable() && unit.link.portOpen();
}

QString UnitConnection::failureText() const {
    if (host.shown.isEmpty())
        return "The Quorvel unit is not responding. Check to see if the unit is on. Check the "
               "USB connection.";
    QStringList lines;
    for (const QString& text : host.shown) {
        // The port could not be opened: its reason, without the editor's advice.
        if (text.startsWith("COM1 is not available.\n"))
            lines << device + ": " + text.section('\n', 1, 1);
        else
            lines << oneLine(text);
    }
    return lines.join(" ");
}

void UnitConnection::close() {
    bar.finish();
    if (unit.link.portOpen()) unit.link.closePort(true);
}

} // namespace quorvel::cli
