#pragma once
// What an operating-code update sends, and what the unit's code memory must read afterwards,
// taken from either kind of file the user may give: a code-update file (".QV2"), or the S-record
// file (".S19") itself, converted in memory. From an S-record file the bytes to read back come
// from its records, each protected by its own checksum, so that the read-back checks the
// conversion as well and the code-update file's weaker checksum is not the only guard.

#include "firmware/CodeUpdatePlan.h"

namespace quorvel {

struct OsUpdateInput {
    bool fromS19 = false;
    CodeUpdateFile file;
    CodeMemoryPieces expected; // in runs by address
    // Why the file cannot be sent, empty when it can. It names the line and what was wrong; for
    // an S-record file the conversion's own message comes first.
    QString problem;

    bool ok() const { return problem.isEmpty(); }
};

// An S-record file by its name's ending (".S19", in any case); anything else is read as a
// code-update file.
bool isS19Path(const QString& path);

OsUpdateInput readOsUpdateInput(const QString& path);

} // namespace quorvel
