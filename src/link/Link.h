#pragma once
// The link to the unit: opening and closing the port, sending messages stop-and-wait, decoding
// what the unit sends, supervising replies, and the link log. It never waits: it reacts to bytes
// the moment they arrive (bytesArrived), does what is periodic on its 10 ms tick (probes, reply
// time-outs, the port search), and tells what happened by signals. Every message sent gets a
// ticket; its exchange ends with answered() or failed() for that ticket.
//
// Everything runs on the caller's thread. Listeners must not wait inside a signal either: no
// modal dialog, no nested event loop.

#include "link/LinkState.h"
#include "platform/AppFolder.h"
#include "platform/BridgeDiscovery.h"
#include "platform/Host.h"
#include "platform/PortMap.h"
#include "platform/SerialPort.h"
#include "session/ScaleFactors.h"
#include "session/SessionState.h"
#include "session/Settings.h"
#include "session/StartupLog.h"

#include <QObject>
#include <set>

namespace quorvel {

// The application state the link reads and writes besides its own.
struct LinkContext {
    Host& host;
    const AppFolder& folder;
    Settings& settings; // portNumber, autoPortDetect, updateRate
    SessionState& session;
    ScaleFactors& scales;
    PortMap& ports;
};

// The message from the unit that ended an exchange.
struct UnitReply {
    uint8_t code = 0; // the incoming message code; 0 when no reply was awaited
    QByteArray data;  // the message's bytes from byte 4 on, up to its checksum
    // The status code of a status response (code 0x40), -1 for any other reply.
    int status() const;
    // The address and the data bytes (at most 64) of a memory or session-data reply.
    int address() const;
    QByteArray blockData() const;
    // Reply checking was off: the message went out and nothing was awaited.
    bool unchecked() const { return code == 0; }
};

// Why an exchange ended without an answer.
enum class LinkFailure {
    Discarded,        // taken off the queue unsent (a sender emptied it, Cancel Command)
    PortClosed,       // the port was closed, by the user or because the unit went away
    NotResponding,    // five reply time-outs in a row
    LostContact,      // reading the port failed
    Rejected,         // the unit rejected the message four times
    ProgrammingError, // the unit reported a fatal programming error
    CannotProcess,    // the unit cannot process commands in its present mode
};

class Link : public QObject {
    Q_OBJECT
  public:
    explicit Link(const LinkContext& context, QObject* parent = nullptr);
    ~Link() override;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The port for device paths, and the one for PortMap::SimulatedUnitPath (may be null).
    void setPorts(SerialPort* devicePort, SerialPort* simulatedPort = nullptr);
    void setBridgeDiscovery(const BridgeDiscovery* discovery) { discovery_ = discovery; }
    void setStartupLog(StartupLog* log) { startupLog_ = log; }
    // How the link's messages name the port ("COM" + number when empty); the command-line tool
    // names it by the path the user gave.
    void setPortDisplayName(const QString& name) { s_.portDisplayName = name; }
    void setBaud(const QString& baud) { s_.baud = baud; }
    void setEditorVersion(EditorVersion v) { s_.editorVersion = v; }

