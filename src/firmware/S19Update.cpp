/*
 * Builds an in-memory code update from S-record text. It runs convertS19 with no prompt, applies
 * the same check a code-update file gets, and takes the conversion's placed runs as the expected
 * read-back. Each failure returns at once with problem set.
 */
#include "firmware/S19Update.h"

#include "firmware/S19File.h"
#include "platform/LocalFile.h"

namespace quorvel {

S19Update codeUpdateFromS19(const QByteArray& s19Text) {
    S19Update update;
    update.conversion = convertS19(s19Text, nullptr);
    if (!update.conversion.keepOutput()) {
        update.problem = s19OutcomeMessage(update.conversion);
        return update;
    }
    // The lines are checked from their file form, so they pass exactly the test a .QV2 file on
    // disk would.
    const CodeUpdateCheck check = checkCodeUpdate(update.conversion.fileBytes());
    if (!check.ok()) {
        update.problem = codeUpdateProblemText(check);
        return update;
    }
    update.file = check.file;
    update.expected = update.conversion.placed;
    return update;
}

S19Update readS19ForUpdate(const QString& path) {
    const FileRead input = readRegularFile(path, MaxS19FileSize);
    if (!input.ok()) {
        S19Update update;
        update.problem = s19ReadError(path, input.reason);
        return update;
    }
    return codeUpdateFromS19(input.bytes);
}

} // namespace quorvel
