// Assembling and acting on the unit's messages, fed byte-exactly through a scripted port.

#include "LinkRig.h"
#include "link/StatusResponse.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// A link open on a scripted port, settled, its log open; what arrives is handed over at once.
class Incoming : public ::testing::Test {
  protected:
    // During opening every frame is answered with status 0xA1 so the link can settle. The
    // responder is then cleared, so from here on replies come only through receive(). The log is
    // opened after settling and so holds just each test's own exchange. Answers and failures are
    // kept by ticket, and a later signal for the same ticket overwrites the earlier one.
    void SetUp() override {
        rig.scripted.responder = [](const QByteArray&) { return unitStatus(0xA1); };
        ASSERT_TRUE(rig.open());
        rig.runFor(0.2);
        rig.scripted.responder = nullptr;
        rig.link.toggleLinkLog();
        QObject::connect(&rig.link, &Link::answered,
                         [this](Ticket t, const MessageRecord&, const UnitReply& r) {
                             answers[t] = r;
                         });
        QObject::connect(&rig.link, &Link::failed,
                         [this](Ticket t, const MessageRecord&, LinkFailure why) {
                             failures[t] = why;
                         });
    }
    // Each call is one read for the link: the bytes are appended and bytesArrived() runs at once,
    // with no clock step. That is how the tests split or join frames at exact byte boundaries.
    void receive(const QByteArray& bytes) {
        rig.scripted.input += bytes;
        rig.link.bytesArrived();
    }
    // A message awaiting its reply, so that what arrives answers it.
    Ticket awaitReply(const MessageRecord& m = controlMessage(0x1A)) {
        // The idle check confirms the message went out and the link is now waiting for its reply.
        const Ticket t = rig.link.send(m);
        EXPECT_FALSE(rig.link.idle());
        return t;
    }
    bool answered(Ticket t) const { return answers.count(t) > 0; }
    // Re-reads the log file on every call, so it always shows what was written so far.
    QString log() const { return rig.logLines().join("\n"); }

    // The scripted peer has no simulated unit, so nothing arrives unless a test feeds it.
    LinkRig rig{LinkRig::Peer::Script};
    std::map<Ticket, UnitReply> answers;
    std::map<Ticket, LinkFailure> failures;
};

// The address goes high byte first, e.g. 0x2A00 becomes 0x2A, 0x00, followed by the data under
// command 0x38.
QByteArray memoryReply(int address, const QByteArray& data) {
    return unitFrame(0x38, bytesOf({address >> 8, address & 0xFF}) + data);
}

// The test below reads this as OS 2.0.03 from 20 and 3, and core 1500 from 15 and 0. Its last
// three bytes, 0x01E240 read big-endian, give serial 123456.
QByteArray versionReply() {
    return unitStatus(0x24, bytesOf({20, 3, 15, 0, 0x01, 0xE2, 0x40}));
}

} // namespace

// Cutting the version reply after its fifth byte leaves the message incomplete, so nothing is
// answered and the about text stays empty. Only the second read completes the frame and applies
// the version data.
TEST_F(Incoming, AMessageSplitAcrossTwoReadsIsAssembled) {
    const Ticket t = awaitReply();
    const QByteArray reply = versionReply();
    receive(reply.left(5));
    EXPECT_FALSE(answered(t));
    EXPECT_EQ(rig.link.view().aboutTexts[1], "");
    receive(reply.mid(5));
    ASSERT_TRUE(answered(t));
    EXPECT_EQ(answers[t].status(), 0x24);
    EXPECT_EQ(rig.link.view().aboutTexts[1], "OS Version ...  2.0.03");
    EXPECT_EQ(rig.link.view().aboutTexts[2], "Core Version ...  1.5.00");
    // Core bytes 15 and 0 combine as 15 * 100 + 0 = 1500.
    EXPECT_EQ(rig.link.unitVersion(), 1500);
    EXPECT_EQ(rig.link.unitSerialText(), "123456");
    EXPECT_TRUE(log().contains("Quorvel -> PC : ") &&
                log().contains(" : Received Message :received "
                               "Version data BAUD 115200"));
}

