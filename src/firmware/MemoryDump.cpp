/*
 * Dumps code memory by polling. run asks for one 64-byte block, then yields to the host while
 * dumpRequested stays set, until the link gives up or the block's time runs out. The dumpBlock
 * hook is swapped in for the run and the previous one restored after, so blocks go into this run's
 * listing only while run is active. cancel only clears running_, which the loop checks before each
 * block and while it waits.
 */
#include "firmware/MemoryDump.h"

#include "firmware/MemoryListing.h"
#include "link/Link.h"
#include "link/LinkTime.h"
#include "platform/LocalFile.h"

#include <QFileInfo>

namespace quorvel {

namespace {

constexpr int LastAddress = 0xFFFF;
// Progress at the last block, 0xFFC0, is 54720 * 100 / 54783 = 99.
constexpr int DumpSpan = LastAddress - MemoryDump::FirstAddress; // 54783

QString hexAddress(int address) {
    return QString("%1").arg(address, 4, 16, QChar('0')).toUpper();
}

} // namespace

MemoryDump::MemoryDump(Link& link, Host& host, QString path)
    : link_(link), host_(host), path_(std::move(path)) {}

bool MemoryDump::linkGaveUp() const {
    return !link_.portOpen() || link_.state().linkAbort;
}

DumpResult MemoryDump::run() {
    LinkState& s = link_.state();
    DumpResult result;
    QString listing = dumpHeaderLine(host_.today(), host_.timeOfDay());
    const auto previousHook = link_.hooks.dumpBlock;
    link_.hooks.dumpBlock = [&](int address, const QByteArray& data) {
        listing += memoryBlockListing(address, data);
        ++result.blocks;
    };
    running_ = true;
    s.linkAbort = false;

    // 856 blocks, 0x2A00 to 0xFFC0; the next address, 0x10000, ends the loop.
    for (int address = FirstAddress; address <= LastAddress && running_; address += BlockSize) {
        if (onProgress) onProgress((address - FirstAddress) * 100 / DumpSpan);
        // onProgress may itself have cancelled the dump.
        if (!running_) break;
        s.dumpRequested = true;
        link_.queue(addressMessage(CommandCode::ReadMemory, address));
        const float asked = host_.timeOfDay();
        while (running_ && s.dumpRequested) {
            if (linkGaveUp() || secondsSince(host_.timeOfDay(), asked) > BlockTimeLimit) {
                result.outcome = DumpOutcome::NoAnswer;
                result.stoppedAt = address;
                running_ = false;
                break;
            }
            host_.yield();
        }
    }
    // running_ cleared without a NoAnswer can only have come from a cancel.
    if (result.outcome == DumpOutcome::Completed && !running_)
        result.outcome = DumpOutcome::Cancelled;
    running_ = false;
    // A block still on its way must not land in the next listing or in the settings.
    s.dumpRequested = false;
    link_.hooks.dumpBlock = previousHook;

    // The listing is written whatever the outcome, so a cancel or a missing block still keeps what
    // came in; a write failure replaces any other outcome.
    QString error;
    if (!writeFileAtomically(path_, listing.toLatin1(), &error)) {
        result.outcome = DumpOutcome::FileError;
        result.message = "The memory listing could not be written to " + path_ + ".\n" + error;
    } else if (result.outcome == DumpOutcome::NoAnswer) {
        result.message = "The memory dump stopped at " + hexAddress(result.stoppedAt) +
                         ": the Quorvel unit did not send that block.\n" + DumpFileName +
                         " keeps the blocks received before it.";
    }
    return result;
}

} // namespace quorvel