    // Port commands.
    bool portOpen() const;
    // `quiet`: automatic detection opens without a box when the port will not open.
    bool openPort(bool quiet = false);
    // Lets what is queued go out and the line drain (at most 5 s), then closes; portClosed()
    // follows. Cancel Command closes at once.
    void closePort();
    // Closes without draining (the unit is gone, the link gave up, the program ends).
    void closePortNow();
    // "Open COM Port" / "Close COM Port".
    void togglePort(bool fromAutoDetect = false);
    // "Set COM Port": five ticks later the sixteen port numbers are examined and the "Available
    // Ports" panel shows what was found.
    void examinePorts();
    // A port number chosen in the panel becomes the port that "Open COM Port" opens; false
    // while the ports are being examined.
    bool choosePortNumber(int number);
    // The port map now points the number elsewhere: the panel shows its new path, and while no
    // port is open it becomes the port "Open COM Port" opens.
    void portPointed(int number);
    // The panel's close button; it also ends an examination that has not started.
    void closePortPanel();
    void setAboutPanelVisible(bool visible);
    // The live channel report panel (the unit's answer to "Pause and get status").
    void setChannelReportVisible(bool visible);
    void setReplyChecking(bool checked);
    // The keep-alive probe of a quiet line; off while the unit takes its operating code.
    void setKeepAlive(bool on) { s_.keepAlive = on; }
    bool replyChecking() const { return s_.replyChecking; }
    // The user asks for no port until asked again (the "not responding" box does the same).
    bool portClosedByUser() const { return s_.portClosedByUser; }
    // Fills the port and device lists with the unit's USB bridges of one family found on this
    // machine (the family automatic detection looks for next), or of both.
    void findBridgePorts();
    void discoverBridges();
    // The start-up test of COM ports 1..16, written to the start-up log.
    void testComPorts();
    // Cancel Command (F2): a STOP SESSION not yet sent, a close still draining and an
    // examination not yet started give up at once.
    void cancelWaits();

    // Sending. Nothing is sent while the port is closed: the exchange fails at once.
    Ticket send(const MessageRecord& message, const QString& replyLogText = {});
    // Every queued message is taken off unsent (failed with Discarded); the one on the wire
    // stays.
    void discardQueue();
    // Takes these messages back unsent, without a word (their sender has ended); one already on
    // the wire is still answered.
    void withdraw(const std::set<Ticket>& tickets);
    // Nothing queued, nothing awaited, no STOP SESSION pending.
    bool idle() const;
    int queued() const { return s_.queue.count() + s_.queue.heldBack(); }
    // A message of this command code is on the wire unanswered or waits in the queue.
    bool pending(uint8_t code) const;

    // The small senders; the caller has made sure the port is open.
    Ticket sendModeChange(int mode);
    // Shows the editor's version in the about panel (shown unless `quiet`), then asks the unit
    // for its version and its settings block. Returns the ticket of the settings read.
    Ticket showVersionAndQuery(bool quiet = false);
    // Empties the queue and the port's output, then sends STOP SESSION 0.2 s later.
    Ticket stopSessionNow();
    // Erases the unit's settings page and writes the block (not when it is all 0xFF). Returns
    // the ticket of the last message.
    Ticket storeSettingsBlock(const SettingsBytes& block);
    // The codec read-back is logged in hex (the read-out panel's choice).
    void setCodecReadbackInHex(bool hex) { s_.codecReadbackInHex = hex; }

    // The settings read the port's opening asked for, while it is unanswered (0 after).
    Ticket settingsReadTicket() const { return s_.settingsTicket; }

    // What the unit told us.
    int unitVersion() const { return s_.unitVersion; }
    const QString& unitSerialText() const { return s_.unitSerialText; }
    const SettingsBytes& settingsBlock() const { return s_.settingsBlock; }
    int busSpeed() const { return s_.busSpeed; }
    int masterClock() const { return s_.masterClock; }
    uint8_t lastCommand() const { return s_.lastCommand; }
    const QString& baud() const { return s_.baud; }
    // Why the last open of the port failed; empty after a good open.
    const QString& portOpenError() const { return s_.portOpenError; }
    const LinkView& view() const { return s_.view; }
    LinkLog& log() { return s_.log; }
    // For the consistency report: writes a line while the log is open.
    std::function<void(const QString&)> logLineSink() { return s_.log.lineSink(); }
    // "Open Log File" / "Close Log File".
    void toggleLinkLog();

    // The 10 ms tick, and the port's news that bytes came in.
    void tick();
    void bytesArrived();

