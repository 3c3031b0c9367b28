// quorvel-cli unit --port PATH: asks the unit on a serial device for its versions, settings and
// session table through the editor's own link, and prints what it answered.

#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/UnitConnection.h"

namespace quorvel::cli {

namespace {

const char* const Usage = "quorvel-cli unit: usage: unit --port PATH\n";

// The text after "...  " of a version label ("OS Version ...  2.0.03" -> "2.0.03").
QString labelValue(const QString& label) {
    return label.section("...  ", 1);
}

} // namespace

int runUnit(const QStringList& args, Io& io) {
    ArgParser p(args, {"--port"}, {});
    const QString device = p.value("--port").value_or(QString());
    if (!p.ok() || !p.positional().isEmpty() || device.isEmpty()) {
        io.err << Usage;
        return 2;
    }

    UnitConnection q(device);
    auto fail = [&] {
        q.reportNotResponding("unit", io.err);
        return 1;
    };

    if (!q.open()) return fail();
    q.unit.link.requestSessionTable();
    const bool tableRead =
        q.runUntil([&] { return !q.unit.state.readingSessionTable && q.unit.idle(); });

    const auto& about = q.unit.state.view.aboutTexts;
    io.out << "OS version: " << labelValue(about[AboutLabel::Os]) << "\n";
    io.out << "core version: " << labelValue(about[AboutLabel::Core]) << "\n";
    io.out << "serial number: " << q.unit.state.unitSerialText << "\n";
    io.out << "update rate: " << q.unit.settings.updateRate << " Hz\n";
    if (!tableRead || q.unit.state.sessionCount < 0) {
        io.out.flush();
        if (!q.unit.link.portOpen() || q.unit.state.linkFlowState == 10) return fail();
        io.err << "quorvel-cli unit: " << oneLine(q.host.shown.join(" ")) << "\n";
        return 1;
    }
    const int nextFree = q.unit.state.sessionCount > 0 ? q.unit.state.nextFreeAddress : 0x6C00;
    io.out << "sessions: " << q.unit.state.sessionCount << "\n";
    io.out << "next free address: 0x" << QString("%1").arg(nextFree, 4, 16, QChar('0')).toUpper()
           << "\n";
    q.unit.link.closePort(true);
    return 0;
}

} // namespace quorvel::cli
