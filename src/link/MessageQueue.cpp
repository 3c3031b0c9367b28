/*
 * Holds outgoing messages in arrival order. The oldest is taken first, and entries can also be
 * searched by code, removed by ticket, or taken all at once.
 */
#include "link/MessageQueue.h"

#include <utility>

namespace quorvel {

Outgoing MessageQueue::takeOldest() {
    // The queue must not be empty when this is called.
    Outgoing oldest = std::move(entries_.front());
    entries_.pop_front();
    return oldest;
}

std::deque<Outgoing> MessageQueue::takeAll() {
    return std::exchange(entries_, {});
}

bool MessageQueue::contains(uint8_t code) const {
    for (const Outgoing& m : entries_)
        if (m.message.code() == code) return true;
    return false;
}

void MessageQueue::remove(const std::set<Ticket>& tickets) {
    // Removes entries whose ticket is in the set, and the remaining entries keep their order.
    std::erase_if(entries_, [&](const Outgoing& m) { return tickets.count(m.ticket) > 0; });
}

} // namespace quorvel
