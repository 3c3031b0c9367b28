#pragma once
// How a transfer step tells the user how it ended: a success in the status bar, anything else in
// a box that does not wait.

#include "platform/Host.h"
#include "platform/Job.h"

namespace quorvel {

inline void tellOutcome(Host& host, Job::Result result, const QString& text, Icon icon) {
    if (text.isEmpty()) return;
    if (result == Job::Result::Done)
        host.status(text, 5);
    else
        host.message(text, Buttons::Ok, icon);
}

} // namespace quorvel
