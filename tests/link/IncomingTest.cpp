// Assembling and acting on the unit's messages, fed byte-exactly through a scripted port.

#include "LinkRig.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

class Incoming : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.scripted.responder = [](const QByteArray&) { return unitStatus(0xA1); };
        ASSERT_TRUE(rig.open());
        rig.runFor(0.2);
        rig.scripted.responder = nullptr;
        rig.state.settingsRequested = false;
        rig.link.toggleLinkLog();
    }
    void receive(const QByteArray& bytes) {
        rig.scripted.input += bytes;
        rig.tick();
    }
    // A message awaiting its reply, so that what arrives settles it.
    void awaitReply() {
        rig.link.queue(controlMessage(0x1A));
        rig.tick();
        ASSERT_EQ(rig.state.replyState, 3);
    }
    QString log() const { return rig.logLines().join("\n"); }

    LinkRig rig{LinkRig::Peer::Script};
};

QByteArray memoryReply(int address, const QByteArray& data) {
    return unitFrame(0x38, bytesOf({address >> 8, address & 0xFF}) + data);
}

QByteArray versionReply() {
    return unitStatus(0x24, bytesOf({20, 3, 15, 0, 0x01, 0xE2, 0x40}));
}

} // namespace

TEST_F(Incoming, AMessageSplitAcrossTwoTicksIsAssembled) {
    awaitReply();
    const QByteArray reply = versionReply();
    receive(reply.left(5));
    EXPECT_EQ(rig.state.replyState, 3);
    EXPECT_EQ(rig.state.view.aboutTexts[1], "");
    receive(reply.mid(5));
    EXPECT_EQ(rig.state.view.aboutTexts[1], "OS Version ...  2.0.03");
    EXPECT_EQ(rig.state.view.aboutTexts[2], "Core Version ...  1.5.00");
    EXPECT_EQ(rig.state.unitVersion, 1500);
    EXPECT_EQ(rig.state.unitSerialText, "123456");
    EXPECT_TRUE(log().contains("Quorvel -> PC : ") &&
                log().contains(" : Received Message :received "
                               "Version data BAUD 115200"));
}

TEST_F(Incoming, AChecksumErrorIsLoggedAndLeavesTheReplyAwaited) {
    awaitReply();
    QByteArray reply = unitStatus(0xA1);
    reply[5] = char(reply[5] + 1);
    receive(reply);
    EXPECT_EQ(rig.state.replyState, 3);
    EXPECT_TRUE(log().contains("Incoming Checksum Error BAUD 115200\nA3:40:04:A1:01:89"));
    receive(unitStatus(0xA1));
    EXPECT_EQ(rig.state.replyState, 2);
}

TEST_F(Incoming, BytesThatCannotStartAMessageAreDroppedWithAHash) {
    awaitReply();
    // Bad start, bad start, good start with an unknown code, lengths 2 and 76.
    receive(bytesOf({0x00, 0xFF, 0xA3, 0x99, 0xA3, 0x40, 0x02, 0xA3, 0x40, 76}));
    receive(unitStatus(0xA1));
    EXPECT_EQ(rig.state.replyState, 2);
    EXPECT_TRUE(log().contains("#####Quorvel -> PC : ")) << log().toStdString();
}

TEST_F(Incoming, GarbageNeverCrashesGrowsOrSendsAnything) {
    rig.link.toggleLinkLog(); // log closed: the flood is not written out
    const int sentBefore = int(rig.scripted.frames.size());
    QRandomGenerator random(20260101);
    for (int round = 0; round < 50; ++round) {
        QByteArray noise(4000, '\0');
        for (char& c : noise)
            c = char(random.bounded(256));
        if (round % 5 == 0) noise += bytesOf({0xA3, 0x40, 75}); // a long message left hanging
        receive(noise);
        EXPECT_LE(rig.state.rx.count, 77);
        EXPECT_LE(rig.state.rx.trace.size(), 3 * 77);
    }
    rig.state.rx.reset();
    rig.state.replyState = 2;
    rig.state.queue.clear();
    rig.runFor(0.5);
    // Whatever the noise held, only the unit's own requests (header blocks, continue) may have
    // been answered; nothing older than the noise goes out.
    for (size_t i = sentBefore; i < rig.scripted.frames.size(); ++i)
        EXPECT_EQ(uint8_t(rig.scripted.frames[i][1]), 0x33);
}

