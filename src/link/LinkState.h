#pragma once
// Everything the link keeps between calls: port flags, the message records and queue, the reply
// supervision, the receive state, what the unit told us, and what the window shows of it. One
// instance per link, owned by the application and passed by reference.

#include "link/Frame.h"
#include "link/IncomingFrame.h"
#include "link/LinkLog.h"
#include "link/MessageQueue.h"

#include <QString>
#include <array>
#include <cstdint>

namespace quorvel {

constexpr int PortCount = 16;
constexpr int MaxBridges = 8;

// Indicator colours as 0xBBGGRR.
namespace IndicatorColour {
constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t Yellow = 0x00FFFF;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Grey = 0xC0C0C0;
} // namespace IndicatorColour

// Background colours of the port option buttons after examining the ports (0 = normal).
namespace PortButtonColour {
constexpr uint32_t Normal = 0;
constexpr uint32_t InUse = 0xC0FFFF;
constexpr uint32_t Missing = 0xC0C0FF;
} // namespace PortButtonColour

// The about labels this link fills (aboutTexts index).
namespace AboutLabel {
constexpr int Editor = 0;
constexpr int Os = 1;
constexpr int Core = 2;
constexpr int Serial = 3;
constexpr int UpdateRate = 4;
constexpr int BusSpeed = 5;
constexpr int Mclk = 6;
constexpr int Gain = 7;
constexpr int Colours = 8;
constexpr int VidPid = 9;
constexpr int Count = 10;
} // namespace AboutLabel

struct PortButtonView {
    bool visible = true;
    uint32_t colour = PortButtonColour::Normal;
    QString devicePath;
};

// The "Available Ports" panel portPanel.
struct PortPanelView {
    bool visible = false;
    bool examining = false; // caption "Examining Ports" on red while true
    QString caption = "Available Ports";
    std::array<PortButtonView, PortCount> buttons;
    int selected = 0; // COM number whose button is selected, 0 for none
    bool cancelRequested = false;
};

// What the main window shows of the link; it reads this after every tick and command.
struct LinkView {
    uint32_t indicatorColour = IndicatorColour::Red;
    QString portStatusText;
    bool portOpen = false; // the port label offers a way to connect while it is closed
    std::array<QString, AboutLabel::Count> aboutTexts;
    bool aboutPanelVisible = false;
    QString usbInfoText;
    QString openPortCaption = "Open COM Port";
    bool setPortEnabled = true;
    bool installUsbVisible = true;
    bool serialCommandsVisible = true;
    QString openLogCaption = "Open Log File";
    PortPanelView portPanel;
    std::array<QString, 3> sessionInfo; // session count, next free address, free bytes
    QString channelReportText;          // live channel report
    bool channelReportVisible = false;
    int channelReportHeight = 0; // twips
    QString readoutText;         // memory read-out box (error report, codec read-back)
    bool getSessionHeaderEnabled = true;
};

struct EditorVersion {
    int major = 0;
    int minor = 1;
    int revision = 0;
};

struct LinkState {
    // Port.
    QString baud = "19200";
    bool portOk = false;
    QString portOpenError; // why the last open of the port failed, empty after a good open
    bool portClosedByUser = false;
    bool openRequested = false;
    bool lookForCp2102 = true;
    bool linkPaused = false;
    bool replyChecking = true; // the "Enable reply checking" item
    int bridgeScanCount = 0;
    float lastBridgeScan = -1.0f;
    std::array<int, MaxBridges + 1> portList{};         // [0] = bridges found, [1..n] COM numbers
    std::array<QString, MaxBridges + 1> deviceIdList{}; // [1..n]
    QString shownSerial;   // the six serial characters shown in aboutTexts 3
    int tickCountdown = 0; // timer ticks awaited by closing and examining ports

    // Outgoing.
    MessageRecord messageBuffer;
    MessageRecord sentMessage;
    MessageRecord savedMessage;
    MessageQueue queue;
    uint8_t lastCommand = 0;

    // Supervision.
    int replyState = 2;
    float replyTimeout = 0.5f;
    float sentTime = 0.0f;
    int resendCount = 0;
    int noReplyCount = 0;
    bool reconnecting = false;
    float heartbeatTime = 0.0f;
    int linkFlowState = 2;
    float waitUntil = 0.0f;
    bool linkAbort = false;
    bool unitAbort = false;
    bool shutdownPending = false;
    bool inTick = false;

    // Incoming.
    ReceiveState rx;
    bool settingsRequested = false;
    bool settingsReplyUnusable = false; // a reply to the settings read that could not be taken
    bool readingSessionTable = false;
    bool errorDataRequested = false;
    bool dumpRequested = false;
    bool sessionUploadActive = false;
    bool dacHexMode = false; // hex form of the codec read-back
    int sessionTableBlocks = 0;
    std::array<uint8_t, 512> sessionTableBuffer{};
    int sessionCount = -1; // sessions stored in the unit, -1 until its table was read
    int nextFreeAddress = 0;
    int freeBytes = 0;

    // What the unit told us.
    int unitVersion = 0;
    QString unitSerialText;
    int busSpeed = 20000000;
    int masterClock = 2500000;
    std::array<uint8_t, 65> settingsBlock; // 0..63 used

    EditorVersion editorVersion;
    LinkLog log;
    LinkView view;

    LinkState() { settingsBlock.fill(0xFF); }
};

} // namespace quorvel
