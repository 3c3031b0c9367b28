#include "link/MemoryReadJob.h"
#include "platform/HexText.h"

namespace quorvel {

namespace {

constexpr int BlockBytes = 64;

} // namespace

MemoryReadJob::MemoryReadJob(Link& link, Host& host, int start, int count, QString caption,
                             QObject* parent)
    : UnitJob(link, host, parent), start_(start), count_(count), caption_(std::move(caption)) {}

void MemoryReadJob::begin() {
    blocks_ = (count_ + BlockBytes - 1) / BlockBytes;
    next_ = 0;
    bytes_.clear();
    readNext();
}

void MemoryReadJob::readNext() {
    if (cancelling()) {
        finish(Result::Cancelled);
        return;
    }
    if (next_ >= blocks_) {
        bytes_.truncate(count_);
        finish(Result::Done);
        return;
    }
    progress(caption_, 100 * next_ / std::max(1, blocks_));
    if (!send(addressMessage(CommandCode::ReadMemory, start_ + next_ * BlockBytes)))
        finish(Result::Failed);
}

void MemoryReadJob::answered(Ticket, const MessageRecord& message, const UnitReply& reply) {
    const int asked = message.data[4] * 256 + message.data[5];
    const QByteArray block = reply.blockData();
    // Only the block asked for, whole, counts; anything else means the read did not work.
    if (reply.code != IncomingCode::MemoryData || reply.address() != asked ||
        block.size() < BlockBytes) {
        finish(Result::Failed);
        return;
    }
    bytes_ += block;
    ++next_;
    readNext();
}

VerifyMemoryJob::VerifyMemoryJob(Link& link, Host& host, Pieces pieces, QString caption,
                                 QObject* parent)
    : Job(parent), link_(link), host_(host), pieces_(std::move(pieces)),
      caption_(std::move(caption)) {}

void VerifyMemoryJob::begin() {
    readFailed_ = false;
    difference_.clear();
    if (pieces_.empty()) {
        finish(Result::Done);
        return;
    }
    int start = pieces_.front().first;
    int end = start;
    for (const auto& [address, bytes] : pieces_) {
        start = std::min(start, address);
        end = std::max(end, address + int(bytes.size()));
    }
    start = start / BlockBytes * BlockBytes;
    end = (end + BlockBytes - 1) / BlockBytes * BlockBytes;
    auto* read = new MemoryReadJob(link_, host_, start, end - start, caption_, this);
    runStep(read, [this, read, start](Result r) {
        if (r != Result::Done) {
            readFailed_ = true;
            finish(r);
            return;
        }
        const QByteArray& got = read->bytes();
        for (const auto& [address, expected] : pieces_) {
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const char b = got[address - start + i];
                if (b == expected[i]) continue;
                difference_ = "Verification failed: the byte at " + hexAddress(address + int(i)) +
                              " reads " + hexByte(uint8_t(b)) + " where " +
                              hexByte(uint8_t(expected[i])) + " was stored.";
                finish(Result::Failed, difference_);
                return;
            }
        }
        finish(Result::Done);
    });
}

} // namespace quorvel
