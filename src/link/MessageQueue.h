#pragma once
// The outgoing queue: at most 64 messages, oldest first. The link sends them one at a time and
// waits for the unit's reply before taking the next. Every queued message carries a ticket, so
// whoever sent it hears how its exchange ended.

#include "link/Frame.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <set>

namespace quorvel {

constexpr int MessageQueueDepth = 64;

// Names one exchange with the unit; 0 names none.
using Ticket = std::uint64_t;

struct Outgoing {
    MessageRecord message;
    Ticket ticket = 0;
    // The link-log text of a memory reply to this message, when it is not the usual one.
    QString replyLogText;
};

class MessageQueue {
  public:
    int count() const { return int(std::min<size_t>(entries_.size(), MessageQueueDepth)); }
    bool empty() const { return entries_.empty(); }
    bool full() const { return entries_.size() >= size_t(MessageQueueDepth); }
    // Messages waiting beyond the 64 places; they join the queue, in order, as places free up.
    // Nobody ever waits for room: a sender that queues more than fits is simply ahead.
    int heldBack() const {
        return int(entries_.size() > size_t(MessageQueueDepth) ? entries_.size() - MessageQueueDepth
                                                               : 0);
    }

    void push(Outgoing m) { entries_.push_back(std::move(m)); }
    // The oldest message; the queue must not be empty.
    Outgoing takeOldest();
    // Everything queued, oldest first, leaving the queue empty.
    std::deque<Outgoing> takeAll();
    bool contains(uint8_t code) const;
    // Takes the messages of these tickets off the queue.
    void remove(const std::set<Ticket>& tickets);

  private:
    std::deque<Outgoing> entries_;
};

} // namespace quorvel
