// quorvel-cli unit --port PATH: asks the unit on a serial device for its versions, settings and
// session table through the editor's own link, and prints what it answered.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"

namespace quorvel::cli {

namespace {

// The text after "...  " of a version label ("OS Version ...  2.0.03" -> "2.0.03").
QString labelValue(const QString& label) {
    return label.section("...  ", 1);
}

int run(Invocation& call) {
    UnitConnection unit(*call.value("port"));
    if (!unit.open()) return call.fail(unit.failure());
    unit.link().requestSessionTable();
    if (!unit.runUntil([&] { return !unit.state().readingSessionTable && unit.unit().idle(); }))
        return call.fail(unit.failure());
    if (unit.state().sessionCount < 0) return call.fail(unit.failure());

    QTextStream& out = call.io.out;
    const auto& about = unit.state().view.aboutTexts;
    out << "OS version: " << labelValue(about[AboutLabel::Os]) << "\n";
    out << "core version: " << labelValue(about[AboutLabel::Core]) << "\n";
    out << "serial number: " << unit.state().unitSerialText << "\n";
    out << "update rate: " << unit.unit().settings.updateRate << " Hz\n";
    const int nextFree = unit.state().sessionCount > 0 ? unit.state().nextFreeAddress : 0x6C00;
    out << "sessions: " << unit.state().sessionCount << "\n";
    out << "next free address: 0x" << QString("%1").arg(nextFree, 4, 16, QChar('0')).toUpper()
        << "\n";
    return 0;
}

} // namespace

CommandSpec unitCommand() {
    return {"unit",
            "--port PATH",
            "the unit's OS and core versions, serial number, update rate, stored session count "
            "and next free address",
            {portOption()},
            {"port"},
            0,
            0,
            run};
}

} // namespace quorvel::cli
