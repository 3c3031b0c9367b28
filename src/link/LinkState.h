#pragma once
// Everything the link keeps between calls: port flags, the message records and queue, the reply
// supervision, the receive state, what the unit told us, and what the window shows of it. One
// instance per link, owned by the application and passed by reference.

#include "link/Frame.h"
#include "link/IncomingFrame.h"
#include "link/LinkLog.h"
#include "link/MesgQueue.h"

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

// The about labels this link fills (lblAbout index).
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

// The "Available Ports" panel fraSelctPort.
struct PortPanelView {
    bool visible = false;
    bool examining = false; // caption "Examining Ports" on red while true
    QString caption = "Available Ports";
    std::array<PortButtonView, PortCount> optPortNum;
    int selected = 0; // COM number whose button is selected, 0 for none
    bool cancelRequested = false;
};

// What the main window shows of the link; it reads this after every tick and command.
struct LinkView {
    uint32_t shpCirkl = IndicatorColour::Red;
    QString lblPortStat;
    std::array<QString, AboutLabel::Count> lblAbout;
    bool AboutPanelVisible = false;
    QString txtUSBinfo;
    QString mnuAccessCommPortCaption = "Open COM Port";
    bool mnuSetCommPortEnabled = true;
    bool mnuInstallUSBVisible = true;
    bool mnuSerComVisible = true;
    QString mnuOpenLogCaption = "Open Log File";
    PortPanelView fraSelctPort;
    std::array<QString, 3> lblSesInfo; // session count, next free address, free bytes
    QString txtCalc;                   // live channel report
    bool fraCalcsVisible = false;
    int fraCalcsHeight = 0; // twips
    QString txtDLdata;      // memory read-out box (error report, codec read-back)
    bool mnuGetSesHeaderEnabled = true;
};

struct EditorVersion {
    int major = 0;
    int minor = 1;
    int revision = 0;
};

struct LinkState {
    // Port.
    QString Baud = "19200";
    bool PortOk = false;
    bool PortClosedByUser = false;
    bool OpenRequested = false;
    bool LookForCP2102 = true;
    bool LinkPaused = false;
    bool ReplyChecking = true; // the "Enable reply checking" item
    int BridgeScanCount = 0;
    float LastBridgeScan = -1.0f;
    std::array<int, MaxBridges + 1> portList{};         // [0] = bridges found, [1..n] COM numbers
    std::array<QString, MaxBridges + 1> deviceIdList{}; // [1..n]
    QString ShownSerial;   // the six serial characters shown in lblAbout 3
    int TickCountdown = 0; // timer ticks awaited by closing and examining ports

    // Outgoing.
    MessageRecord MesgBuffer;
    MessageRecord SentMesg;
    MessageRecord SavedMesg;
    MesgQueue queue;
    uint8_t LastCommand = 0;

    // Supervision.
    int ReplyState = 2;
    float ReplyTimeout = 0.5f;
    float SentTime = 0.0f;
    int ResendCount = 0;
    int NoReplyCount = 0;
    bool Reconnecting = false;
    float HeartbeatTime = 0.0f;
    int LinkFlowState = 2;
    float WaitUntil = 0.0f;
    bool LinkAbort = false;
    bool UnitAbort = false;
    bool ShutdownPending = false;
    bool InTick = false;

    // Incoming.
    ReceiveState rx;
    bool SettingsRequested = false;
    bool ReadingSessionTable = false;
    bool ErrorDataRequested = false;
    bool DumpRequested = false;
    bool SessionUploadActive = false;
    bool DacHexMode = false; // hex form of the codec read-back
    int SessionTableBlocks = 0;
    std::array<uint8_t, 512> SessionTableBuffer{};
    int SessionCount = -1; // sessions stored in the unit, -1 until its table was read
    int NextFreeAddress = 0;
    int FreeBytes = 0;

    // What the unit told us.
    int UnitVersion = 0;
    QString UnitSerialText;
    int busSpeed = 20000000;
    int MCLK = 2500000;
    std::array<uint8_t, 65> SettingsBlock; // 0..63 used

    EditorVersion editorVersion;
    LinkLog log;
    LinkView view;

    LinkState() { SettingsBlock.fill(0xFF); }
};

} // namespace quorvel