TEST_F(Incoming, StatusResponsesSetTheReplyStateFlowAndTexts) {
    struct Case {
        int code;
        QString logText;
        int replyState;
        int flow; // -1: unchanged
        QString status;
        QString box;
        bool unitAbort;
    };
    const std::vector<Case> cases = {
        {0x00, "Quorvel reset : unknown cause", 2, -1, "", "", true},
        {0x1A, "OK to send segment data", 2, 7, "", "", false},
        {0x21, "received <resp_iHEREu>", 2, -1, "", "", false},
        {0x25, "DAS structural error", 2, 2, "Quorvel encountered a DAS structural error.", "",
         false},
        {0x2F, "SCI2 module error", 2, 2, "Quorvel encountered a SCI2 module error.", "", false},
        {0xA0, "Sent message rejected", 4, 10, "Quorvel found errors in message", "", false},
        {0xA1, "Sent message okay", 2, 2, "", "", false},
        {0xA2, "Programming Error... failure to program byte", 5, -1,
         "Quorvel encountered an error during programmingReceived Message :Programming Error... "
         "failure to program byte",
         "", false},
        {0xA3, "SCI overun", 5, 10, "", "", true},
        {0xA6, "Quorvel can't process last message", 2, 2,
         "Quorvel can't process command ... check mode.",
         "The Quorvel unit can not process command.\nCheck to make sure it is not in mode < dL1 >",
         true},
        {0xA8, "Quorvel is in wrong mode", 6, 7,
         "Quorvel is in the wrong mode and can not process command",
         "The Quorvel unit is not set to the proper mode.\nUse the --- mode to run the "
         "unspecified command",
         true},
        {0xA9, "", 6, 2, "Quorvel could not program DAC32.", "", true},
        {0xAB, "Programming Error...Erase page failure", 5, -1,
         "Quorvel encountered an error during programmingReceived Message :Programming "
         "Error...Erase page failure",
         "Quorvel Programming error ERASE PAGE failure", false},
        {0xC0, "Quorvel reset : switch down upon reset", 2, 2,
         "Quorvel is in the 'locked dL1 mode'", "", true},
        {0xC7, "Quorvel OS failure", 2, 2, "Quorvel OS failure",
         "The Quorvel unit has encountered a serious error.\nTry reloading OS code.", true},
        {0xCD, "Quorvel COP timeout", 2, 2, "Quorvel COP timed out",
         "The Quorvel unit has encountered a COP timeout.\nTry reloading OS code.", true},
        {0x77, "Unknown message", 5, -1, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        rig.state.linkFlowState = 99;
        rig.state.unitAbort = false;
        rig.state.lastCommand = 0x33;
        rig.host.statusTexts.clear();
        rig.host.messages.clear();
        rig.state.rx.reset();
        rig.state.replyState = 3;
        rig.scripted.input = unitStatus(c.code);
        rig.link.decodeIncoming();
        EXPECT_EQ(rig.state.replyState, c.replyState);
        EXPECT_EQ(rig.state.linkFlowState, c.flow < 0 ? 99 : c.flow);
        EXPECT_EQ(rig.state.unitAbort, c.unitAbort);
        EXPECT_EQ(rig.host.statusTexts.empty() ? "" : rig.host.statusTexts.back().text, c.status);
        EXPECT_EQ(rig.host.messages.empty() ? "" : rig.host.messages.back().text, c.box);
        EXPECT_TRUE(log().contains(" : Received Message :" + c.logText + " BAUD "));
    }
}

TEST_F(Incoming, WrongModeNamesTheModeForTheLastCommand) {
    const std::vector<std::pair<int, QString>> cases = {
        {0x31, "Use the PC or dAS modes to adjust segment data."},
        {0x36, "Use the dL1 mode to program Quorvel OS"},
        {0x3C, "Use the PC or dL2 modes to program or read session flash memeory"},
        {0x43, "Use the DAS mode to send DAS Header"},
    };
    for (const auto& [command, text] : cases) {
        rig.state.lastCommand = uint8_t(command);
        rig.scripted.input = unitStatus(0xA8);
        rig.link.decodeIncoming();
        EXPECT_EQ(rig.host.messages.back().text,
                  "The Quorvel unit is not set to the proper mode.\n" + text);
    }
}

TEST_F(Incoming, TheSettingsBlockSetsRatesScalesLabelsAndTheCopy) {
    QByteArray block(64, char(0xFF));
    block[6] = char(0x50);                          // audio-strobe colours R and B
    block[8] = char(0x1B), block[9] = char(0xBE);   // 7102 Hz
    block[10] = char(0x4E), block[11] = char(0x20); // 20000 kHz bus
    block[12] = char(0x09), block[13] = char(0xC4); // 2500 kHz masterClock
    block[32] = char(0x8A);                         // left gain 10 -> 5.0 dB
    block[38] = char(0x94);                         // right gain 20 -> 10.0 dB
    rig.state.unitVersion = 1105;
    rig.state.settingsRequested = true;
    receive(memoryReply(0x2A00, block));
    EXPECT_FALSE(rig.state.settingsRequested);
    EXPECT_EQ(rig.settings.updateRate, 7102);
    EXPECT_FLOAT_EQ(rig.scales.clockFactor, 7102.0f / 8000);
    EXPECT_FLOAT_EQ(rig.scales.timeScale, 7102.0f / 8000);
    EXPECT_FLOAT_EQ(rig.scales.frequencyScale, 32.768f / (7102.0f / 8000));
    const auto& about = rig.state.view.aboutTexts;
    EXPECT_EQ(about[4], "Quorvel LR_CLK ... 7102 Hz");
    EXPECT_EQ(about[5], "Quorvel Bus Speed ... 20000000 Hz");
    EXPECT_EQ(about[6], "Quorvel MCLK ... 2500000 Hz");
    EXPECT_EQ(about[7], "AS L / R Gain ... -5.0 dB : -10.0 dB");
    EXPECT_EQ(about[8], "Quorvel AS Colors ... RB");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rig.state.settingsBlock.data()), 64), block);

    // Out-of-range values fall back; a 1500 core keeps its time scale at 1.
    block[8] = char(0x1B), block[9] = char(0x58); // 7000: not a rate of the unit
    block[10] = 0, block[11] = 10;
    block[12] = 0, block[13] = 10;
    rig.state.unitVersion = 1500;
    rig.state.settingsRequested = true;
    receive(memoryReply(0x2A00, block));
    EXPECT_EQ(rig.settings.updateRate, 8000);
    EXPECT_FLOAT_EQ(rig.scales.timeScale, 1.0f);
    EXPECT_EQ(about[5], "Quorvel Bus Speed ... 20000000 Hz");
    EXPECT_EQ(about[6], "Quorvel MCLK ... 2500000 Hz");
    EXPECT_EQ(rig.state.masterClock, 2500000);
}