  signals:
    // The exchange of `ticket` ended: the unit answered (or, with reply checking off, the
    // message went out).
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply);
    // The exchange of `ticket` ended without an answer.
    void failed(Ticket ticket, const MessageRecord& message, LinkFailure why);
    // Every status response, before the exchange it answers ends.
    void statusReceived(int status);
    // A block of the archive stream (outside the operating data); the link has asked for the
    // next one.
    void sessionDataReceived(int address, const QByteArray& data);
    void versionReceived();
    void settingsReceived();
    // The unit is in the wrong mode for the last command: the transfer panels close.
    void wrongMode();
    void portOpened();
    void portClosed();
    // The user asked for port `number` and it would not open, and it stands for no device or
    // for a bridge of the unit: the user has read the box saying so.
    void unitPortMissing(int number);
    // The link gave up on the unit (not responding, lost contact, rejected or failed messages);
    // the user has been told why.
    void gaveUp(LinkFailure why);
    // A display of the link (indicator, labels, panels, About) changed.
    void viewChanged();
    // The 10 ms tick has run; jobs with time limits look at the clock.
    void ticked();

  private:
    class Guard;
    friend class Guard;

    float now() const;
    QString comName() const;
    void setIndicator(uint32_t colour) { s_.view.indicatorColour = colour; }
    void clearUnitLabels();
    // A message box about the link; it never waits for the user.
    void tellUser(const QString& text, const QString& title = {});
    void logWithTime(const QString& text);
    void startupLine(const QString& text);
    PortOpenResult openPortAt(int number, int baud);
    void activatePortFor(const QString& path);
    bool isBridgePort();
    // Closes the port and shows it closed (shutPort), then ends every exchange on it and says it
    // closed (endClose).
    void finishClose(bool announce);
    bool shutPort(bool announce);
    void endClose(bool wasOpen, LinkFailure why);
    void examineNow();
    // Brings the port label up to date and signals viewChanged() when anything shown changed.
    void announceView();

    // Ending exchanges.
    Ticket nextTicket() { return ++s_.lastTicket; }
    void sendIfIdle();
    void forget(Ticket ticket);
    void failQueued(LinkFailure why);
    void failSent(LinkFailure why);
    void failAll(LinkFailure why);
    void endSent(const UnitReply& reply);

    // Tick steps.
    void watchPortAndBridges(bool& openAtStart);
    void autoOpen();
    void checkBridgePresent();
    void probeIfQuiet();
    void closeWhenDrained();
    void sendPendingStop();
    void service(bool openAtStart);
    bool receive();
    void superviseReply(bool openAtStart);
    void takeNextAndSend(bool openAtStart);
    void sendSentMessage(bool openAtStart);
    void replyTimeout(bool openAtStart);
    void lostContact();
    void giveUp(LinkFailure why, const QString& logText, const QString& box, const QString& title);
    void handleCommEvents(const std::vector<CommEvent>& events);

    // Incoming messages.
    void decodeIncoming();
    void dispatchIncoming(QString& logText);
    void memoryContents(QString& logText);
    void sessionDataBlock(QString& logText);
    void statusResponse(QString& logText);
    void writeIncomingEntry(const QString& logText);
    void logOutgoing(const MessageRecord& m);
    void writeHexLines(const QString& hex, int fallbackCut, const QString& amissText);
    void replyReady();
    void damagedReply();

    LinkState s_;
    LinkContext c_;
    SerialPort* devicePort_ = nullptr;
    SerialPort* simulatedPort_ = nullptr;
    SerialPort* port_ = nullptr; // the one in use
    const BridgeDiscovery* discovery_ = nullptr;
    StartupLog* startupLog_ = nullptr;
    // A listener that ran a nested loop could call in again; the call is held until the
    // outer one is done.
    int depth_ = 0;
    bool arrivalHeld_ = false;
    bool tickHeld_ = false;
    UnitReply lastReply_;
    LinkView shownView_;
};

// Before a command talks to the unit: the port is open, or the user says Yes to opening it. The
// question waits for its answer, so only a command's first step, before it starts a job, asks it.
bool checkPortOpen(Link& link, Host& host);

} // namespace quorvel
