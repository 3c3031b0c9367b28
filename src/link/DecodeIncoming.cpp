// Reception: assembling the unit's messages and acting on each by its code.

#include "link/Link.h"
#include "link/StatusResponse.h"
#include "link/UnitReports.h"

#include <algorithm>

namespace quorvel {

namespace {

// Bytes taken in one call at most, so that a line flooded with noise cannot hold the program.
constexpr int MaxBytesPerCall = 64 * 1024;
constexpr int SessionTableAddress = 0xEC00;
constexpr int SessionTableMaxBlocks = 8;
constexpr int SessionDataStart = 0x6C00;
constexpr int OsDataEnd = 0x2BC2;

int address(const ReceiveState& rx) {
    return rx.data[0] * 256 + rx.data[1];
}

QByteArray replyData(const ReceiveState& rx) {
    return QByteArray(reinterpret_cast<const char*>(rx.data.data()) + 2, rx.replyDataCount());
}

// A header block's bytes after its address (the frame holds at most 72 data bytes).
QByteArray headerData(const ReceiveState& rx) {
    const int count = std::clamp(rx.length - 5, 0, InDataSize - 2);
    return QByteArray(reinterpret_cast<const char*>(rx.data.data()) + 2, count);
}

} // namespace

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
    if (!s_.log.isOpen()) return;
    s_.log.line("Quorvel -> PC : " + secondsText(now()) + " : " + logText + " BAUD " + s_.baud);
    writeHexLines(s_.rx.trace, 80, "Something amiss with log structure.");
    s_.log.line("");
}

void Link::dispatchIncoming(QString& logText) {
    const auto& d = s_.rx.data;
    switch (s_.rx.command) {
    case IncomingCode::SegmentData: {
        logText = "Received Segment Data";
        const ChannelReport r = decodeChannelReport(d, c_.scales.clockFactor);
        s_.view.channelReportText = r.text;
        s_.view.channelReportHeight = 850 * r.activeChannels + 250;
        s_.view.channelReportVisible = true;
        s_.replyState = Reply::Ready;
        break;
    }
    case IncomingCode::MemoryData:
        memoryContents(logText);
        s_.replyState = Reply::Ready;
        break;
    case IncomingCode::XfmRead:
        logText = " XFm_read";
        s_.replyState = Reply::Ready;
        break;
    case IncomingCode::DacRead:
        logText = " DAC_read";
        if (s_.dacHexMode) {
            QStringList hex;
            for (int i = 0; i <= s_.rx.length - 7 && i < InDataSize; ++i)
                hex << QString("%1").arg(d[i], 2, 16, QChar('0')).toUpper();
            logText += hex.join(" : ");
        } else {
            s_.view.readoutText += QString::number(d[0]) + ":" + QString::number(d[1]);
        }
        s_.replyState = Reply::Ready;
        break;
    case IncomingCode::SessionData:
        sessionDataBlock(logText);
        break;
    case IncomingCode::Status:
        statusResponse(logText);
        break;
    default: // the four session-header blocks
        logText = "received session header data";
        // Every header block is an answer; only the first one carries the header lines.
        s_.replyState = Reply::Ready;
        if (hooks.sessionHeaderBlock)
            hooks.sessionHeaderBlock(s_.rx.command, headerData(s_.rx));
        else if (s_.rx.command == IncomingCode::Header1)
            sessionHeader();
        break;
    }
}

void Link::memoryContents(QString& logText) {
    logText = "Received FLASH Data";
    if (s_.readingSessionTable) {
        logText = "Received Session Addresses";
        sessionTableBlock();
    } else if (s_.errorDataRequested) {
        s_.errorDataRequested = false;
        s_.view.readoutText = errorReportText(s_.rx.data);
    } else if (s_.dumpRequested) {
        s_.dumpRequested = false;
        if (hooks.dumpBlock) hooks.dumpBlock(address(s_.rx), replyData(s_.rx));
    } else if (s_.settingsRequested && address(s_.rx) == SettingsBlockAddress &&
               s_.rx.replyDataCount() == SettingsBlockSize) {
        // Only the block really read from 0x2A00 is taken for the settings: anything else
        // would be written back into the unit by the next storeSettingsBlock.
        s_.settingsRequested = false;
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
    } else if (s_.settingsRequested) {
        // The read of the settings was answered with something else: the settings stay unknown,
        // and whoever waits for them hears of it at once.
        s_.settingsReplyUnusable = true;
    }
}