// reply[5] is the last byte of the six-byte status frame. A good 0xA1 frame ends in 0x88 (see the
// link log test), so after the bump the log shows 0x89.
TEST_F(Incoming, AChecksumErrorIsLoggedAndTheMessageSentAgain) {
    const Ticket t = awaitReply();
    // A baseline count of outgoing frames, so exactly one resend can be detected.
    const size_t sent = rig.scripted.frames.size();
    QByteArray reply = unitStatus(0xA1);
    reply[5] = char(reply[5] + 1);
    receive(reply);
    EXPECT_FALSE(answered(t));
    EXPECT_TRUE(log().contains("Incoming Checksum Error BAUD 115200\nA3:40:04:A1:01:89"));
    // Asked for again at once, not after the reply time-out.
    ASSERT_EQ(rig.scripted.frames.size(), sent + 1);
    EXPECT_EQ(rig.scripted.frames.back(), controlMessage(0x1A).bytes());
    // The resend keeps the same ticket, so a good reply now answers the original request.
    receive(unitStatus(0xA1));
    EXPECT_TRUE(answered(t));
}

TEST_F(Incoming, AChecksumErrorOnAMessageThatMustNotGoTwiceWaitsForTheTimeOut) {
    // Playing a segment twice would play it twice; its reply is waited for as it always was.
    const Ticket t = awaitReply(controlMessage(0x18)); // PAUSE/PLAY toggles
    const size_t sent = rig.scripted.frames.size();
    QByteArray reply = unitStatus(0xA1);
    reply[5] = char(reply[5] + 1);
    receive(reply);
    // The frame count is unchanged: no resend happened, and the ticket stays open for the time-out
    // to end.
    EXPECT_EQ(rig.scripted.frames.size(), sent);
    EXPECT_FALSE(answered(t));
}

TEST_F(Incoming, BytesThatCannotStartAMessageAreDroppedWithAHash) {
    // The garbage arrives while a reply is awaited, so the parser must resynchronise before the
    // next real frame.
    const Ticket t = awaitReply();
    // Bad start, bad start, good start with an unknown code, lengths 2 and 76.
    receive(bytesOf({0x00, 0xFF, 0xA3, 0x99, 0xA3, 0x40, 0x02, 0xA3, 0x40, 76}));
    // Only after the dropped bytes does a whole good frame arrive, and it still answers the
    // waiting ticket.
    receive(unitStatus(0xA1));
    EXPECT_TRUE(answered(t));
    // Discarded bytes are logged with a ##### prefix on the direction line.
    EXPECT_TRUE(log().contains("#####Quorvel -> PC : ")) << log().toStdString();
}

TEST_F(Incoming, GarbageNeverCrashesOrSendsAnythingStale) {
    // This second toggle closes the log that SetUp opened.
    rig.link.toggleLinkLog(); // log closed: the flood is not written out
    const int sentBefore = int(rig.scripted.frames.size());
    // A fixed seed makes the noise the same on every run.
    QRandomGenerator random(20260101);
    // 50 rounds of 4000 random bytes. Rounds 0, 5, …, 45 (ten in all) also end with a header
    // claiming 75 data bytes that never come.
    for (int round = 0; round < 50; ++round) {
        QByteArray noise(4000, '\0');
        for (char& c : noise)
            c = char(random.bounded(256));
        if (round % 5 == 0) noise += bytesOf({0xA3, 0x40, 75}); // a long message left hanging
        receive(noise);
    }
    // Lets ticks run, so any time-outs over the hanging partial messages fire before the check.
    rig.runFor(0.5);
    // Whatever the noise held, only the unit's own requests (header blocks, continue, probes)
    // may have been answered; nothing older than the noise goes out.
    for (size_t i = sentBefore; i < rig.scripted.frames.size(); ++i)
        EXPECT_EQ(uint8_t(rig.scripted.frames[i][1]), 0x33);
}

