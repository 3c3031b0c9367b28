#include "cli/UnitConnection.h"

#include "cli/CommandLine.h"

#include <QTime>

namespace quorvel::cli {

namespace {

const QString NotAnswered = "The Quorvel unit did not answer in time.";
const QString SettingsUnusable =
    "The Quorvel unit's answer to the settings read could not be used.";

} // namespace

Answer QuietHost::message(const QString& text, Buttons buttons, Icon, const QString&) {
    shown << text;
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::No;
}

void QuietHost::yield() {
    if (onYield) onYield();
}

float QuietHost::timeOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
}

QDate QuietHost::today() {
    return QDate::currentDate();
}

std::optional<QString> QuietHost::environment(const QString& name) {
    if (!qEnvironmentVariableIsSet(name.toUtf8().constData())) return std::nullopt;
    return qEnvironmentVariable(name.toUtf8().constData());
}

UnitConnection::UnitConnection(const QString& device)
    : device_(device), folder_(scratch_.path()), unit_(host_, folder_), driver_(unit_.link, port_) {
    unit_.useDevice(device);
    unit_.state.baud = "115200";
    unit_.link.setPorts(&port_);
    host_.onYield = [this] { driver_.pump(); };
}

UnitConnection::~UnitConnection() {
    if (unit_.link.portOpen()) unit_.link.closePort(true);
}

bool UnitConnection::open() {
    if (!unit_.link.openPort()) return false;
    return runUntil([this] { return unit_.idle() && unit_.state.unitVersion != 0; });
}

bool UnitConnection::gaveUp() const {
    const LinkState& s = unit_.state;
    return !unit_.link.portOpen() || s.linkAbort || s.unitAbort || s.settingsReplyUnusable;
}

bool UnitConnection::runUntil(const std::function<bool()>& condition, double seconds) {
    timedOut_ = false;
    unit_.state.linkAbort = false;
    unit_.state.unitAbort = false;
    const bool done = driver_.runUntil([&] { return gaveUp() || condition(); }, seconds);
    if (!done) timedOut_ = true;
    return done && !gaveUp();
}

QString UnitConnection::failure() const {
    // A port that would not open is named by the path the user gave, not by the editor's COM
    // number; otherwise the first box the link showed says what went wrong.
    if (!unit_.state.portOpenError.isEmpty())
        return device_ + ": " + oneLine(unit_.state.portOpenError);
    if (!host_.shown.isEmpty()) return oneLine(host_.shown.first());
    if (unit_.state.settingsReplyUnusable) return SettingsUnusable;
    if (!host_.lastStatus.isEmpty() && gaveUp()) return oneLine(host_.lastStatus);
    if (timedOut_) return NotAnswered;
    return oneLine(host_.lastStatus);
}

} // namespace quorvel::cli
