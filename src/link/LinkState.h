#pragma once
// What the link keeps between calls: the port and its search, the outgoing queue and the message
// on the wire, the reply supervision, the receive state, what the unit told us, and what the
// window shows of it. One instance lives inside each Link; the rest of the program reads it
// through the link's accessors and asks for changes by calling the link.

#include "link/Frame.h"
#include "link/IncomingFrame.h"
#include "link/LinkLog.h"
#include "link/MessageQueue.h"
#include "link/StatusResponse.h"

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

// The unit's operating modes, as the mode-change message numbers them.
namespace UnitMode {
constexpr int Session = 0;
constexpr int Pc = 1;
constexpr int Dl1 = 2;
constexpr int Dl2 = 3;
constexpr int Das = 4;
constexpr int AudioStrobe = 5;
} // namespace UnitMode

// The editor's copy of the unit's 64-byte settings block at 0x2A00 (one spare byte).
using SettingsBytes = std::array<uint8_t, 65>;

struct PortButtonView {
    bool visible = true;
    uint32_t colour = PortButtonColour::Normal;
    QString devicePath;
    bool operator==(const PortButtonView&) const = default;
};

// The "Available Ports" panel.
struct PortPanelView {
    bool visible = false;
    bool examining = false; // caption "Examining Ports" on red while true
    QString caption = "Available Ports";
    std::array<PortButtonView, PortCount> buttons;
    int selected = 0; // COM number whose button is selected, 0 for none
    bool operator==(const PortPanelView&) const = default;
};

// What the main window shows of the link; the link signals viewChanged() when it changes.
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
    QString channelReportText; // live channel report
    bool channelReportVisible = false;
    int channelReportHeight = 0; // twips

    bool operator==(const LinkView&) const = default;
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
    bool linkPaused = false; // the ports are being examined
    bool replyChecking = true;
    bool keepAlive = true;
    int bridgeScanCount = 0;
    float lastBridgeScan = -1.0f;
    std::array<int, MaxBridges + 1> portList{};         // [0] = bridges found, [1..n] COM numbers
    std::array<QString, MaxBridges + 1> deviceIdList{}; // [1..n]
    QString shownSerial;     // the six serial characters shown in aboutTexts 3
    QString portDisplayName; // how messages name the port; "COM" + number when empty

    // A graceful close in progress: queued messages go out, then the line drains.
    bool closing = false;
    float closeStarted = 0.0f;
    int closeTicks = 0;
    // Ticks still to pass before the ports are examined.
    int examineTicks = 0;

    // Outgoing.
    MessageQueue queue;
    Outgoing sent;            // the message on the wire
    Outgoing saved;           // the unanswered message while contact is re-established
    bool stopPending = false; // STOP SESSION goes out once stopAt has passed
    Outgoing stopMessage;
    float stopAt = 0.0f;
    uint8_t lastCommand = 0;
    Ticket lastTicket = 0;

    // Supervision.
    ReplyState replyState = ReplyState::Ready;
    float replyTimeout = 0.5f;
    float sentTime = 0.0f;
    int transmissions = 0;      // of the message on the wire after rejections
    int damagedReplies = 0;     // replies to it that arrived damaged
    bool resendDamaged = false; // its reply came damaged: it goes again at once
    int noReplyCount = 0;
    bool reconnecting = false;
    float heartbeatTime = 0.0f;
    bool waitingForUnit = false; // the unit asked to wait before the next message
    float waitUntil = 0.0f;
    bool shutdownPending = false;

    // Incoming.
    ReceiveState rx;
    bool codecReadbackInHex = false;

    // What the unit told us.
    Ticket settingsTicket = 0; // the settings-block read asked for with the version
    int unitVersion = 0;
    QString unitSerialText;
    int busSpeed = 20000000;
    int masterClock = 2500000;
    SettingsBytes settingsBlock;

    EditorVersion editorVersion;
    LinkLog log;
    LinkView view;

    LinkState() { settingsBlock.fill(0xFF); }
};

} // namespace quorvel
