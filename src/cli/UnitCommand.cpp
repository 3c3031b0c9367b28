// quorvel-cli unit --port PATH: asks the unit on a serial device for its versions, settings and
// session table through the editor's own link, and prints what it answered.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"
#include "platform/HexText.h"
#include "transfer/SessionTableJob.h"

namespace quorvel::cli {

namespace {

// The text after "...  " of a version label ("OS Version ...  2.0.03" -> "2.0.03").
QString labelValue(const QString& label) {
    return label.section("...  ", 1);
}

int run(Invocation& call) {
    UnitConnection unit(*call.value("port"));
    SessionTableJob read(unit.link(), unit.host());
    if (!unit.openAndRun(read) || !read.table().readable()) return unit.fail(call);

    QTextStream& out = call.io.out;
    const auto& about = unit.link().view().aboutTexts;
    out << "OS version: " << labelValue(about[AboutLabel::Os]) << "\n";
    out << "core version: " << labelValue(about[AboutLabel::Core]) << "\n";
    out << "serial number: " << unit.link().unitSerialText() << "\n";
    out << "update rate: " << unit.unit().settings.updateRate << " Hz\n";
    out << "sessions: " << read.table().sessions << "\n";
    out << "next free address: " << hexAddress(read.table().uploadAddress()) << "\n";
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