// For each status code sent as the reply to control 0x14, this checks how the exchange ends. It
// also checks the one statusReceived signal, the status-bar text, the message boxes, the table's
// unitAbort flag and the log line.
TEST_F(Incoming, StatusResponsesEndTheExchangeAndTellTheUser) {
    // Answered delivers the code through answered. SentAgain resends once and waits on. Fatal
    // fails with ProgrammingError and adds the upload-aborted box. CannotProcess fails with
    // CannotProcess.
    enum class Ends { Answered, SentAgain, Fatal, CannotProcess };
    struct Case {
        int code;
        QString logText;
        Ends ends;
        QString status;
        QString box;
        bool unitAbort; // whoever waits on the unit stops
    };
    const std::vector<Case> cases = {
        {0x00, "Quorvel reset : unknown cause", Ends::Answered, "", "", true},
        {0x1A, "OK to send segment data", Ends::Answered, "", "", false},
        {0x21, "received <resp_iHEREu>", Ends::Answered, "", "", false},
        {0x25, "DAS structural error", Ends::Answered,
         "Quorvel encountered a DAS structural error.", "", false},
        {0x2F, "SCI2 module error", Ends::Answered, "Quorvel encountered a SCI2 module error.", "",
         false},
        {0xA0, "Sent message rejected", Ends::SentAgain, "Quorvel found errors in message", "",
         false},
        {0xA1, "Sent message okay", Ends::Answered, "", "", false},
        {0xA2, "Programming Error... failure to program byte", Ends::Fatal,
         "Quorvel encountered an error during programmingReceived Message :Programming Error... "
         "failure to program byte",
         "", false},
        {0xA3, "SCI overun", Ends::Fatal, "", "", true},
        {0xA6, "Quorvel can't process last message", Ends::Answered,
         "Quorvel can't process command ... check mode.",
         "The Quorvel unit can not process command.\nCheck to make sure it is not in mode < dL1 >",
         true},
        {0xA8, "Quorvel is in wrong mode", Ends::CannotProcess,
         "Quorvel is in the wrong mode and can not process command",
         "The Quorvel unit is not set to the proper mode.\nUse the --- mode to run the "
         "unspecified command",
         true},
        {0xA9, "", Ends::CannotProcess, "Quorvel could not program DAC32.", "", true},
        {0xAB, "Programming Error...Erase page failure", Ends::Fatal,
         "Quorvel encountered an error during programmingReceived Message :Programming "
         "Error...Erase page failure",
         "Quorvel Programming error ERASE PAGE failure", false},
        {0xC0, "Quorvel reset : switch down upon reset", Ends::Answered,
         "Quorvel is in the 'locked dL1 mode'", "", true},
        {0xC7, "Quorvel OS failure", Ends::Answered, "Quorvel OS failure",
         "The Quorvel unit has encountered a serious error.\nTry reloading OS code.", true},
        {0xCD, "Quorvel COP timeout", Ends::Answered, "Quorvel COP timed out",
         "The Quorvel unit has encountered a COP timeout.\nTry reloading OS code.", true},
        {0x77, "Unknown message", Ends::Fatal, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared per case so only this case's texts and boxes are compared.
        rig.host.statusTexts.clear();
        rig.host.messages.clear();
        rig.runFor(0.6); // whatever the case before left on the wire is over
        std::vector<int> statuses;
        // Connected per case and dropped right after receive(), so each list holds just this
        // case's statuses.
        auto heard = QObject::connect(&rig.link, &Link::statusReceived,
                                      [&](int s) { statuses.push_back(s); });
        const size_t sent = rig.scripted.frames.size();
        const Ticket t = awaitReply(controlMessage(0x14)); // the last command: 0x33
        receive(unitStatus(c.code));
        QObject::disconnect(heard);
        // Exactly one status signal per status message.
        EXPECT_EQ(statuses, std::vector<int>{c.code});
        switch (c.ends) {
        case Ends::Answered:
            ASSERT_TRUE(answered(t));
            EXPECT_EQ(answers[t].status(), c.code);
            break;
        case Ends::SentAgain:
            EXPECT_FALSE(answered(t));
            EXPECT_EQ(failures.count(t), 0u);
            // Two frames since the baseline: the original and its resend.
            EXPECT_EQ(rig.scripted.frames.size(), sent + 2);
            // The same ticket is then answered by the reply to the resend.
            receive(unitStatus(0xA1)); // the second transmission is carried out
            EXPECT_TRUE(answered(t));
            break;
        case Ends::Fatal:
            EXPECT_EQ(failures[t], LinkFailure::ProgrammingError);
            break;
        case Ends::CannotProcess:
            EXPECT_EQ(failures[t], LinkFailure::CannotProcess);
            break;
        }
        // unitAbort is read from the lookup table, not from what the link did.
        EXPECT_EQ(lookupStatusResponse(uint8_t(c.code)).unitAbort, c.unitAbort);
        // The last status text that does not start with "Port" counts, because port-state lines
        // are skipped. It stays empty when the case set no status.
        QString status;
        for (const auto& s : rig.host.statusTexts)
            if (!s.text.startsWith("Port")) status = s.text;
        EXPECT_EQ(status, c.status);
        // A fatal error is followed by the link giving up.
        QStringList boxes;
        if (!c.box.isEmpty()) boxes << c.box;
        // The case's own box comes first, then the abort box on fatal cases.
        if (c.ends == Ends::Fatal) boxes << "Quorvel unit Programming error.\nUpload aborted!";
        EXPECT_EQ(rig.host.messageTexts(), boxes);
        // For 0xA9, whose log text is empty, this looks for " : Received Message : BAUD ".
        EXPECT_TRUE(log().contains(" : Received Message :" + c.logText + " BAUD "));
    }
}

// The same 0xA8 status produces mode advice that depends on which command was sent last, across
// four commands.
TEST_F(Incoming, WrongModeNamesTheModeForTheLastCommand) {
    const std::vector<std::pair<MessageRecord, QString>> cases = {
        {*addressDataMessage(0x31, 0, {}), "Use the PC or dAS modes to adjust segment data."},
        {*addressDataMessage(0x36, 0x1000, {}), "Use the dL1 mode to program Quorvel OS"},
        {addressMessage(0x3C, 0), "Use the PC or dL2 modes to program or read session flash "
                                  "memeory"},
        {*addressDataMessage(0x43, 0, {}), "Use the DAS mode to send DAS Header"},
    };
    bool panelsClosed = false;
    // Any one wrong-mode reply is enough to set the flag.
    QObject::connect(&rig.link, &Link::wrongMode, [&] { panelsClosed = true; });
    for (const auto& [command, text] : cases) {
        // The ticket is not kept: 0xA8 ends the exchange with CannotProcess, which frees the link
        // for the next case.
        awaitReply(command);
        receive(unitStatus(0xA8));
        EXPECT_EQ(rig.host.messages.back().text,
                  "The Quorvel unit is not set to the proper mode.\n" + text);
    }
    EXPECT_TRUE(panelsClosed);
}

// A 64-byte block of 0xFF with chosen fields is read twice, with different core versions and then
// with out-of-range values.
TEST_F(Incoming, TheSettingsBlockSetsRatesScalesLabelsAndTheCopy) {
    QByteArray block(64, char(0xFF));
    block[6] = char(0x50);                          // audio-strobe colours R and B
    // Big-endian: 0x1B * 256 + 0xBE = 6912 + 190 = 7102.
    block[8] = char(0x1B), block[9] = char(0xBE);   // 7102 Hz
    // 0x4E20 = 20000, shown below as 20000000 Hz.
    block[10] = char(0x4E), block[11] = char(0x20); // 20000 kHz bus
    // 0x09C4 = 2500, shown as 2500000 Hz.
    block[12] = char(0x09), block[13] = char(0xC4); // 2500 kHz masterClock
    block[32] = char(0x8A);                         // left gain 10 -> 5.0 dB
    block[38] = char(0x94);                         // right gain 20 -> 10.0 dB
    // showVersionAndQuery(true) starts the settings read. The version status carries core / 100
    // and core % 100, e.g. 1105 gives 11 and 5. The memory reply at 0x2A00 then completes the
    // read, and the ticket returns to 0.
    auto readSettings = [&](int core) {
        rig.link.showVersionAndQuery(true);
        receive(unitStatus(0x24, bytesOf({20, 3, core / 100, core % 100, 0, 0, 1})));
        receive(memoryReply(0x2A00, block));
        EXPECT_EQ(rig.link.settingsReadTicket(), 0u);
    };
    readSettings(1105);
    EXPECT_EQ(rig.settings.updateRate, 7102);
    // 7102 / 8000 = 0.88775, and the frequency scale is 32.768 divided by it, about 36.91.
    EXPECT_FLOAT_EQ(rig.scales.clockFactor, 7102.0f / 8000);
    // With core 1105 the time scale follows the rate; the 1500 read below keeps it at 1.
    EXPECT_FLOAT_EQ(rig.scales.timeScale, 7102.0f / 8000);
    EXPECT_FLOAT_EQ(rig.scales.frequencyScale, 32.768f / (7102.0f / 8000));
    // A reference, so the checks after the second read see the updated texts.
    const auto& about = rig.link.view().aboutTexts;
    EXPECT_EQ(about[4], "Quorvel LR_CLK ... 7102 Hz");
    EXPECT_EQ(about[5], "Quorvel Bus Speed ... 20000000 Hz");
    EXPECT_EQ(about[6], "Quorvel MCLK ... 2500000 Hz");
    EXPECT_EQ(about[7], "AS L / R Gain ... -5.0 dB : -10.0 dB");
    EXPECT_EQ(about[8], "Quorvel AS Colors ... RB");
    // The link keeps a byte-for-byte copy of the block.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rig.link.settingsBlock().data()), 64),
              block);

    // Out-of-range values fall back; a 1500 core keeps its time scale at 1.
    block[8] = char(0x1B), block[9] = char(0x58); // 7000: not a rate of the unit
    // Bus speed and master clock both become 10; the about texts and masterClock still read the
    // values of the first block.
    block[10] = 0, block[11] = 10;
    block[12] = 0, block[13] = 10;
    readSettings(1500);
    // 7000 is rejected and 8000 is used.
    EXPECT_EQ(rig.settings.updateRate, 8000);
    EXPECT_FLOAT_EQ(rig.scales.timeScale, 1.0f);
    EXPECT_EQ(about[5], "Quorvel Bus Speed ... 20000000 Hz");
    EXPECT_EQ(about[6], "Quorvel MCLK ... 2500000 Hz");
    EXPECT_EQ(rig.link.masterClock(), 2500000);
}