void Link::sessionTableBlock() {
    const int k = s_.sessionTableBlocks;
    if (k < 0 || k >= SessionTableMaxBlocks) {
        s_.readingSessionTable = false;
        return;
    }
    const QByteArray data = replyData(s_.rx);
    for (int i = 0; i < data.size(); ++i)
        s_.sessionTableBuffer[64 * k + i] = static_cast<uint8_t>(data[i]);

    int entries = -1;
    for (int e = 0; 2 * e + 1 < 64 * (k + 1); ++e) {
        if (s_.sessionTableBuffer[2 * e] == 0xFF && s_.sessionTableBuffer[2 * e + 1] == 0xFF) {
            entries = e;
            break;
        }
    }
    if (entries < 0) {
        s_.sessionTableBlocks = k + 1;
        if (s_.sessionTableBlocks < SessionTableMaxBlocks) {
            const int next = s_.sessionTableBlocks;
            queue(addressMessage(CommandCode::ReadMemory, SessionTableAddress + 64 * next));
        } else {
            s_.readingSessionTable = false;
            tellUser("The maximum number of sessions has been allocated.\n"
                     "Erase the session memory if you want to store any new sessions.",
                     Buttons::Ok);
        }
        return;
    }
    s_.readingSessionTable = false;
    if (entries == 1) {
        tellUser("The Session Address table isn't formatted properly\n"
                 "All sessions should be reloaded.",
                 Buttons::Ok);
        return;
    }
    s_.sessionCount = entries == 0 ? 0 : entries - 1;
    s_.view.sessionInfo[0] = QString::number(s_.sessionCount);
    if (entries >= 2) {
        const int last = 2 * (entries - 1);
        s_.nextFreeAddress = s_.sessionTableBuffer[last] * 256 + s_.sessionTableBuffer[last + 1];
        s_.freeBytes = 32768 - (s_.nextFreeAddress - SessionDataStart);
        s_.view.sessionInfo[1] = QString::number(s_.nextFreeAddress);
        s_.view.sessionInfo[2] = QString::number(s_.freeBytes);
    }
}

void Link::sessionDataBlock(QString& logText) {
    const int a = address(s_.rx);
    const QByteArray data = replyData(s_.rx);
    s_.replyState = Reply::Ready;
    if (a >= SettingsBlockAddress && a < OsDataEnd) {
        logText = " SES_dataReceived OS data block";
        // Only the first block of the operating data fits the settings copy.
        const int offset = a - SettingsBlockAddress;
        for (int i = 0; i < data.size() && offset + i < SettingsBlockSize; ++i)
            s_.settingsBlock[offset + i] = static_cast<uint8_t>(data[i]);
        if (a + 64 < OsDataEnd) queue(addressMessage(CommandCode::ReadSessionData, a + 64));
    } else {
        logText = "Received FLASH SESSION Data";
        if (archiveFile && archiveFile->isOpen()) {
            // One archive line: the block's address bytes, then its data, each followed by ",".
            QString line =
                QString::number(s_.rx.data[0]) + "," + QString::number(s_.rx.data[1]) + ",";
            for (char b : data)
                line += QString::number(static_cast<uint8_t>(b)) + ",";
            archiveFile->write((line + "\r\n").toLatin1());
        }
        queue(controlMessage(ControlSubCode::ContinueSessionData));
    }
    s_.sessionUploadActive = false;
}

void Link::sessionHeader() {
    const auto fields = parseSessionHeader(s_.rx.data, s_.rx.length - 3);
    if (!fields) return;
    for (int i = 0; i < HeaderLineCount; ++i)
        c_.session.headerLines[i] = (*fields)[i];
    c_.session.headerFromUnit = true;
    c_.session.headerPanelVisible = true;
    s_.view.getSessionHeaderEnabled = false;
    s_.linkFlowState = Flow::Normal;
    if (hooks.sessionHeaderReceived) hooks.sessionHeaderReceived();
}

} // namespace quorvel
