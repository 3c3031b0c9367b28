#pragma once
// Sends a long run of messages through the link and knows how many of them the unit has answered.
// A few messages are kept queued ahead, so the link sends the next one the moment a reply is in
// and the line never idles waiting for a timer tick; no more than that few run ahead, so a
// failure stops the run within a block or two.

#include "link/Link.h"

#include <functional>
#include <map>

namespace quorvel {

class AcknowledgedSender {
  public:
    static constexpr int DefaultWindow = 6;

    AcknowledgedSender(Link& link, Host& host, WaitFlags& wait, int window = DefaultWindow);

    // Forgets earlier failures of the link; counting starts again.
    void start();
    // Queues the message once fewer than `window` are unanswered. False when the run failed.
    bool send(const MessageRecord& message);
    // Waits until every message sent has been answered. False when the run failed first.
    bool drain();
    // Messages answered so far.
    int acknowledged();
    int sent() const { return sent_; }

    enum class Failure { None, Link, Cancelled };
    Failure failure() const { return failure_; }

  private:
    bool checkFailed();
    template <typename Condition> bool waitFor(Condition condition);

    Link& link_;
    Host& host_;
    WaitFlags& wait_;
    int window_;
    int sent_ = 0;
    int acknowledged_ = 0;
    Failure failure_ = Failure::None;
};

// Reads the unit's memory with memory-read messages (64 bytes each), answering through the link's
// memory-dump hook while it runs.
class MemoryReader {
  public:
    MemoryReader(Link& link, Host& host, WaitFlags& wait) : link_(link), host_(host), wait_(wait) {}

    // `count` bytes from `start` (a multiple of 64); nothing when the link failed or the user
    // cancelled.
    std::optional<QByteArray> read(int start, int count);

  private:
    Link& link_;
    Host& host_;
    WaitFlags& wait_;
};

} // namespace quorvel
