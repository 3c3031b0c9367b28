// quorvel-cli unit --port PATH: asks the unit on a serial device for its versions, settings and
// session table through the editor's own link, and prints what it answered.

#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "link/StandaloneLink.h"
#include "platform/QtSerialPort.h"

#include <QTemporaryDir>
#include <QTime>

namespace quorvel::cli {

namespace {

const char* const Usage = "quorvel-cli unit: usage: unit --port PATH\n";
const QString NotResponding = "The Quorvel unit is not responding. Check to see if the unit is "
                              "on. Check the USB connection.";
constexpr double GiveUpSeconds = 15.0;

// The link's door to the user when nobody is there: questions are answered No, what would be a
// message box is kept for the error line.
class QuietHost : public Host {
  public:
    QStringList shown;
    std::function<void()> onYield;

    Answer message(const QString& text, Buttons buttons, Icon, const QString&) override {
        shown << text;
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::No;
    }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void status(const QString&, double) override {}
    void yield() override {
        if (onYield) onYield();
    }
    float timeOfDay() override { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f; }
    QDate today() override { return QDate::currentDate(); }
    std::optional<QString> environment(const QString& name) override {
        if (!qEnvironmentVariableIsSet(name.toUtf8().constData())) return std::nullopt;
        return qEnvironmentVariable(name.toUtf8().constData());
    }
};

QString oneLine(QString text) {
    return text.replace('\n', ' ');
}

// The text after "...  " of a version label ("OS Version ...  2.0.03" -> "2.0.03").
QString labelValue(const QString& label) {
    return label.section("...  ", 1);
}

class UnitQuery {
  public:
    explicit UnitQuery(const QString& device)
        : folder(scratch.path()), unit(host, folder), driver(unit.link, port) {
        unit.useDevice(device);
        unit.state.baud = "115200";
        unit.link.setPorts(&port);
        host.onYield = [this] { driver.pump(); };
    }

    bool failed() const {
        return !unit.link.portOpen() || unit.state.linkFlowState == 10 || !host.shown.isEmpty();
    }
    // Runs the link until the condition holds; false when the link failed or time ran out.
    template <typename Condition> bool runUntil(Condition condition) {
        return driver.runUntil([&] { return failed() || condition(); }, GiveUpSeconds) && !failed();
    }

    QTemporaryDir scratch; // the link's folder: nothing of a running editor is touched
    AppFolder folder;
    QuietHost host;
    QtSerialPort port;
    StandaloneLink unit;
    RealTimeDriver driver;
};

} // namespace

int runUnit(const QStringList& args, Io& io) {
    ArgParser p(args, {"--port"}, {});
    const QString device = p.value("--port").value_or(QString());
    if (!p.ok() || !p.positional().isEmpty() || device.isEmpty()) {
        io.err << Usage;
        return 2;
    }

    UnitQuery q(device);
    auto fail = [&] {
        io.err << "quorvel-cli unit: " << NotResponding;
        for (const QString& shown : q.host.shown) {
            if (shown.startsWith("The Quorvel unit is not responding.")) continue;
            // The port could not be opened: its reason, without the editor's advice.
            const bool portError = shown.startsWith("COM1 is not available.\n");
            io.err << " ("
                   << (portError ? device + ": " + shown.section('\n', 1, 1) : oneLine(shown))
                   << ")";
        }
        io.err << "\n";
        return 1;
    };

    if (!q.unit.link.openPort()) return fail();
    if (!q.runUntil([&] { return q.unit.idle() && q.unit.state.unitVersion != 0; })) return fail();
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
