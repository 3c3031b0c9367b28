/*
 * Runs one archive download as a unit job. begin checks the session table, connects to the link's
 * session-data and tick signals, switches the unit's mode and asks for data up to the next free
 * address. Each block that arrives is stored and moves the progress bar. A status of all data sent
 * leads to checking the blocks and writing the file, while the time limit, a lost link or a cancel
 * end the job with nothing written. Every end goes through conclude, which tells the user and
 * finishes the job; ending drops both connections.
 */
#include "transfer/ArchiveJob.h"

#include "link/LinkTime.h"
#include "link/StatusResponse.h"
#include "platform/LocalFile.h"
#include "transfer/FlashMap.h"
#include "transfer/TransferOutcome.h"

namespace quorvel {

using namespace flashmap;

namespace {

constexpr float ArchiveTimeLimit = 90.0f;
const QString ArchiveCaption = QStringLiteral("Archiving sessions.");

} // namespace

ArchiveJob::ArchiveJob(Link& link, Host& host, const SessionTable& table, QString path,
                       QObject* parent)
    : UnitJob(link, host, parent), table_(table), path_(std::move(path)) {}

void ArchiveJob::conclude(Result result, const QString& text, Icon icon) {
    tellOutcome(host_, result, text, icon);
    finish(result, text);
}

void ArchiveJob::begin() {
    blocks_.clear();
    const int nextFree = table_.nextFreeAddress;
    // The next free address must lie inside the data area, below the session table, and there must
    // be at least one session.
    if (table_.sessions <= 0 || nextFree < SessionDataStart || nextFree >= SessionTableAddress) {
        conclude(Result::Failed,
                 "The unit's session table gives no data to archive.\nNo archive was written.",
                 Icon::Warning);
        return;
    }
    // Rounds up: 130 bytes of data need 3 blocks.
    expectedBlocks_ = (nextFree - SessionDataStart + MessageDataBytes - 1) / MessageDataBytes;
    started_ = host_.timeOfDay();
    listen();
    dataConnection_ = connect(
        &link_, &Link::sessionDataReceived, this, [this](int address, const QByteArray& data) {
            blocks_.push_back({address, data});
            // Progress is capped at 100 when more blocks arrive than expected; the max keeps a
            // zero block count from dividing by zero.
            progress(ArchiveCaption, 100 * std::min(int(blocks_.size()), expectedBlocks_) /
                                         std::max(1, expectedBlocks_));
        });
    tickConnection_ = connect(&link_, &Link::ticked, this, &ArchiveJob::checkTime);
    progress(ArchiveCaption, 0);
    // The mode change is sent first. Its result is not checked; only the failure of the read
    // request stops the job.
    send(controlMessage(ControlSubCode::ChangeMode, UnitMode::Dl2));
    if (!send(addressMessage(CommandCode::ReadSessionData, nextFree)))
        stoppedByLink(QStringLiteral("The port is closed."));
}

void ArchiveJob::ending() {
    disconnect(dataConnection_);
    disconnect(tickConnection_);
    UnitJob::ending();
}

void ArchiveJob::checkTime() {
    // The limit is checked on each link tick, so it is noticed within one tick after it passes.
    if (secondsSince(host_.timeOfDay(), started_) > ArchiveTimeLimit)
        conclude(Result::Failed,
                 "The archive did not finish within 90 seconds.\nNo archive was written.",
                 Icon::Warning);
}

void ArchiveJob::statusReceived(int status) {
    // Any other status goes to the default handling of UnitJob.
    if (status == UnitStatus::AllSessionDataSent) {
        writeArchive();
        return;
    }
    UnitJob::statusReceived(status);
}

void ArchiveJob::stoppedByLink(const QString&) {
    conclude(Result::Failed,
             "The archive stopped: the unit no longer answers.\nNo archive was written.",
             Icon::Warning);
}

void ArchiveJob::cancelRequested() {
    conclude(Result::Cancelled, "The archive was cancelled.\nNo archive was written.",
             Icon::Warning);
}

void ArchiveJob::writeArchive() {
    Archive archive;
    archive.sessions = table_.sessions;
    // Copies the 2n + 2 table bytes that the file format requires.
    for (int i = 0; i < 2 * table_.sessions + 2; ++i)
        archive.table.append(char(table_.bytes[size_t(i)]));
    archive.blocks = blocks_;
    // The blocks are checked before the file is touched, so a bad run writes nothing.
    if (const auto problem = checkArchiveBlocks(archive.blocks, table_.nextFreeAddress)) {
        conclude(Result::Failed, *problem, Icon::Warning);
        return;
    }
    QString error;
    if (!writeFileAtomically(path_, archiveFileBytes(archive), &error)) {
        conclude(Result::Failed, "The archive could not be written.\n" + path_ + "\n" + error,
                 Icon::Warning);
        return;
    }
    conclude(Result::Done,
             QString::number(table_.sessions) + " sessions archived to " + path_ + ".", Icon::None);
}

} // namespace quorvel
