/*
 * Sends messages through the link with a window of unanswered messages. start clears the counts
 * and the link's abort flags. send waits until fewer than the window are unanswered, then queues
 * the message; drain waits until every message is answered. The answered count is worked out from
 * the link's queue length and reply state, not from the replies themselves. Both waits yield to
 * the host between polls and stop on cancel, abort or a closed port. MemoryReader uses a sender to
 * queue one read per 64-byte block and collects the answers through a dump hook it swaps in for
 * the read.
 */
#include "transfer/AcknowledgedSender.h"

#include "link/StatusResponse.h"
#include "transfer/FlashMap.h"

namespace quorvel {

AcknowledgedSender::AcknowledgedSender(Link& link, Host& host, WaitFlags& wait, int window)
    : link_(link), host_(host), wait_(wait), window_(window) {}

void AcknowledgedSender::start() {
    link_.state().linkAbort = false;
    link_.state().unitAbort = false;
    sent_ = 0;
    acknowledged_ = 0;
    failure_ = Failure::None;
}

int AcknowledgedSender::acknowledged() {
    const LinkState& s = link_.state();
    // A message leaves the queue when it is sent and is answered when the link is ready again.
    // Messages the link adds itself (a probe) only make this count lag, never run ahead.
    const int inFlight = s.replyState == Reply::Awaiting ? 1 : 0;
    // Example: 5 sent, 2 still queued and 1 awaiting its reply give 2 answered.
    const int answered = sent_ - s.queue.count() - inFlight;
    // The count only grows, and it stops changing once the run has failed.
    if (failure_ == Failure::None && answered > acknowledged_)
        acknowledged_ = std::min(answered, sent_);
    return acknowledged_;
}

bool AcknowledgedSender::checkFailed() {
    if (failure_ != Failure::None) return true;
    const LinkState& s = link_.state();
    if (wait_.shouldGiveUp())
        failure_ = Failure::Cancelled;
    else if (s.linkAbort || s.unitAbort || !link_.portOpen())
        failure_ = Failure::Link;
    return failure_ != Failure::None;
}

template <typename Condition> bool AcknowledgedSender::waitFor(Condition condition) {
    for (;;) {
        if (checkFailed()) return false;
        acknowledged();
        if (condition()) return true;
        host_.yield();
    }
}

bool AcknowledgedSender::send(const MessageRecord& message) {
    // With the default window of 6, this waits while 6 messages are unanswered.
    if (!waitFor([&] { return sent_ - acknowledged_ < window_; })) return false;
    link_.queue(message);
    ++sent_;
    // Checking again after queueing reports a failure that arrived while the message was being
    // queued.
    return !checkFailed();
}

bool AcknowledgedSender::drain() {
    return waitFor([&] { return acknowledged_ >= sent_; });
}

std::optional<QByteArray> MemoryReader::read(int start, int count) {
    const int blockSize = flashmap::MessageDataBytes;
    // Rounds up: a count of 100 needs 2 blocks.
    const int blocks = (count + blockSize - 1) / blockSize;
    std::map<int, QByteArray> received;
    LinkState& s = link_.state();
    // The memory-dump hook belongs to the code-memory dump; it is borrowed for this read only.
    const auto savedHook = link_.hooks.dumpBlock;
    link_.hooks.dumpBlock = [&](int address, const QByteArray& data) {
        received[address] = data;
        // The request stays set until every block has arrived. A repeated address overwrites its
        // entry and does not count twice.
        s.dumpRequested = int(received.size()) < blocks;
    };
    // The destructor puts back the hook and clears the request on every return path, failures
    // included.
    struct Restore {
        Link& link;
        std::function<void(int, const QByteArray&)> hook;
        ~Restore() {
            link.hooks.dumpBlock = hook;
            link.state().dumpRequested = false;
        }
    } restore{link_, savedHook};

    AcknowledgedSender sender(link_, host_, wait_);
    sender.start();
    s.dumpRequested = true;
    for (int b = 0; b < blocks; ++b)
        if (!sender.send(addressMessage(CommandCode::ReadMemory, start + b * blockSize)))
            return std::nullopt;
    if (!sender.drain()) return std::nullopt;

    QByteArray bytes;
    for (int b = 0; b < blocks; ++b) {
        const auto it = received.find(start + b * blockSize);
        // A block that is missing or short fails the whole read.
        if (it == received.end() || it->second.size() < blockSize) return std::nullopt;
        bytes += it->second.left(blockSize);
    }
    // Trims the last block's extra bytes: 100 bytes are kept out of 128.
    return bytes.left(count);
}

} // namespace quorvel
