#pragma once
// Turns the text of an S-record file holding the unit's operating code into the lines of a
// code-update file (".QV2"): for each 512-byte flash page an erase-page line, then program-code
// lines of up to 48 bytes in address order.
//
// The converter places every byte at exactly the address its record gives, or stops. The rules
// for input that a linked image of the unit's code never holds:
// - A record running across a page boundary is split there: the bytes before the boundary close
//   the pending program line, the next page is erased and the rest of the record goes into it, as
//   if the record had been two. Bytes reaching the conversion limit (0xF000) end the conversion
//   there, just as a record starting at the limit does.
// - A forward gap within the open page closes the pending program line and starts a new one at
//   the record's own address; the gap stays erased. A record going back to an address already
//   passed stops the conversion (OutOfOrder): programming flash twice, or a page that is not
//   erased, would leave wrong bytes in the unit.
// - A record whose length disagrees with its byte count stops with the format message, one whose
//   checksum is wrong stops with its own message, and a file that ends without its S9 record
//   (a truncated file) stops as well: none of them may pass for a complete image.
// - An S1 record without data bytes places nothing and opens no page.
// - Any S9 record is read in full: one that is damaged, or a line after it that is not blank,
//   stops the conversion, so that a single flipped character can never end it early unnoticed.
// Only a Completed conversion gives a file worth keeping; after any other outcome the lines are
// what was gathered up to the stop, for inspection only.

#include "firmware/S19Line.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace quorvel {

enum class S19Outcome {
    Completed,     // the S9 record, or the first byte at or beyond the conversion limit
    FormatError,   // a line that is no S1 or S9 record, a record of the wrong length, a line
                   // after the S9 record
    BadChecksum,   // a record whose checksum does not match its bytes
    OddBoundary,   // a page whose first data byte is not at the page's start
    OutOfOrder,    // a record going back to an address already passed
    MissingEnd,    // the file ends without an S9 record
    NonHexAborted, // the user chose to abort at a non-hexadecimal character
};

struct S19Conversion {
    S19Outcome outcome = S19Outcome::Completed;
    // The input line the conversion stopped at, counted from 1; 0 when none applies.
    int stopLine = 0;
    // What was wrong there, in words (empty for a completed or aborted conversion).
    QString problem;
    // Code-update lines without their line ends.
    QList<QByteArray> lines;
    // The data the lines program, as runs of consecutive bytes by address: what the unit's code
    // memory should read after the update.
    std::vector<std::pair<int, QByteArray>> placed;

    bool keepOutput() const { return outcome == S19Outcome::Completed; }
    // The lines as the file holds them, each ending with CR LF.
    QByteArray fileBytes() const;
};

S19Conversion convertS19(const QByteArray& text, const NonHexPrompt& onNonHex);

// The message box text for the outcome: the stop's own message, then a line naming the input
// line and what was wrong ("line 1: S0 header records are not accepted; ..."). Empty for a
// completed conversion and for one the user aborted (who needs no telling).
QString s19OutcomeMessage(const S19Conversion& conversion);

// The question asked about a character that is no hexadecimal digit.
QString nonHexPromptText(QChar character);
QString nonHexPromptTitle();

} // namespace quorvel