TEST_F(Incoming, AMemoryReplyNobodyAskedForIsOnlyLogged) {
    const auto before = rig.state.settingsBlock;
    receive(memoryReply(0x2A00, QByteArray(64, 0x11)));
    EXPECT_EQ(rig.state.settingsBlock, before);
    EXPECT_TRUE(log().contains(" : Received FLASH Data BAUD "));
    // Nor does a settings request take a block from another address.
    rig.state.settingsRequested = true;
    receive(memoryReply(0x3000, QByteArray(64, 0x11)));
    EXPECT_EQ(rig.state.settingsBlock, before);
    EXPECT_TRUE(rig.state.settingsRequested);
}

TEST_F(Incoming, TheSessionTableIsReadAcrossTwoBlocks) {
    rig.link.requestSessionTable();
    rig.tick();
    ASSERT_EQ(rig.scripted.frames.back(), addressMessage(0x38, 0xEC00).bytes());
    QByteArray first;
    for (int i = 0; i < 32; ++i)
        first += bytesOf({0x6C + i / 8, (i % 8) * 32});
    receive(memoryReply(0xEC00, first));
    rig.tick();
    EXPECT_TRUE(rig.state.readingSessionTable);
    ASSERT_EQ(rig.scripted.frames.back(), addressMessage(0x38, 0xEC40).bytes());
    EXPECT_TRUE(log().contains(" : Received Session Addresses BAUD "));

    QByteArray second = bytesOf({0x70, 0x00, 0x71, 0x00, 0x72, 0x40, 0xFF, 0xFF});
    second += QByteArray(56, char(0xFF));
    receive(memoryReply(0xEC40, second));
    EXPECT_FALSE(rig.state.readingSessionTable);
    EXPECT_EQ(rig.state.sessionCount, 34); // 35 entries: 34 starts and the next free address
    EXPECT_EQ(rig.state.nextFreeAddress, 0x7240);
    EXPECT_EQ(rig.state.freeBytes, 32768 - (0x7240 - 0x6C00));
    EXPECT_EQ(rig.state.view.sessionInfo[0], "34");
    EXPECT_EQ(rig.state.view.sessionInfo[1], QString::number(0x7240));
}

