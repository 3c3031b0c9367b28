#pragma once
// Reading a code-update file (".QV2") for sending. The whole file is checked before anything goes
// to the unit: a damaged or truncated line sent as it stands would leave the unit with part of
// its code, so one bad line refuses the file.

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvel {

struct CodeUpdateFile {
    struct Line {
        QByteArray text;      // the line as it stands, without its line end
        QByteArray frame;     // its numbers as the bytes that go to the unit
        qint64 endOffset = 0; // bytes of the file up to and including this line's end
    };
    QList<Line> lines;
    qint64 size = 0; // the file's length in bytes
};

struct CodeUpdateCheck {
    CodeUpdateFile file;
    int badLine = 0; // the first line the unit would not accept, counted from 1; 0 when none
    QString problem; // what is wrong with it (or with the file as a whole)

    bool ok() const { return problem.isEmpty(); }
};

// Every line must be one frame the unit's loader accepts: numbers 0..255 separated by commas,
// start byte 163, command 52 (erase page, 7 numbers) or 54 (program code, 8..55 numbers), the
// third number equal to the line's count of numbers, and the checksum right over the plain bytes
// (program lines are unscrambled first). Then the file as a whole must erase and program soundly
// (codeUpdateFileProblem: every page erased once before the lines that program it, program lines
// in ascending order inside the page last erased, nothing from 0xF000 on). Lines end with CR LF,
// LF or CR; an empty text is an empty update.
CodeUpdateCheck checkCodeUpdate(const QByteArray& bytes);

// Reads and checks the file; a file that cannot be read sets `problem` with badLine 0.
CodeUpdateCheck readCodeUpdateFile(const QString& path);

// "Line 3: its checksum does not match." for a bad line, else the problem itself.
QString codeUpdateProblemText(const CodeUpdateCheck& check);

} // namespace quorvel
