/*
 * Loads and saves the verify-after-storing preference as one quoted True or False line; only a
 * readable file whose first line, trimmed, is exactly "False" in quotes turns verification off, so
 * any other content keeps the default.
 */
#include "transfer/TransferSettings.h"

#include "platform/LocalFile.h"
#include "session/SessionFiles.h"

namespace quorvel {

TransferSettings loadTransferSettings(const AppFolder& folder) {
    TransferSettings settings;
    bool ok = false;
    const QString text =
        QString::fromLatin1(readWholeFile(folder.file(TransferSettingsFileName), &ok));
    const QString first = text.section('\n', 0, 0).trimmed();
    if (ok && first == "\"False\"") settings.verifyAfterStoring = false;
    return settings;
}

bool saveTransferSettings(const AppFolder& folder, const TransferSettings& settings) {
    const QByteArray line = settings.verifyAfterStoring ? "\"True\"\n" : "\"False\"\n";
    return writeFileAtomically(folder.file(TransferSettingsFileName), line);
}

} // namespace quorvel
