#pragma once
// The unit's reports turned into what the user reads: version labels, the settings block, the
// live channel report, the error report, the timing report and the session header. Each takes
// the received data bytes (data: message bytes from byte 4 on) and nothing else.

#include "link/IncomingFrame.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace quorvel {

using InDataBytes = std::array<uint8_t, InDataSize>;

struct VersionInfo {
    QString osLabel;   // "OS Version ...  2.0.03"
    QString coreLabel; // "Core Version ...  1.5.00"
    int unitVersion = 0;
    QString unitSerialText;
};
VersionInfo decodeVersion(const InDataBytes& d);

struct SettingsBlockInfo {
    int updateRate = 8000;
    float clockFactor = 1.0f;
    float timeScale = 1.0f;
    float frequencyScale = 32.768f;
    int busSpeed = 20000000;
    int masterClock = 2500000;
    QString rateLabel;
    QString busLabel;
    QString mclkLabel;
    QString gainLabel;
    QString colourLabel;
    std::array<uint8_t, 64> block{};
};
// The settings block of a memory reply from 0x2A00 (data from data[2]).
SettingsBlockInfo decodeSettingsBlock(const InDataBytes& d, int unitVersion);

struct ChannelReport {
    QString text;
    int activeChannels = 0;
};
ChannelReport decodeChannelReport(const InDataBytes& d, float clockFactor);

// "Low Stack Pointer = ..." from the error-data memory reply.
QString errorReportText(const InDataBytes& d);
QString routineName(uint8_t code);

// The lines of the unit timing report (status response 0x30).
QStringList timingReportLines(const InDataBytes& d);

// The six header texts of the first session-header block, or nothing while its end separator
// (0x9A) has not been seen. `dataCount` is the number of data bytes received.
std::optional<std::array<QString, 6>> parseSessionHeader(const InDataBytes& d, int dataCount);

} // namespace quorvel
