#pragma once
// The texts the link log shows for outgoing messages, by command code and control sub-code.

#include "link/Frame.h"

#include <QString>

namespace quorvel {

// "SESSION MODE" .. "AS MODE", "?? MODE" for any other number.
QString modeName(int mode);
// The log text of one outgoing message ("" for codes without one).
QString outgoingLogText(const MessageRecord& m);
// "Adjust" + channel + parameter + value + unit for an adjust message (code 0x30).
QString adjustText(const MessageRecord& m);

} // namespace quorvel
