// Reception: assembling the unit's messages and acting on each by its code.

#include "link/CommandLog.h"
#include "link/Link.h"
#include "link/StatusResponse.h"
#include "link/UnitReports.h"

#include <algorithm>

namespace quorvel {

namespace {

// Bytes taken in one call at most, so that a line flooded with noise cannot hold the program.
constexpr int MaxBytesPerCall = 64 * 1024;
// The exclusive end of the addresses whose session-data blocks are handled as operating data
// instead of being passed on as archive blocks.
constexpr int OsDataEnd = 0x2BC2;

// The first two data bytes of a memory or session-data reply, high byte first.
int address(const ReceiveState& rx) {
    return rx.data[0] * 256 + rx.data[1];
}

// Starts after the two address bytes and takes replyDataCount bytes, so at most 64.
QByteArray replyData(const ReceiveState& rx) {
    return QByteArray(reinterpret_cast<const char*>(rx.data.data()) + 2, rx.replyDataCount());
}

} // namespace

// Reads in chunks whose total per call never passes MaxBytesPerCall. It stops when the port
// closes, nothing is waiting, or a read comes back empty. Bytes left over wait for the next call,
// and a half-received message stays in s_.rx between calls.
void Link::decodeIncoming() {
    int taken = 0;
    while (portOpen() && taken < MaxBytesPerCall) {
        const int waiting = port_->bytesWaiting();
        if (waiting <= 0) break;
        const QByteArray bytes = port_->read(std::min(waiting, MaxBytesPerCall - taken));
        if (bytes.isEmpty()) break;
        taken += bytes.size();
        for (char c : bytes) {
            switch (feedIncomingByte(s_.rx, static_cast<uint8_t>(c))) {
            case ByteOutcome::Stored:
                break;
            case ByteOutcome::Refused:
                s_.log.text("#");
                break;
            case ByteOutcome::ChecksumError:
                // The entry is written before the reset because it prints s_.rx.trace. The reset
                // lets the next byte start a new frame.
                writeIncomingEntry("Incoming Checksum Error");
                s_.rx.reset();
                damagedReply();
                break;
            case ByteOutcome::Complete: {
                QString logText;
                // Holds bytes 4..L of the message (length minus 3 bytes from data[0]), recorded
                // before the dispatch acts on it; a length of 7 keeps 4 bytes.
                lastReply_ = {
                    s_.rx.command,
                    QByteArray(reinterpret_cast<const char*>(s_.rx.data.data()), s_.rx.length - 3)};
                dispatchIncoming(logText);
                // Written after dispatch, so it carries the text the handler chose, and before the
                // reset, which clears the trace.
                writeIncomingEntry(logText);
                s_.rx.reset();
                break;
            }
            }
        }
    }
}

void Link::replyReady() {
    s_.replyState = ReplyState::Ready;
}

void Link::writeIncomingEntry(const QString& logText) {
    // Nothing is written while the log is closed; the received message's byte trace follows its
    // header line.
    if (!s_.log.isOpen()) return;
    s_.log.line("Quorvel -> PC : " + secondsText(now()) + " : " + logText + " BAUD " + s_.baud);
    writeHexLines(s_.rx.trace, 80, "Something amiss with log structure.");
    s_.log.line("");
}

void Link::dispatchIncoming(QString& logText) {
    const auto& d = s_.rx.data;
    // Most codes set the reply state to Ready here. Session data does so inside sessionDataBlock,
    // and status is left to statusResponse.
    switch (s_.rx.command) {
    case IncomingCode::SegmentData: {
        logText = "Received Segment Data";
        const ChannelReport r = decodeChannelReport(d, c_.scales.clockFactor);
        s_.view.channelReportText = r.text;
        // 850 per active channel plus 250, so two active channels give 1950.
        s_.view.channelReportHeight = 850 * r.activeChannels + 250;
        s_.view.channelReportVisible = true;
        replyReady();
        break;
    }
    case IncomingCode::MemoryData:
        memoryContents(logText);
        replyReady();
        break;
    case IncomingCode::XfmRead:
        logText = " XFm_read";
        replyReady();
        break;
    case IncomingCode::DacRead:
        logText = " DAC_read";
        if (s_.codecReadbackInHex) {
            QStringList hex;
            // Shows bytes 0..length-7, bounded by the array; a length of 9 shows three bytes.
            for (int i = 0; i <= s_.rx.length - 7 && i < InDataSize; ++i)
                hex << QString("%1").arg(d[i], 2, 16, QChar('0')).toUpper();
            logText += hex.join(" : ");
        }
        replyReady();
        break;
    case IncomingCode::SessionData:
        sessionDataBlock(logText);
        break;
    case IncomingCode::Status:
        statusResponse(logText);
        break;
    // Only the codes isAcceptedIncomingCode admits get here, so this default takes just the header
    // codes 0x29..0x2C.
    default: // the four session-header blocks; whoever asked reads them from the reply
        logText = "received session header data";
        replyReady();
        break;
    }
}

void Link::memoryContents(QString& logText) {
    logText = s_.sent.replyLogText.isEmpty() ? "Received FLASH Data" : s_.sent.replyLogText;
    // Acts only when a settings read is outstanding and this reply belongs to that ticket. The
    // ticket is cleared before the block is checked, so settingsReadTicket() reads 0 even when the
    // block is refused.
    if (!s_.settingsTicket || s_.sent.ticket != s_.settingsTicket) return;
    s_.settingsTicket = 0;
    // Only the block really read from 0x2A00 is taken for the settings: anything else would be
    // written back into the unit by the next store of the settings.
    if (address(s_.rx) != SettingsBlockAddress || s_.rx.replyDataCount() != SettingsBlockSize)
        return;
    const SettingsBlockInfo info = decodeSettingsBlock(s_.rx.data, s_.unitVersion);
    c_.settings.updateRate = info.updateRate;
    c_.scales.clockFactor = info.clockFactor;
    c_.scales.timeScale = info.timeScale;
    c_.scales.frequencyScale = info.frequencyScale;
    s_.busSpeed = info.busSpeed;
    s_.masterClock = info.masterClock;
    s_.view.aboutTexts[AboutLabel::UpdateRate] = info.rateLabel;
    s_.view.aboutTexts[AboutLabel::BusSpeed] = info.busLabel;
    s_.view.aboutTexts[AboutLabel::Mclk] = info.mclkLabel;
    s_.view.aboutTexts[AboutLabel::Gain] = info.gainLabel;
    s_.view.aboutTexts[AboutLabel::Colours] = info.colourLabel;
    std::copy(info.block.begin(), info.block.end(), s_.settingsBlock.begin());
    // Emitted after every field and label is updated, so listeners see the new settings.
    emit settingsReceived();
}

void Link::sessionDataBlock(QString& logText) {
    const int a = address(s_.rx);
    const QByteArray data = replyData(s_.rx);
    // Marked Ready before the follow-up request below is sent.
    replyReady();
    if (a >= SettingsBlockAddress && a < OsDataEnd) {
        logText = " SES_dataReceived OS data block";
        // Only the first block of the operating data fits the settings copy.
        const int offset = a - SettingsBlockAddress;
        // Only bytes falling in the 64 bytes from SettingsBlockAddress are copied: the block at
        // 0x2A00 fills the whole copy, while the block at 0x2A40 (offset 64) copies nothing.
        for (int i = 0; i < data.size() && offset + i < SettingsBlockSize; ++i)
            s_.settingsBlock[offset + i] = static_cast<uint8_t>(data[i]);
        // Asks for the next 64-byte block while it starts below OsDataEnd: after 0x2B80 comes
        // 0x2BC0, and that block ends the chain because 0x2C00 is not below 0x2BC2.
        if (a + 64 < OsDataEnd) send(addressMessage(CommandCode::ReadSessionData, a + 64));
        return;
    }
    logText = "Received FLASH SESSION Data";
    emit sessionDataReceived(a, data);
    // Archive blocks go to listeners first, then the unit is asked to continue.
    send(controlMessage(ControlSubCode::ContinueSessionData));
}

} // namespace quorvel