TEST_F(Incoming, AMemoryReplyIsTheSettingsOnlyWhenItAnswersTheSettingsRead) {
    const auto before = rig.link.settingsBlock();
    // An ordinary read of 0x2A00, not started by showVersionAndQuery, so it is not the settings
    // read.
    const Ticket t = awaitReply(addressMessage(0x38, 0x2A00));
    receive(memoryReply(0x2A00, QByteArray(64, 0x11)));
    EXPECT_EQ(rig.link.settingsBlock(), before);
    // Memory replies get this log text unless one was given with the message.
    EXPECT_TRUE(log().contains(" : Received FLASH Data BAUD "));
    // Whoever asked reads the block from the reply.
    ASSERT_TRUE(answered(t));
    EXPECT_EQ(answers[t].address(), 0x2A00);
    EXPECT_EQ(answers[t].blockData(), QByteArray(64, 0x11));

    // Nor does the settings read take a block from another address.
    rig.link.showVersionAndQuery(true);
    receive(versionReply());
    receive(memoryReply(0x3000, QByteArray(64, 0x11)));
    EXPECT_EQ(rig.link.settingsBlock(), before);
}

TEST_F(Incoming, AReplyLogTextGivenWithTheMessageNamesItsAnswer) {
    // The text given with send replaces the default "Received FLASH Data" when the reply is
    // logged.
    const Ticket t = rig.link.send(addressMessage(0x38, 0xEC00), "Received Session Addresses");
    receive(memoryReply(0xEC00, QByteArray(64, char(0xFF))));
    EXPECT_TRUE(answered(t));
    EXPECT_TRUE(log().contains(" : Received Session Addresses BAUD "));
}

