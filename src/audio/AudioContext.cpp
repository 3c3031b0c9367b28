/*
 * Sends the warning through the Host with a single OK button.
 */
#include "audio/AudioContext.h"

namespace quorvel {

void showUnexpectedCore(Host& host) {
    host.message(UnexpectedCoreText, Buttons::Ok, Icon::Warning);
}

} // namespace quorvel
