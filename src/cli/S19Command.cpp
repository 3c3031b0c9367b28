/*
 * Converts an S19 file into a code-update file. When -o is missing, the output is named after the
 * input in the current folder. Before outputsAreSafe runs, only the input's presence and kind are
 * checked. convertS19File then reads and writes, and calls onNonHex for each character it cannot
 * read as hexadecimal. That callback either notes the character and continues with zero, or
 * records the abort text that becomes the failure's reason.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "firmware/S19File.h"

#include <QDir>

namespace quorvel::cli {

namespace {

// The first sentence of the editor's question (the rest speaks of buttons a script has not got).
QString nonHexFound(QChar character, int lineNumber) {
    return "line " + QString::number(lineNumber) + ": A nonHEX value ( " +
           printable(QString(character)) + " )was encountered during the conversion.";
}

int run(Invocation& call) {
    // With no --nonhex the conversion stops at the first such character.
    const QString nonHex = call.value("nonhex").value_or("abort");
    if (nonHex != "zero" && nonHex != "abort")
        return call.usageError("--nonhex takes zero or abort");
    const QString input = call.positional()[0];
    QString output = call.value("output").value_or(QString());
    if (output.isEmpty()) {
        // An empty name from codeUpdateFileName means none can be made from this input, so -o is
        // required.
        const QString name = codeUpdateFileName(input);
        if (name.isEmpty())
            return call.refuse("cannot name a code-update file after " + input +
                               "; give one with -o");
        output = QDir::current().filePath(name);
    }
    // Only Missing and NotRegular stop the command here; any other problem this probe reports is
    // ignored.
    const FileRead probe = readRegularFile(input, 0); // only whether it is there
    if (probe.problem == FileRead::Problem::Missing ||
        probe.problem == FileRead::Problem::NotRegular)
        return call.fail("Cannot read the S19 file " + input + ": " + probe.reason);
    int exitCode = 0;
    if (!outputsAreSafe(call, {input}, {output}, &exitCode)) return exitCode;

    const bool treatAsZero = nonHex == "zero";
    // An odd character is noted and read as 0 (zero), or stops the conversion (abort) and is
    // then the failure's reason.
    QString aborted;
    // The answer depends only on --nonhex. On abort, the text is stored so that it can replace the
    // converter's message below.
    const auto onNonHex = [&](QChar character, int lineNumber) {
        if (treatAsZero) {
            call.note(nonHexFound(character, lineNumber) + " Treated as a ZERO.");
            return NonHexAnswer::TreatAsZero;
        }
        aborted = nonHexFound(character, lineNumber) + " Conversion aborted.";
        return NonHexAnswer::Abort;
    };
    const S19FileResult result = convertS19File(input, output, onNonHex);
    if (result.written()) return 0;
    // The abort text is used only when one was recorded and the converter reported no file error;
    // otherwise result.message() is shown.
    return call.fail(aborted.isEmpty() || !result.fileError.isEmpty() ? result.message() : aborted);
}

} // namespace

CommandSpec s19Command() {
    return {"s19",
            "IN.S19 [-o OUT.QV2] [--nonhex zero|abort]",
            "convert an S-record file of the unit's operating code into a code-update file",
            {outputOption("OUT.QV2"),
             QCommandLineOption("nonhex",
                                "a character that is no hexadecimal digit: read as 0 (zero) or "
                                "stop (abort, the default)",
                                "zero|abort")},
            {},
            1,
            1,
            run};
}

} // namespace quorvel::cli
