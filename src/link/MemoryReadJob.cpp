/*
 * Reads unit memory as a chain of 64-byte ReadMemory requests and checks written data against it.
 * MemoryReadJob sends one request, waits for answered(), appends the block and sends the next, so
 * only one read is outstanding at a time. VerifyMemoryJob sorts and merges the written pieces into
 * 64-byte-aligned stretches. It runs one MemoryReadJob per stretch in turn, carrying a shared
 * block count so that progress runs once from 0 to 100. It then compares each piece with the bytes
 * read.
 */
#include "link/MemoryReadJob.h"

#include "platform/HexText.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr int BlockBytes = 64;

} // namespace

MemoryReadJob::MemoryReadJob(Link& link, Host& host, int start, int count, QString caption,
                             QObject* parent)
    : UnitJob(link, host, parent), start_(start), count_(count), caption_(std::move(caption)) {}

void MemoryReadJob::begin() {
    // The count is rounded up to whole blocks. For example, count 100 gives (100+63)/64 = 2
    // blocks, 128 bytes are read, and truncate cuts them to 100.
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
    // Progress covers the whole verify when a span is set. With 4 blocks before, next_ 1 and total
    // 10, it shows 50%.
    const int total = blocksTotal_ > 0 ? blocksTotal_ : blocks_;
    progress(caption_, 100 * (blocksBefore_ + next_) / std::max(1, total));
    if (!send(addressMessage(CommandCode::ReadMemory, start_ + next_ * BlockBytes)))
        finish(Result::Failed);
}

void MemoryReadJob::answered(Ticket, const MessageRecord& message, const UnitReply& reply) {
    // The requested address is rebuilt big-endian from bytes 4 and 5 of the sent message.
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
    // The next read starts only from here, after this block is accepted.
    readNext();
}

VerifyMemoryJob::VerifyMemoryJob(Link& link, Host& host, Pieces pieces, QString caption,
                                 QObject* parent)
    : Job(parent), link_(link), host_(host), pieces_(std::move(pieces)),
      caption_(std::move(caption)) {}

void VerifyMemoryJob::begin() {
    readFailed_ = false;
    difference_.clear();
    // Pieces far apart (the data and the session table) are read as separate stretches, so
    // nothing between them is read for nothing.
    ranges_.clear();
    Pieces sorted = pieces_;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [address, bytes] : sorted) {
        // Each piece is widened to block boundaries. Stretches that overlap or touch are merged.
        // For example, 20 bytes at 0x10 give 0–64, and 40 bytes at 0x30 start at 0, so the stretch
        // grows to 0–128.
        const int start = address / BlockBytes * BlockBytes;
        const int end = (address + int(bytes.size()) + BlockBytes - 1) / BlockBytes * BlockBytes;
        if (!ranges_.empty() && start <= ranges_.back().second)
            ranges_.back().second = std::max(ranges_.back().second, end);
        else
            ranges_.push_back({start, end});
    }
    blocksTotal_ = 0;
    for (const auto& [start, end] : ranges_)
        blocksTotal_ += (end - start) / BlockBytes;
    memory_.clear();
    readRange(0, 0);
}

void VerifyMemoryJob::readRange(size_t index, int blocksBefore) {
    if (index >= ranges_.size()) {
        progress(caption_, 100);
        compare();
        return;
    }
    const auto [start, end] = ranges_[index];
    auto* read = new MemoryReadJob(link_, host_, start, end - start, caption_, this);
    read->setProgressSpan(blocksBefore, blocksTotal_);
    // On failure the child's result becomes this job's result, and the remaining stretches are not
    // read.
    runStep(read, [this, read, index, blocksBefore, start](Result r) {
        if (r != Result::Done) {
            readFailed_ = true;
            finish(r);
            return;
        }
        memory_.push_back({start, read->bytes()});
        // The block count grows by the blocks just read, so the next stretch's progress continues
        // from there.
        readRange(index + 1, blocksBefore + int(read->bytes().size()) / BlockBytes);
    });
}

void VerifyMemoryJob::compare() {
    // Each piece lies wholly inside one merged stretch, so find_if finds the stretch that covers
    // it. The first differing byte ends the job.
    for (const auto& [address, expected] : pieces_) {
        const auto& [start, got] =
            *std::find_if(memory_.begin(), memory_.end(), [&](const auto& m) {
                return m.first <= address && address + expected.size() <= m.first + m.second.size();
            });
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
}

} // namespace quorvel
