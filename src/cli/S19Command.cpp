#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "firmware/S19File.h"

#include <QDir>

namespace quorvel::cli {

namespace {

const char* const Usage = "quorvel-cli s19: usage: s19 IN.S19 [-o OUT.QV2] [--nonhex zero|abort]\n";

QString oneLine(QString text) {
    return text.replace('\n', ' ');
}

// The first sentence of the editor's question (the rest speaks of buttons a script has not got).
// A control character is shown by its code rather than sent to the terminal.
QString nonHexFound(QChar character, int lineNumber) {
    const QString shown = character.isPrint()
                              ? QString(character)
                              : QString("0x%1").arg(character.unicode(), 2, 16, QChar('0'));
    return "line " + QString::number(lineNumber) + ": A nonHEX value ( " + shown +
           " )was encountered during the conversion.";
}

} // namespace

int runS19(const QStringList& args, Io& io) {
    ArgParser p(args, {"-o", "--nonhex"}, {});
    const QString nonHex = p.value("--nonhex").value_or("abort");
    if (!p.ok() || p.positional().size() != 1 || (nonHex != "zero" && nonHex != "abort")) {
        io.err << Usage;
        return 2;
    }
    const QString input = p.positional()[0];
    QString output = p.value("-o").value_or(QString());
    if (output.isEmpty()) {
        const QString name = codeUpdateFileName(input);
        if (name.isEmpty()) {
            io.err << "quorvel-cli s19: cannot name a code-update file after " << input
                   << "; give one with -o\n";
            return 2;
        }
        output = QDir::current().filePath(name);
    }

    const bool treatAsZero = nonHex == "zero";
    const auto onNonHex = [&](QChar character, int lineNumber) {
        io.err << "quorvel-cli s19: " << nonHexFound(character, lineNumber)
               << (treatAsZero ? " Treated as a ZERO." : " Conversion aborted.") << "\n";
        return treatAsZero ? NonHexAnswer::TreatAsZero : NonHexAnswer::Abort;
    };
    const S19FileResult result = convertS19File(input, output, onNonHex);
    if (result.written()) return 0;
    const QString message = result.message();
    if (!message.isEmpty()) io.err << "quorvel-cli s19: " << oneLine(message) << "\n";
    if (result.fileError.isEmpty()) io.err << "quorvel-cli s19: " << output << " was not written\n";
    return 1;
}

} // namespace quorvel::cli
