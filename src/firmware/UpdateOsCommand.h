#pragma once
// The menu command "Update Quorvel OS": asks for a code-update file, checks all of it, asks once
// before replacing the unit's code, then stops the unit's session, puts it into its "DL1 MODE"
// and sends the file while the transfer panel shows the progress. The main window finishes a
// pending parameter entry and hides its slider and loop-manager panels before calling it.

#include "firmware/OsUpdate.h"

#include <functional>

namespace quorvel {

class Host;
class Link;
struct Settings;

// The transfer panel "Sending data to the Quorvel unit" as the command drives it.
struct TransferPanelHooks {
    std::function<void(bool visible)> setVisible;
    std::function<void(int percent)> setProgress;
};

// The question asked before the unit's code is replaced; `fileName` without its folder.
QString replaceOsQuestion(const QString& fileName);

void updateOsInteractively(Host& host, Settings& settings, Link& link, OsUpdateSender& sender,
                           const TransferPanelHooks& panel);

} // namespace quorvel
