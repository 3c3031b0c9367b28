#pragma once
// Storing the settings block and making sure the unit holds it. Every store command ends with the
// quiet version query, which reads the block back; the block that comes back is compared with the
// one written, and a unit that holds something else is reported instead of being taken as done.

#include "audio/AudioContext.h"

namespace quorvel {

inline const QString SettingsNotStoredText = "The unit did not store the settings.";

// Yields until the block asked for by the version query has arrived. False when it cannot come
// any more (port closed, nothing left to send or await) or the wait was stopped or cancelled.
bool waitForSettingsBlock(AudioContext& context);

// Stores the block as it stands, reads it back and compares. `modeAfter` (when not negative) is
// the mode the unit is put back in between storing and reading back. The caller has put the unit
// in the right mode and checked the port. True when the unit holds what was written.
bool storeAndVerifySettings(AudioContext& context, int modeAfter = -1);

} // namespace quorvel