// A 0x45 reply carries its address and 64 bytes. The link hands them on through
// sessionDataReceived and sends control 0x2D to ask for the next block.
TEST_F(Incoming, ASessionDataBlockIsHandedOnAndTheNextOneAskedFor) {
    std::vector<std::pair<int, QByteArray>> blocks;
    QObject::connect(&rig.link, &Link::sessionDataReceived,
                     [&](int address, const QByteArray& data) { blocks.push_back({address, data}); });
    QByteArray data;
    for (int i = 0; i < 64; ++i)
        data += char(i);
    awaitReply(addressMessage(0x45, 0x6D00));
    // The block is reported at the reply's address, 0x6C40, not the requested 0x6D00.
    receive(unitFrame(0x45, bytesOf({0x6C, 0x40}) + data));
    EXPECT_EQ(rig.scripted.frames.back(), controlMessage(0x2D).bytes());
    // A unit that adds two bytes after the data gives the same block.
    receive(unitFrame(0x45, bytesOf({0x6C, 0x80}) + data + bytesOf({9, 9})));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], std::make_pair(0x6C40, data));
    EXPECT_EQ(blocks[1], std::make_pair(0x6C80, data));
    EXPECT_EQ(rig.scripted.frames.back(), controlMessage(0x2D).bytes());
}

