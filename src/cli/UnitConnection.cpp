#include "cli/UnitConnection.h"

#include "link/StatusResponse.h"

#include <QTime>

namespace quorvel::cli {

namespace {

const QString NotResponding = "The Quorvel unit is not responding. Check to see if the unit is "
                              "on. Check the USB connection.";

} // namespace

Answer QuietHost::message(const QString& text, Buttons buttons, Icon, const QString&) {
    shown << text;
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return Answer::Cancel;
    default:
        return Answer::No;
    }
}

float QuietHost::timeOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
}

std::optional<QString> QuietHost::environment(const QString& name) {
    if (!qEnvironmentVariableIsSet(name.toUtf8().constData())) return std::nullopt;
    return qEnvironmentVariable(name.toUtf8().constData());
}

QString oneLine(QString text) {
    return text.replace('\n', ' ');
}

UnitConnection::UnitConnection(const QString& path)
    : device(path), folder(scratch.path()), unit(host, folder), driver(unit.link, port) {
    unit.useDevice(device);
    unit.state.baud = "115200";
    unit.link.setPorts(&port);
    host.onYield = [this] { driver.pump(); };
}

bool UnitConnection::failed() const {
    return !unit.link.portOpen() || unit.state.linkFlowState == Flow::Failed ||
           !host.shown.isEmpty();
}

bool UnitConnection::open() {
    return unit.link.openPort() &&
           runUntil([&] { return unit.idle() && unit.state.unitVersion != 0; });
}

void UnitConnection::reportFailure(const QString& command, QTextStream& err) const {
    const bool linkLost = !unit.link.portOpen() || unit.state.linkFlowState == Flow::Failed;
    if (linkLost || host.shown.isEmpty()) {
        reportNotResponding(command, err);
        return;
    }
    err << "quorvel-cli " << command << ": " << oneLine(host.shown.join(" ")) << "\n";
}

void UnitConnection::reportNotResponding(const QString& command, QTextStream& err) const {
    err << "quorvel-cli " << command << ": " << NotResponding;
    for (const QString& shown : host.shown) {
        if (shown.startsWith("The Quorvel unit is not responding.")) continue;
        // The port could not be opened: its reason, without the editor's advice.
        const bool portError = shown.startsWith("COM1 is not available.\n");
        err << " (" << (portError ? device + ": " + shown.section('\n', 1, 1) : oneLine(shown))
            << ")";
    }
    err << "\n";
}

} // namespace quorvel::cli
