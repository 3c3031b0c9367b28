/*
 * Builds what an update needs from a path: an ".S19" path goes through the S-record conversion,
 * anything else is read as a code-update file, and either way the result holds the lines to send,
 * the expected memory and a problem text.
 */
#include "firmware/OsUpdateInput.h"

#include "firmware/S19Update.h"

namespace quorvel {

bool isS19Path(const QString& path) {
    return path.endsWith(QLatin1String(".S19"), Qt::CaseInsensitive);
}

OsUpdateInput readOsUpdateInput(const QString& path) {
    OsUpdateInput input;
    input.fromS19 = isS19Path(path);
    if (input.fromS19) {
        S19Update update = readS19ForUpdate(path);
        input.problem = update.problem;
        input.file = std::move(update.file);
        input.expected = std::move(update.expected);
        return input;
    }
    const CodeUpdateCheck check = readCodeUpdateFile(path);
    input.problem = check.ok() ? QString() : codeUpdateProblemText(check);
    input.file = check.file;
    input.expected = mergedPieces(codeUpdateProgrammedBytes(check.file));
    return input;
}

} // namespace quorvel
