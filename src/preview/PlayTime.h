#pragma once
// Moments of a session typed by the user.

#include <QString>
#include <optional>

namespace quorvel {

// Seconds ("75", "75.5"), minutes and seconds ("1:15.5", the form of a segment time) or hours,
// minutes and seconds ("0:01:15.5", the form of the session time); nothing when the text is none
// of these. Seconds after a colon and minutes between two colons are below 60.
std::optional<double> secondsOfTimeText(const QString& text);

} // namespace quorvel
