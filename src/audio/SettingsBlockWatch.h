#pragma once
// Tells when the unit's settings block has come in, for the panels that show what it holds. The
// link asks for the block with every version query (settingsRequested) and clears the request
// when the block arrives; the watch sees that, and any change of the block's bytes, between two
// looks.

#include "audio/AudioContext.h"

namespace quorvel {

class SettingsBlockWatch {
  public:
    // True when a block arrived (or the block changed) since the last look.
    bool arrived(const LinkState& state);

  private:
    bool requested_ = false;
    SettingsBytes seen_{};
    bool first_ = true;
};

} // namespace quorvel
