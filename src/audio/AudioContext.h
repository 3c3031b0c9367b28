#pragma once
// What the codec and audio-strobe set-up work with: the link to the unit (its senders and what it
// learnt from the unit), the Host for messages, the unit's job slot (a second command is refused
// while a job runs), and whether the main window's status bar is showing (some notices go only
// there).

#include "link/Link.h"
#include "link/UnitJobSlot.h"
#include "platform/Host.h"

#include <QString>
#include <functional>

namespace quorvel {

// Core versions with their own codec: the DAC32 (1500) and the classic codec (1105).
constexpr int Dac32Core = 1500;
constexpr int ClassicCore = 1105;

struct AudioContext {
    Link& link;
    Host& host;
    UnitJobSlot& slot;
    std::function<bool()> statusBarVisible; // empty: hidden
    // Where a unit's settings block is kept before a store erases its settings page (the
    // application folder); empty: nothing is kept, and nothing stored.
    QString keptSettingsFolder = {};

    int unitVersion() const { return link.unitVersion(); }
    // The unit's settings block as last read; a set-up changes a copy and stores that.
    const SettingsBytes& settingsBlock() const { return link.settingsBlock(); }
    // Before a set-up talks to the unit: no other job runs and the port is open (or the user
    // has just opened it).
    bool ready() { return slot.free() && checkPortOpen(link, host); }
};

inline const QString UnexpectedCoreText = "Unexpected Core Version number.";

// "Unexpected Core Version number." with OK and the exclamation icon.
void showUnexpectedCore(Host& host);

} // namespace quorvel
