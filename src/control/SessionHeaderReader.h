#pragma once
// Reads the header of the session stored in the unit. The unit sends it in up to four blocks
// (requests 0x29, then 0x2A to 0x2C), and a long header does not fit the first one: blocks are
// asked for until the header's end marker 0x9A has come.

#include "session/SessionState.h"

#include <QByteArray>

namespace quorvel {

constexpr int HeaderBlockCount = 4;

class SessionHeaderReader {
  public:
    enum class Progress { NeedMore, Complete, Incomplete };

    void start();
    bool active() const { return active_; }
    int blocksRead() const { return blocksRead_; }
    // The control sub-code that asks for the next block.
    int nextRequest() const;

    // Takes the data of one header block (the bytes after its two address bytes).
    Progress addBlock(const QByteArray& data);
    // The six lines as far as they came; complete once addBlock said so.
    HeaderLines lines() const { return lines_; }

  private:
    bool parse();

    bool active_ = false;
    int blocksRead_ = 0;
    QByteArray stream_;
    HeaderLines lines_;
};

} // namespace quorvel
