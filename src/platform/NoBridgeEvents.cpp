// Built where udev is not there: the program hears nothing of bridges coming and going.

#include "platform/BridgeEvents.h"

namespace quorvel {

std::unique_ptr<BridgeEventSource> systemBridgeEvents() {
    return nullptr;
}

} // namespace quorvel