TEST_F(Incoming, SessionTableEdgeCases) {
    rig.link.requestSessionTable();
    receive(memoryReply(0xEC00, bytesOf({0x6C, 0x00, 0xFF, 0xFF}) + QByteArray(60, char(0xFF))));
    EXPECT_EQ(
        rig.host.messages.back().text,
        "The Session Address table isn't formatted properly\nAll sessions should be reloaded.");

    rig.link.requestSessionTable();
    receive(memoryReply(0xEC00, QByteArray(64, char(0xFF))));
    EXPECT_EQ(rig.state.sessionCount, 0);

    rig.link.requestSessionTable();
    for (int k = 0; k < 8; ++k)
        receive(memoryReply(0xEC00 + 64 * k, QByteArray(64, 0x70)));
    EXPECT_FALSE(rig.state.readingSessionTable);
    EXPECT_EQ(rig.host.messages.back().text,
              "The maximum number of sessions has been allocated.\n"
              "Erase the session memory if you want to store any new sessions.");
}

TEST_F(Incoming, ASessionDataBlockBecomesOneArchiveLineAndAsksForMore) {
    QBuffer archive;
    archive.open(QIODevice::WriteOnly);
    rig.link.archiveFile = &archive;
    QByteArray data;
    for (int i = 0; i < 64; ++i)
        data += char(i);
    receive(unitFrame(0x45, bytesOf({0x6C, 0x40}) + data));
    // A unit that adds two bytes after the data gives the same line.
    receive(unitFrame(0x45, bytesOf({0x6C, 0x80}) + data + bytesOf({9, 9})));
    QString expected;
    for (int address : {0x6C40, 0x6C80}) {
        expected += QString::number(address >> 8) + "," + QString::number(address & 0xFF) + ",";
        for (int i = 0; i < 64; ++i)
            expected += QString::number(i) + ",";
        expected += "\r\n";
    }
    EXPECT_EQ(QString::fromLatin1(archive.data()), expected);
    rig.tick();
    EXPECT_EQ(rig.scripted.frames.back(), controlMessage(0x2D).bytes());
}

TEST_F(Incoming, ReportsOfTheUnit) {
    // Live channels: red and blue active, blue on triangle.
    QByteArray channels = bytesOf({0x05, 0x20});
    channels += bytesOf({0x00, 0x40, 192, 47, 155, 7}); // red: 64/65.536*100*clockFactor
    channels += bytesOf({0x10, 0x80, 96, 67, 55, 200}); // blue
    rig.scales.clockFactor = 1.0f;
    receive(unitFrame(0x31, channels));
    EXPECT_EQ(rig.state.view.channelReportText,
              "red state ...\n    freq. = 0.98 Hz  : Amp. = 100%\n    dc off. = 0   duty cycle = "
              "100%\n    phase off. = 7   wave type = Sin\n"
              "blue state ...\n    freq. = 0.98 Hz  : Amp. = 50%\n    dc off. = 33   duty cycle = "
              "200%\n    phase off. = 200   wave type = Tri\n");
    EXPECT_EQ(rig.state.view.channelReportHeight, 850 * 2 + 250);
    receive(unitFrame(0x31, bytesOf({0, 0})));
    EXPECT_EQ(rig.state.view.channelReportText, "All channels are off");

    rig.state.errorDataRequested = true;
    receive(memoryReply(0x0B94, bytesOf({0x10, 0x05, 0x43, 0x01, 0x02, 0x0A}) + QByteArray(58, 0)));
    EXPECT_EQ(rig.state.view.readoutText, "Low Stack Pointer = 1005\nLast non-core call = Load "
                                          "Segment Data\nError Messages = 43:01:02:0A");

    receive(
        unitStatus(0x30, bytesOf({0x81, 0, 0, 0x65, 0xB8, 2, 0x80, 0, 0x80, 0x00, 0x01, 0x7D})));
    const QString text = log();
    EXPECT_TRUE(text.contains("Brain Flicker Data ...Quorvel skipped sending some packets.\n"
                              "Data from GREEN channel\nQuorvel System Timer = 1.0000seconds.\n"
                              "Frequency = 84.8 Hz\nDuty cycle = 50%\nBrightness = 100%"))
        << text.toStdString();
}
