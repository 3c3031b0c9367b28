/*
 * Parses quorvel-sim's arguments with QCommandLineParser. The fixed options are registered
 * together with one option per numberOptions entry. Positional arguments and repeated valued
 * options are rejected. Each value is then checked and applied to SimOptions: --baud by exact
 * string, the numeric options by the table's range and setter, and --answer-programming by its own
 * "K:S" parser. --help and --version return before any of these checks, and the --link requirement
 * is tested last. Options that are not given leave the caller's SimOptions fields unchanged.
 */
#include "sim/SimOptions.h"

#include <QCommandLineParser>

namespace quorvel {

const char* const SimUsage = "Usage: quorvel-sim --link PATH [OPTIONS]\n";

const char* const SimHelp =
    "Serves a simulated unit on a pseudo-terminal reached through the symbolic link PATH.\n"
    "It answers at one baud rate, takes as long as the real wire would, and can inject faults.\n"
    "Signals: SIGUSR1 presses the unit's power switch, SIGUSR2 pulls its cable.\n"
    "\n"
    "Options:\n"
    "  --link PATH               the symbolic link to the pseudo-terminal; required\n"
    "  --flash IMAGE             the unit's 64 KiB memory, loaded at start (created when missing)\n"
    "                            and saved when it changes; without it nothing is kept\n"
    "  --baud 19200|115200       the one baud rate the unit answers at (default 115200)\n"
    "  --serial N                the unit's serial number (0 to 16777215)\n"
    "  --core VERSION            the core version: major, minor and two revision digits (1500)\n"
    "  --reply-delay MS          wait this many milliseconds before each answer\n"
    "  --silent-after K          answer the first K frames, then nothing at all\n"
    "  --reject-every K          answer every K-th frame \"rejected\" and do not carry it out\n"
    "  --corrupt-every K         send every K-th reply with a wrong checksum\n"
    "  --unplug-after K          vanish from the bus at frame K+1\n"
    "  --shutdown-after K        answer frame K+1 with \"shutting down\"\n"
    "  --wait-tenths T           answer \"OK to send?\" with \"wait before sending\" for T tenths\n"
    "                            of a second after each segment\n"
    "  --flip-byte-at ADDRESS    the byte programmed at ADDRESS (0 to 65535) reads back with\n"
    "                            bit 0 turned over, as flash that keeps a wrong bit\n"
    "  --skip-archive-block K    leave block K (from 0) out of the archive stream\n"
    "  --answer-programming K:S  answer the K-th session programming frame (from 1) with the\n"
    "                            status byte S (such as 0xA5 or 0x1A) instead of carrying it\n"
    "                            out; \"wait before sending\" asks for half a second\n"
    "  -h, --help                this text\n"
    "  --version                 the version\n";

namespace {

// The upper bound for frame counts, 1073741824, which still fits an int.
constexpr int Many = 1 << 30;

// The options that take a whole number, with their range and what they set.
struct NumberOption {
    const char* name;
    int low;
    int high;
    void (*set)(SimOptions&, int);
};

// Names keep their "--" here for error messages and are stripped before registration.
// --reply-delay converts milliseconds to seconds, so 250 gives 0.25.
const NumberOption numberOptions[] = {
    {"--serial", 0, 0xFFFFFF,
     [](SimOptions& o, int n) { o.config.serialNumber = std::uint32_t(n); }},
    {"--core", 0, 9999,
     [](SimOptions& o, int n) {
         // The last two decimal digits are the revision: 1500 gives version 15, revision 0, and
         // 1234 gives version 12, revision 34.
         o.config.coreVersion = n / 100;
         o.config.coreRevision = n % 100;
     }},
    {"--reply-delay", 0, 10000, [](SimOptions& o, int n) { o.config.replyDelay = n / 1000.0; }},
    {"--silent-after", 0, Many, [](SimOptions& o, int n) { o.faults.silentAfter = n; }},
    {"--reject-every", 1, Many, [](SimOptions& o, int n) { o.faults.rejectEvery = n; }},
    {"--corrupt-every", 1, Many, [](SimOptions& o, int n) { o.faults.corruptEvery = n; }},
    {"--unplug-after", 0, Many, [](SimOptions& o, int n) { o.faults.unplugAfter = n; }},
    {"--shutdown-after", 0, Many, [](SimOptions& o, int n) { o.faults.shutdownAfter = n; }},
    {"--wait-tenths", 1, 0xFFFF, [](SimOptions& o, int n) { o.faults.waitTenths = n; }},
    {"--flip-byte-at", 0, 0xFFFF, [](SimOptions& o, int n) { o.faults.flipProgrammedByteAt = n; }},
    {"--skip-archive-block", 0, 511, [](SimOptions& o, int n) { o.faults.skipStreamBlock = n; }},
};

bool setNumber(const NumberOption& option, const QString& value, SimOptions* options,
               QString* error) {
    bool ok = false;
    // The value is read in decimal only, so "0x10" fails to parse. A negative number parses but
    // then fails the range test.
    const int n = value.toInt(&ok);
    // For example, --wait-tenths 0 fails with "--wait-tenths takes a number from 1 to 65535, not
    // '0'".
    if (!ok || n < option.low || n > option.high) {
        *error = QStringLiteral("%1 takes a number from %2 to %3, not '%4'")
                     .arg(QLatin1String(option.name))
                     .arg(option.low)
                     .arg(option.high)
                     .arg(value);
        return false;
    }
    option.set(*options, n);
    return true;
}

// "K:S": the frame number from 1 and the status byte, decimal or "0x" hexadecimal.
bool setProgrammingAnswer(const QString& value, SimOptions* options, QString* error) {
    // A value without ':' yields one part, so parts.value(1) is empty, the status fails to parse,
    // and the value is rejected.
    const QStringList parts = value.split(':');
    bool frameOk = false;
    bool statusOk = false;
    const int frame = parts.value(0).toInt(&frameOk);
    // Base 0 follows the C convention: "0xA5" gives 165, "26" gives 26, and a leading "0" is read
    // as octal.
    const int status = parts.value(1).toInt(&statusOk, 0);
    // "3:0xA5:1" fails because of its three parts, "0:5" because the frame is below 1, and "2:256"
    // because the status exceeds a byte.
    if (parts.size() != 2 || !frameOk || !statusOk || frame < 1 || status < 0 || status > 0xFF) {
        *error = QStringLiteral("--answer-programming takes a frame number from 1 and a status "
                                "byte, as in 3:0xA5, not '%1'")
                     .arg(value);
        return false;
    }
    options->faults.answerProgrammingWith =
        UnitFaults::ProgrammingAnswer{frame, std::uint8_t(status), 5};
    return true;
}

} // namespace

bool parseSimOptions(const QStringList& arguments, SimOptions* options, QString* error) {
    QCommandLineParser parser;
    // The descriptions are left empty because the help text comes from SimHelp, not from the
    // parser.
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version("version");
    const QCommandLineOption link("link", "", "PATH");
    const QCommandLineOption flash("flash", "", "IMAGE");
    const QCommandLineOption baud("baud", "", "RATE");
    const QCommandLineOption answerProgramming("answer-programming", "", "K:S");
    parser.addOptions({help, version, link, flash, baud, answerProgramming});
    for (const NumberOption& o : numberOptions)
        parser.addOption(QCommandLineOption(QString(o.name).mid(2), "", "N"));
    // parse() treats the first element as the program name, so a placeholder is prepended to keep
    // the first real argument from being consumed.
    if (!parser.parse(QStringList{"quorvel-sim"} + arguments)) {
        *error = parser.errorText();
        return false;
    }
    options->help = parser.isSet(help);
    options->version = parser.isSet(version);
    // --help and --version succeed without --link and even with out-of-range values. Unknown
    // options or missing values have already failed in parse().
    if (options->help || options->version) return true;
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments()[0]);
        return false;
    }
    // A valued option given twice, such as --baud 19200 --baud 115200, is refused rather than
    // resolved by taking the last value.
    for (const QString& name : parser.optionNames()) {
        if (parser.values(name).size() > 1) {
            *error = QStringLiteral("--%1 is given more than once").arg(name);
            return false;
        }
    }
    options->linkPath = parser.value(link);
    options->flashImage = parser.value(flash);
    if (parser.isSet(baud)) {
        const QString value = parser.value(baud);
        // The comparison is an exact string match, so "019200" or "115200 " is refused.
        if (value != QLatin1String("19200") && value != QLatin1String("115200")) {
            *error = QStringLiteral("--baud is 19200 or 115200, not '%1'").arg(value);
            return false;
        }
        options->config.baud = value.toInt();
    }
    // The table order decides which error is reported when several numeric options are out of
    // range.
    for (const NumberOption& o : numberOptions) {
        const QString name = QString(o.name).mid(2);
        if (parser.isSet(name) && !setNumber(o, parser.value(name), options, error)) return false;
    }
    if (parser.isSet(answerProgramming) &&
        !setProgrammingAnswer(parser.value(answerProgramming), options, error))
        return false;
    // This test comes last, so range errors are reported before a missing --link. An empty "--link
    // ''" also fails here.
    if (options->linkPath.isEmpty()) {
        *error = QStringLiteral("--link PATH is required");
        return false;
    }
    return true;
}

} // namespace quorvel
