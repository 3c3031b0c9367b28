#pragma once
// The store panel's own preference, "Verify after storing", kept between runs in a one-line file
// of the application folder beside the settings file.

#include "platform/AppFolder.h"

namespace quorvel {

inline const QString TransferSettingsFileName = "Transfer.In3";

struct TransferSettings {
    bool verifyAfterStoring = true;
};

// The defaults when the file is missing or unreadable.
TransferSettings loadTransferSettings(const AppFolder& folder);
bool saveTransferSettings(const AppFolder& folder, const TransferSettings& settings);

} // namespace quorvel
