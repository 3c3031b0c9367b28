#include "link/MessageQueue.h"

namespace quorvel {

bool MessageQueue::push(const MessageRecord& m) {
    if (full()) return false;
    slots_[++count_] = m;
    return true;
}

void MessageQueue::holdBack(const MessageRecord& m) {
    if (heldBack_.empty() && push(m)) return;
    heldBack_.push_back(m);
}

MessageRecord MessageQueue::takeOldest() {
    const MessageRecord oldest = slots_[1];
    for (int k = 1; k < count_; ++k)
        slots_[k] = slots_[k + 1];
    if (count_ > 0) --count_;
    if (!heldBack_.empty() && push(heldBack_.front())) heldBack_.pop_front();
    return oldest;
}

} // namespace quorvel
