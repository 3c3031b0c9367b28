#pragma once
// An S-record file made ready for an operating-code update in memory, without a code-update file
// on disk: the lines the update sends, proved as any code-update file is, and the bytes the unit's
// code memory must read back afterwards, taken from the S-record data themselves so that the
// read-back checks the conversion too.

#include "firmware/CodeUpdatePlan.h"
#include "firmware/S19Conversion.h"

namespace quorvel {

struct S19Update {
    S19Conversion conversion;
    CodeUpdateFile file;       // the converted lines, as a code-update file holds them
    CodeMemoryPieces expected; // the S-record's data below the loader, in runs by address
    QString problem;           // why it cannot be sent, in the conversion's own words

    bool ok() const { return problem.isEmpty(); }
};

// A character that is no hexadecimal digit refuses the file: nobody is asked.
S19Update codeUpdateFromS19(const QByteArray& s19Text);

// The same for a file; one that cannot be read sets `problem` naming it.
S19Update readS19ForUpdate(const QString& path);

} // namespace quorvel
