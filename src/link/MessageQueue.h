#pragma once
// The outgoing queue: at most 64 messages, oldest first. The link sends them one at a time and
// waits for the unit's reply before taking the next.

#include "link/Frame.h"

#include <array>
#include <deque>

namespace quorvel {

constexpr int MessageQueueDepth = 64;

class MessageQueue {
  public:
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ >= MessageQueueDepth; }

    // False (nothing queued) when the queue is full.
    bool push(const MessageRecord& m);
    // For a message that must not wait for room (the link's own tick queues it): it joins the
    // queue, in order, as soon as a place is free, and is never dropped.
    void holdBack(const MessageRecord& m);
    int heldBack() const { return int(heldBack_.size()); }
    // The oldest message; the queue must not be empty.
    MessageRecord takeOldest();
    void clear() {
        count_ = 0;
        heldBack_.clear();
    }

  private:
    // Slot 0 is scratch; queued messages occupy slots 1..count.
    std::array<MessageRecord, MessageQueueDepth + 1> slots_{};
    int count_ = 0;
    std::deque<MessageRecord> heldBack_;
};

} // namespace quorvel
