#pragma once
// A session's ID as the unit is told it: the text cut to 8 characters, "SES" with a session
// number 0..127 sent as "SES" and one byte, and the 0x43 message that carries it.

#include "link/Frame.h"
#include "platform/Host.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvel {

constexpr int MaxIdLength = 8;
constexpr int MaxSessionNumber = 127;

inline const QString SessionNumberRangeText =
    "Session number not in range of 0 - 127.\nValue will be changed to '0'.";

struct SessionId {
    QString shownText; // what the ID box shows afterwards
    QByteArray bytes;  // the ID's characters as they are sent
    bool cut = false;  // the text was longer than 8 characters
};

// The ID of a text (the ID box, or the session's ID line), blanks at both ends removed. A
// session number out of range asks through the host whether to use 0; nothing when the user
// cancelled. Characters the unit's code page has not are sent as "?".
std::optional<SessionId> sessionIdOf(const QString& source, Host& host);

// The 0x43 message: A3 43, length, the ID, checksum.
MessageRecord sessionIdMessage(const QByteArray& id);

} // namespace quorvel