TEST_F(Incoming, HeaderBlocksGiveTheirSixtyFourBytesAndNoMore) {
    // A unit that sends two trailing bytes after a header block's data: they belong to no block.
    const Ticket t = awaitReply(controlMessage(0x29));
    // The two leading zero bytes and the two trailing bytes are both excluded from blockData.
    receive(unitFrame(0x29, bytesOf({0, 0}) + QByteArray(64, 'h') + bytesOf({1, 2})));
    ASSERT_TRUE(answered(t));
    EXPECT_EQ(answers[t].blockData(), QByteArray(64, 'h'));
}

TEST_F(Incoming, ReportsOfTheUnit) {
    // Live channels: red and blue active, blue on triangle.
    QByteArray channels = bytesOf({0x05, 0x20});
    channels += bytesOf({0x00, 0x40, 192, 47, 155, 7}); // red: 64/65.536*100*clockFactor
    channels += bytesOf({0x10, 0x80, 96, 67, 55, 200}); // blue
    // With a clock factor of 1 the frequency is 64 / 65.536 * 100 / 100 ≈ 0.98 Hz.
    rig.scales.clockFactor = 1.0f;
    receive(unitFrame(0x31, channels));
    EXPECT_EQ(rig.link.view().channelReportText,
              "red state ...\n    freq. = 0.98 Hz  : Amp. = 100%\n    dc off. = 0   duty cycle = "
              "100%\n    phase off. = 7   wave type = Sin\n"
              "blue state ...\n    freq. = 0.98 Hz  : Amp. = 50%\n    dc off. = 33   duty cycle = "
              "200%\n    phase off. = 200   wave type = Tri\n");
    // 850 per active channel (two here) plus 250.
    EXPECT_EQ(rig.link.view().channelReportHeight, 850 * 2 + 250);
    EXPECT_TRUE(rig.link.view().channelReportVisible);
    // An empty channel mask gives the all-off text instead of per-channel lines.
    receive(unitFrame(0x31, bytesOf({0, 0})));
    EXPECT_EQ(rig.link.view().channelReportText, "All channels are off");

    // The 0x30 status report goes to the log, not to the view.
    receive(
        unitStatus(0x30, bytesOf({0x81, 0, 0, 0x65, 0xB8, 2, 0x80, 0, 0x80, 0x00, 0x01, 0x7D})));
    const QString text = log();
    EXPECT_TRUE(text.contains("Brain Flicker Data ...Quorvel skipped sending some packets.\n"
                              "Data from GREEN channel\nQuorvel System Timer = 1.0000seconds.\n"
                              "Frequency = 84.8 Hz\nDuty cycle = 50%\nBrightness = 100%"))
        << text.toStdString();
}
