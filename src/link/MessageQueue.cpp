#include "link/MessageQueue.h"

namespace quorvel {

bool MessageQueue::push(const MessageRecord& m) {
    if (full()) return false;
    slots_[++count_] = m;
    return true;
}

MessageRecord MessageQueue::takeOldest() {
    const MessageRecord oldest = slots_[1];
    for (int k = 1; k < count_; ++k)
        slots_[k] = slots_[k + 1];
    if (count_ > 0) --count_;
    return oldest;
}

} // namespace quorvel
