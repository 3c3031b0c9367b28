/*
 * Runs two unit queries as jobs. The error data job sends one memory read and turns the reply into
 * report text. The header job asks for header blocks one after another and feeds each into its
 * SessionHeaderReader, until the reader reports the header complete or runs out of blocks.
 */
#include "control/UnitQueryJobs.h"

#include "link/UnitReports.h"

namespace quorvel {

namespace {

constexpr int ErrorReportAddress = 0x0B94;

} // namespace

void ErrorDataJob::begin() {
    report_.clear();
    if (!send(addressMessage(CommandCode::ReadMemory, ErrorReportAddress))) finish(Result::Failed);
}

void ErrorDataJob::answered(Ticket, const MessageRecord&, const UnitReply& reply) {
    if (reply.code != IncomingCode::MemoryData) {
        finish(Result::Failed);
        return;
    }
    // Zero-filled first, so a reply shorter than InDataSize leaves the rest zero, and a longer one
    // is cut at InDataSize.
    InDataBytes data{};
    std::copy_n(reply.data.constData(), std::min<qsizetype>(reply.data.size(), InDataSize),
                data.begin());
    report_ = errorReportText(data);
    finish(Result::Done);
}

void HeaderReadJob::begin() {
    reader_.start();
    requestNext();
}

void HeaderReadJob::requestNext() {
    // The sub-code grows with the blocks read: RequestHeader1 first, then RequestHeader1 + 1 after
    // one block.
    if (!send(controlMessage(uint8_t(reader_.nextRequest())))) finish(Result::Failed);
}

void HeaderReadJob::answered(Ticket, const MessageRecord& message, const UnitReply& reply) {
    // Only the block asked for carries the header; any other answer ends the read with what came.
    if (reply.code != message.subCode()) {
        finish(Result::Failed);
        return;
    }
    const auto progress = reader_.addBlock(reply.blockData());
    if (progress == SessionHeaderReader::Progress::NeedMore) {
        requestNext();
        return;
    }
    // A read that ran out of blocks still finishes Done, so lines() gives the partial header.
    if (progress == SessionHeaderReader::Progress::Incomplete)
        host_.status("The session header from the Quorvel has no end marker.", 5);
    finish(Result::Done);
}

} // namespace quorvel
