#pragma once
// Private to the link's own files.

#include "link/Link.h"

#include <QTimer>
#include <utility>

namespace quorvel {

// Marks a call into the link. A listener that ran a nested event loop could call tick() or
// bytesArrived() again while the link is busy; such a call is done once the outer one is over.
// When the outermost call ends, an idle link sends what was queued meanwhile at once, and the
// displays are announced once.
class Link::Guard {
  public:
    explicit Guard(Link& link) : link_(link) { ++link_.depth_; }
    ~Guard() {
        if (link_.depth_ == 1) link_.sendIfIdle();
        if (--link_.depth_ > 0) return;
        if (link_.arrivalHeld_ || link_.tickHeld_) {
            QTimer::singleShot(0, &link_, [l = &link_] {
                const bool arrival = std::exchange(l->arrivalHeld_, false);
                if (std::exchange(l->tickHeld_, false)) l->tick();
                if (arrival) l->bytesArrived();
            });
        }
        link_.announceView();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    Link& link_;
};

} // namespace quorvel
