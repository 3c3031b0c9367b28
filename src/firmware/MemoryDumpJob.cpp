/*
 * Runs the same dump as a job driven by events instead of a waiting loop. begin starts the listing
 * and asks for the first block, each answer adds its block and asks for the next, and the link's
 * tick checks the time of the block last asked for. Each way out goes through end, which writes
 * the listing and finishes the job. ending drops the tick connection that begin made.
 */
#include "firmware/MemoryDumpJob.h"

#include "firmware/MemoryListing.h"
#include "link/LinkTime.h"
#include "platform/LocalFile.h"

#include <QFileInfo>

namespace quorvel {

namespace {

constexpr int LastAddress = 0xFFFF;
constexpr int DumpSpan = LastAddress - MemoryDumpJob::FirstAddress; // 54783

} // namespace

MemoryDumpJob::MemoryDumpJob(Link& link, Host& host, QString path, QObject* parent)
    : UnitJob(link, host, parent), path_(std::move(path)) {}

void MemoryDumpJob::begin() {
    listing_ = dumpHeaderLine(host_.today(), host_.timeOfDay());
    address_ = FirstAddress;
    blocks_ = 0;
    outcome_ = DumpOutcome::Completed;
    tickConnection_ = connect(&link_, &Link::ticked, this, &MemoryDumpJob::checkTime);
    requestNext();
}

void MemoryDumpJob::ending() {
    disconnect(tickConnection_);
    UnitJob::ending();
}

void MemoryDumpJob::requestNext() {
    if (address_ > LastAddress) {
        end(DumpOutcome::Completed);
        return;
    }
    // Progress is reported before each request, from 0 at 0x2A00 to 99 at 0xFFC0.
    progress({}, (address_ - FirstAddress) * 100 / DumpSpan);
    asked_ = host_.timeOfDay();
    // A request that cannot be sent ends the dump as if the block had not come.
    if (!send(addressMessage(CommandCode::ReadMemory, address_))) end(DumpOutcome::NoAnswer);
}

void MemoryDumpJob::answered(Ticket, const MessageRecord&, const UnitReply& reply) {
    // A reply with another code adds nothing to the listing, but the dump still moves on to the
    // next block.
    if (reply.code == IncomingCode::MemoryData) {
        listing_ += memoryBlockListing(reply.address(), reply.blockData());
        ++blocks_;
    }
    // A cancel asked for while this block was on its way takes effect here, after the block has
    // been kept.
    if (cancelling()) {
        end(DumpOutcome::Cancelled);
        return;
    }
    address_ += BlockSize;
    requestNext();
}

void MemoryDumpJob::checkTime() {
    // asked_ is set again with each request, so the limit holds for each block, not for the whole
    // dump.
    if (secondsSince(host_.timeOfDay(), asked_) > BlockTimeLimit) end(DumpOutcome::NoAnswer);
}

void MemoryDumpJob::stoppedByLink(const QString&) {
    end(DumpOutcome::NoAnswer);
}

// With a block still outstanding, ending is left to answered, which sees cancelling().
void MemoryDumpJob::cancelRequested() {
    // The block on its way still goes into the listing.
    if (outstanding() == 0) end(DumpOutcome::Cancelled);
}

void MemoryDumpJob::end(DumpOutcome outcome) {
    outcome_ = outcome;
    QString error;
    QString text;
    // A write failure overrides the outcome, so Completed, Cancelled and NoAnswer alike become
    // FileError.
    if (!writeFileAtomically(path_, listing_.toLatin1(), &error)) {
        outcome_ = DumpOutcome::FileError;
        text = "The memory listing could not be written to " + path_ + ".\n" + error;
    } else if (outcome_ == DumpOutcome::NoAnswer) {
        // address_ is the block that did not come, shown as four upper-case hex digits, such as
        // 2A40.
        text = "The memory dump stopped at " +
               QString("%1").arg(address_, 4, 16, QChar('0')).toUpper() +
               ": the Quorvel unit did not send that block.\n" + QFileInfo(path_).fileName() +
               " keeps the blocks received before it.";
    }
    // NoAnswer and FileError both finish as Failed and carry text.
    const Result result = outcome_ == DumpOutcome::Completed   ? Result::Done
                          : outcome_ == DumpOutcome::Cancelled ? Result::Cancelled
                                                               : Result::Failed;
    finish(result, text);
}

} // namespace quorvel
