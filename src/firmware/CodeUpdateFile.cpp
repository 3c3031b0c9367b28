#include "firmware/CodeUpdateFile.h"

#include "firmware/CodeUpdateLine.h"
#include "firmware/CodeUpdatePlan.h"
#include "link/Frame.h"
#include "platform/LocalFile.h"
#include "platform/TextLines.h"

#include <optional>

namespace quorvel {

namespace {

using CommandCode::EraseFlashPage;
using CommandCode::ProgramCodeFlash;
constexpr int EraseLength = CodeLineOverhead;
constexpr int ShortestProgramLength = CodeLineOverhead + 1;
constexpr int LongestProgramLength = CodeLineOverhead + MaxProgramBytes;
// A code-update file for the unit's 64 KiB is a few hundred kilobytes; anything far larger is no
// such file and is not read into memory.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// The numbers of one line, or nothing when it is not a comma-separated list of 0..255.
std::optional<QByteArray> lineNumbers(QByteArrayView text) {
    QByteArray bytes;
    int value = -1; // no digit yet in this field
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 255) return std::nullopt;
        } else if (c == ',' && value >= 0) {
            bytes.append(static_cast<char>(value));
            value = -1;
        } else {
            return std::nullopt;
        }
    }
    if (value < 0) return std::nullopt; // empty, or ends with a comma
    bytes.append(static_cast<char>(value));
    return bytes;
}

int checksumOf(const QByteArray& plain) {
    int sum = 0;
    for (qsizetype i = 0; i + 2 < plain.size(); ++i)
        sum += static_cast<uint8_t>(plain[i]);
    return sum;
}

// Why the unit would not accept the frame; empty when it would.
QString frameProblem(const QByteArray& frame) {
    const auto at = [&frame](int i) { return static_cast<uint8_t>(frame[i]); };
    if (frame.size() < 3) return QStringLiteral("it is too short to be a message");
    if (at(0) != StartByte) return QStringLiteral("it does not start with 163");
    if (at(1) != EraseFlashPage && at(1) != ProgramCodeFlash)
        return "its command " + QString::number(at(1)) +
               " is neither 52 (erase page) nor 54 (program code)";
    if (at(2) != frame.size())
        return "its length number says " + QString::number(at(2)) + " but the line holds " +
               QString::number(frame.size()) + " numbers";
    if (at(1) == EraseFlashPage && frame.size() != EraseLength)
        return QStringLiteral("an erase-page line holds 7 numbers");
    if (at(1) == ProgramCodeFlash &&
        (frame.size() < ShortestProgramLength || frame.size() > LongestProgramLength))
        return QStringLiteral("a program-code line holds 8 to 55 numbers");
    const QByteArray plain = at(1) == ProgramCodeFlash ? unscrambledProgramFrame(frame) : frame;
    const int expected = at(frame.size() - 2) * 256 + at(frame.size() - 1);
    if (checksumOf(plain) != expected) return QStringLiteral("its checksum does not match");
    return {};
}

} // namespace

CodeUpdateCheck checkCodeUpdate(const QByteArray& bytes) {
    CodeUpdateCheck check;
    check.file.size = bytes.size();
    std::vector<TextLine> lines = splitTextLines(bytes);
    // Blank lines after the last frame are only line ends an editor left behind.
    while (!lines.empty() && lines.back().text.isEmpty())
        lines.pop_back();
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArray text = lines[i].text.toByteArray();
        const auto frame = lineNumbers(text);
        const QString problem = frame ? frameProblem(*frame)
                                      : QStringLiteral("it is not a list of numbers from 0 to "
                                                       "255 separated by commas");
        if (!problem.isEmpty()) {
            check.badLine = int(i) + 1;
            check.problem = problem;
            check.file.lines.clear();
            return check;
        }
        check.file.lines.append({text, *frame, lines[i].end});
    }
    // Each line is sound; the file as a whole must be too.
    if (const auto problem = codeUpdateFileProblem(check.file)) {
        check.badLine = problem->line;
        check.problem = problem->problem;
        check.file.lines.clear();
    }
    return check;
}

CodeUpdateCheck readCodeUpdateFile(const QString& path) {
    const FileRead read = readRegularFile(path, MaxFileSize);
    if (!read.ok()) {
        CodeUpdateCheck check;
        check.problem = "Cannot read " + path + ": " + read.reason;
        return check;
    }
    return checkCodeUpdate(read.bytes);
}

QString codeUpdateProblemText(const CodeUpdateCheck& check) {
    if (check.badLine == 0) return check.problem;
    return "Line " + QString::number(check.badLine) + ": " + check.problem + ".";
}

} // namespace quorvel
