// Reception: assembling the unit's messages and acting on each by its code.

#include "link/Link.h"
#include "link/StatusResponse.h"
#include "link/UnitReports.h"

namespace quorvel {

namespace {

// Bytes taken in one call at most, so that a line flooded with noise cannot hold the program.
constexpr int MaxBytesPerCall = 64 * 1024;
constexpr int SessionTableAddress = 0xEC00;
constexpr int SessionTableMaxBlocks = 8;
constexpr int SessionDataStart = 0x6C00;
constexpr int OsDataEnd = 0x2BC2;

int address(const ReceiveState& rx) {
    return rx.InData[0] * 256 + rx.InData[1];
}

QByteArray replyData(const ReceiveState& rx) {
    return QByteArray(reinterpret_cast<const char*>(rx.InData.data()) + 2, rx.replyDataCount());
}

} // namespace

void Link::DecodeIncoming() {
    int taken = 0;
    while (portOpen() && taken < MaxBytesPerCall) {
        const int waiting = port_->bytesWaiting();
        if (waiting <= 0) break;
        const QByteArray bytes = port_->read(std::min(waiting, MaxBytesPerCall - taken));
        if (bytes.isEmpty()) break;
        taken += bytes.size();
        for (char c : bytes) {
            switch (FeedIncomingByte(s_.rx, static_cast<uint8_t>(c))) {
            case ByteOutcome::Stored:
                break;
            case ByteOutcome::Refused:
                s_.log.text("#");
                break;
            case ByteOutcome::ChecksumError:
                writeIncomingEntry("Incoming Checksum Error");
                s_.rx.reset();
                break;
            case ByteOutcome::Complete: {
                QString logText;
                dispatchIncoming(logText);
                writeIncomingEntry(logText);
                s_.rx.reset();
                break;
            }
            }
        }
    }
}

void Link::writeIncomingEntry(const QString& logText) {
    if (!s_.log.LinkLogOn()) return;
    s_.log.line("Quorvel -> PC : " + secondsText(now()) + " : " + logText + " BAUD " + s_.Baud);
    writeHexLines(s_.rx.trace, 80, "Something amiss with log structure.");
    s_.log.line("");
}

void Link::dispatchIncoming(QString& logText) {
    const auto& d = s_.rx.InData;
    switch (s_.rx.InCommand) {
    case InCode::SegmentData: {
        logText = "Received Segment Data";
        const ChannelReport r = DecodeChannelReport(d, c_.scales.clockFactor);
        s_.view.txtCalc = r.text;
        s_.view.fraCalcsHeight = 850 * r.activeChannels + 250;
        s_.view.fraCalcsVisible = true;
        s_.ReplyState = Reply::Ready;
        break;
    }
    case InCode::MemoryData:
        memoryContents(logText);
        s_.ReplyState = Reply::Ready;
        break;
    case InCode::XfmRead:
        logText = " XFm_read";
        s_.ReplyState = Reply::Ready;
        break;
    case InCode::DacRead:
        logText = " DAC_read";
        if (s_.DacHexMode) {
            QStringList hex;
            for (int i = 0; i <= s_.rx.InLength - 7 && i < InDataSize; ++i)
                hex << QString("%1").arg(d[i], 2, 16, QChar('0')).toUpper();
            logText += hex.join(" : ");
        } else {
            s_.view.txtDLdata += QString::number(d[0]) + ":" + QString::number(d[1]);
        }
        s_.ReplyState = Reply::Ready;
        break;
    case InCode::SessionData:
        sessionDataBlock(logText);
        break;
    case InCode::Status:
        statusResponse(logText);
        break;
    default: // the four session-header blocks
        logText = "received session header data";
        // Every header block is an answer; only the first one carries the header lines.
        s_.ReplyState = Reply::Ready;
        if (s_.rx.InCommand == InCode::Header1) sessionHeader();
        break;
    }
}

void Link::memoryContents(QString& logText) {
    logText = "Received FLASH Data";
    if (s_.ReadingSessionTable) {
        logText = "Received Session Addresses";
        sessionTableBlock();
    } else if (s_.ErrorDataRequested) {
        s_.ErrorDataRequested = false;
        s_.view.txtDLdata = ErrorReportText(s_.rx.InData);
    } else if (s_.DumpRequested) {
        s_.DumpRequested = false;
        if (hooks.dumpBlock) hooks.dumpBlock(address(s_.rx), replyData(s_.rx));
    } else if (s_.SettingsRequested && address(s_.rx) == SettingsBlockAddress &&
               s_.rx.replyDataCount() == SettingsBlockSize) {
        // Only the block really read from 0x2A00 is taken for the settings: anything else
        // would be written back into the unit by the next StoreSettingsBlock.
        s_.SettingsRequested = false;
        const SettingsBlockInfo info = DecodeSettingsBlock(s_.rx.InData, s_.UnitVersion);
        c_.settings.updateRate = info.updateRate;
        c_.scales.clockFactor = info.clockFactor;
        c_.scales.timeScale = info.timeScale;
        c_.scales.frequencyScale = info.frequencyScale;
        s_.busSpeed = info.busSpeed;
        s_.MCLK = info.MCLK;
        s_.view.lblAbout[AboutLabel::UpdateRate] = info.rateLabel;
        s_.view.lblAbout[AboutLabel::BusSpeed] = info.busLabel;
        s_.view.lblAbout[AboutLabel::Mclk] = info.mclkLabel;
        s_.view.lblAbout[AboutLabel::Gain] = info.gainLabel;
        s_.view.lblAbout[AboutLabel::Colours] = info.colourLabel;
        std::copy(info.block.begin(), info.block.end(), s_.SettingsBlock.begin());
    }
}

void Link::sessionTableBlock() {
    const int k = s_.SessionTableBlocks;
    if (k < 0 || k >= SessionTableMaxBlocks) {
        s_.ReadingSessionTable = false;
        return;
    }
    const QByteArray data = replyData(s_.rx);
    for (int i = 0; i < data.size(); ++i)
        s_.SessionTableBuffer[64 * k + i] = static_cast<uint8_t>(data[i]);

    int entries = -1;
    for (int e = 0; 2 * e + 1 < 64 * (k + 1); ++e) {
        if (s_.SessionTableBuffer[2 * e] == 0xFF && s_.SessionTableBuffer[2 * e + 1] == 0xFF) {
            entries = e;
            break;
        }
    }
    if (entries < 0) {
        s_.SessionTableBlocks = k + 1;
        if (s_.SessionTableBlocks < SessionTableMaxBlocks) {
            const int next = s_.SessionTableBlocks;
            queue(AddressMessage(Cmd::ReadMemory, SessionTableAddress + 64 * next));
        } else {
            s_.ReadingSessionTable = false;
            c_.host.message("The maximum number of sessions has been allocated.\n"
                            "Erase the session memory if you want to store any new sessions.",
                            Buttons::Ok);
        }
        return;
    }
    s_.ReadingSessionTable = false;
    if (entries == 1) {
        c_.host.message("The Session Address table isn't formatted properly\n"
                        "All sessions should be reloaded.",
                        Buttons::Ok);
        return;
    }
    s_.SessionCount = entries == 0 ? 0 : entries - 1;
    s_.view.lblSesInfo[0] = QString::number(s_.SessionCount);
    if (entries >= 2) {
        const int last = 2 * (entries - 1);
        s_.NextFreeAddress = s_.SessionTableBuffer[last] * 256 + s_.SessionTableBuffer[last + 1];
        s_.FreeBytes = 32768 - (s_.NextFreeAddress - SessionDataStart);
        s_.view.lblSesInfo[1] = QString::number(s_.NextFreeAddress);
        s_.view.lblSesInfo[2] = QString::number(s_.FreeBytes);
    }
}

void Link::sessionDataBlock(QString& logText) {
    const int a = address(s_.rx);
    const QByteArray data = replyData(s_.rx);
    s_.ReplyState = Reply::Ready;
    if (a >= SettingsBlockAddress && a < OsDataEnd) {
        logText = " SES_dataReceived OS data block";
        // Only the first block of the operating data fits the settings copy.
        const int offset = a - SettingsBlockAddress;
        for (int i = 0; i < data.size() && offset + i < SettingsBlockSize; ++i)
            s_.SettingsBlock[offset + i] = static_cast<uint8_t>(data[i]);
        if (a + 64 < OsDataEnd) queue(AddressMessage(Cmd::ReadSessionData, a + 64));
    } else {
        logText = "Received FLASH SESSION Data";
        if (ArchiveFile && ArchiveFile->isOpen()) {
            // One archive line: the block's address bytes, then its data, each followed by ",".
            QString line =
                QString::number(s_.rx.InData[0]) + "," + QString::number(s_.rx.InData[1]) + ",";
            for (char b : data)
                line += QString::number(static_cast<uint8_t>(b)) + ",";
            ArchiveFile->write((line + "\r\n").toLatin1());
        }
        queue(ControlMessage(Ctl::ContinueSessionData));
    }
    s_.SessionUploadActive = false;
}

void Link::sessionHeader() {
    const auto fields = ParseSessionHeader(s_.rx.InData, s_.rx.InLength - 3);
    if (!fields) return;
    for (int i = 0; i < HeaderLineCount; ++i)
        c_.session.headerLines[i] = (*fields)[i];
    c_.session.headerFromUnit = true;
    c_.session.headerPanelVisible = true;
    s_.view.mnuGetSesHeaderEnabled = false;
    s_.LinkFlowState = Flow::Normal;
    if (hooks.sessionHeaderReceived) hooks.sessionHeaderReceived();
}

} // namespace quorvel
