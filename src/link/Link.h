#pragma once
// The link to the unit: opening and closing the port, queuing and sending messages stop-and-wait,
// decoding what the unit sends, supervising replies, and the link log. Everything runs on the
// caller's thread: the application calls tick() from a 10 ms timer (and bytesArrived() when
// the port has data); tests call them directly with a fake clock. Long waits yield through Host,
// which lets the timer run meanwhile.

#include "link/LinkState.h"
#include "platform/AppFolder.h"
#include "platform/BridgeDiscovery.h"
#include "platform/Host.h"
#include "platform/PortMap.h"
#include "platform/SerialPort.h"
#include "platform/WaitFlags.h"
#include "session/ScaleFactors.h"
#include "session/SessionState.h"
#include "session/Settings.h"
#include "session/StartupLog.h"

#include <QIODevice>
#include <functional>

namespace quorvel {

// The application state the link reads and writes besides its own.
struct LinkContext {
    Host& host;
    const AppFolder& folder;
    Settings& settings; // portNumber, autoPortDetect, UpdateRate
    SessionState& session;
    ScaleFactors& scales;
    WaitFlags& wait; // stopRequested, cancelRequested
    PortMap& ports;
};

// What the link asks of the windows it does not own. Every hook may be left empty.
struct LinkHooks {
    std::function<void()> hideEditorPanels;      // the slider panel and the Looping Manager
    std::function<void()> hideTransferPanels;    // "Sending data ...", mode select, read-out
    std::function<void()> audioStrobeSetup;      // each tick while a 1500-core unit is open
    std::function<void()> sessionHeaderReceived; // headerLines holds the unit's header
    // Every session-header block (code 0x29..0x2C) with the bytes after its address. When set,
    // it reads the header in place of the first block's own parse.
    std::function<void(int code, const QByteArray& data)> sessionHeaderBlock;
    // A memory block asked for by the code-memory dump (dumpRequested).
    std::function<void(int address, const QByteArray& data)> dumpBlock;
};

class Link {
  public:
    Link(LinkState& state, const LinkContext& context);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    LinkState& state() { return s_; }
    const LinkState& state() const { return s_; }
    LinkHooks hooks;
    // The archive being written (session-data blocks are appended as archive lines); not owned.
    QIODevice* archiveFile = nullptr;

    // The port for device paths, and the one for PortMap::SimulatedUnitPath (may be null). The
    // link hears of arriving bytes through their arrival handlers.
    void setPorts(SerialPort* devicePort, SerialPort* simulatedPort = nullptr);
    void setBridgeDiscovery(const BridgeDiscovery* discovery) { discovery_ = discovery; }
    void setStartupLog(StartupLog* log) { startupLog_ = log; }
    bool portOpen() const;

    // Port commands.
    // `quiet`: automatic detection opens without a box when the port will not open.
    bool openPort(bool quiet = false);
    void closePort(bool fromTimer = false);
    // "Open COM Port" / "Close COM Port": opens the chosen port, or closes the open one.
    void togglePort(bool fromAutoDetect = false);
    // "Set COM Port": examines the sixteen port numbers and shows the "Available Ports" panel.
    void showPortPanel();
    // A port number chosen in the panel becomes the port that "Open COM Port" opens.
    void choosePortNumber(int number);
    // The panel's close button; it also ends an examination in progress.
    void cancelPortPanel();
    // The "Enable reply checking" menu item.
    void setReplyChecking(bool checked);
    // Fills the port and device lists with the unit's USB bridges of one family found on this
    // machine (the family automatic detection looks for next).
    void findBridgePorts();
    // The same for both families: the unit's bridges get their port numbers whether automatic
    // detection is on or not.
    void discoverBridges();
    // The start-up test of COM ports 1..16, written to the start-up log.
    void testComPorts();

    // Senders.
    void queueMessage();
    void queue(const MessageRecord& m); // messageBuffer := m, then queueMessage
    bool checkPortOpen();
    bool sendModeChange(int mode);
    bool showVersionAndQuery(bool quiet = false);
    bool stopSessionNow();
    // False when the port is closed and the user chose not to open it: nothing was sent.
    bool storeSettingsBlock();
    // Reads the unit's session address table from 0xEC00, block by block.
    void requestSessionTable();
    void logOutgoing(const MessageRecord& m);

    // Reception and supervision.
    void decodeIncoming();
    void tick();
    // Bytes came in: take them in, handle the reply and send the next message at once, as the
    // tick would, without waiting for it.
    void bytesArrived();
    void handleCommEvents(const std::vector<CommEvent>& events);

    // Link log.
    void toggleLinkLog();
    // For the consistency report: writes a line while the log is open.
    std::function<void(const QString&)> logLineSink() { return s_.log.lineSink(); }

  private:
    float now() const;
    QString comName() const;
    void setIndicator(uint32_t colour) { s_.view.indicatorColour = colour; }
    void clearUnitLabels();
    void logWithTime(const QString& text);
    void emptyQueue() { s_.queue.clear(); }
    void startupLine(const QString& text);
    PortOpenResult openPortAt(int number, int baud);
    void activatePortFor(const QString& path);
    // Whether the chosen port number is one of the unit's bridges (discovered afresh).
    bool isBridgePort();
    bool waitForTransmitter(bool stopOnStop);

    // Tick steps.
    void watchPortAndBridges(bool& openAtStart);
    void autoOpen();
    void checkBridgePresent();
    void probeIfQuiet();
    void receiveAndSend(bool openAtStart);
    bool receive();
    void replyHandling(bool openAtStart);
    void takeNextAndSend(bool openAtStart);
    void sendSentMessage(bool openAtStart);
    void replyTimeout(bool openAtStart);
    void lostContact();

    // Incoming messages.
    void dispatchIncoming(QString& logText);
    void memoryContents(QString& logText);
    void sessionTableBlock();
    void sessionDataBlock(QString& logText);
    void sessionHeader();
    void statusResponse(QString& logText);
    void writeIncomingEntry(const QString& logText);
    void writeHexLines(const QString& hex, int fallbackCut, const QString& amissText);

    LinkState& s_;
    LinkContext c_;
    SerialPort* devicePort_ = nullptr;
    SerialPort* simulatedPort_ = nullptr;
    SerialPort* port_ = nullptr; // the one in use
    const BridgeDiscovery* discovery_ = nullptr;
    StartupLog* startupLog_ = nullptr;
    int openDepth_ = 0;
};

} // namespace quorvel
