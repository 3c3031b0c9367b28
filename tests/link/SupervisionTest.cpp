// The link against the simulated unit on a fake clock: opening, stop-and-wait sending, how each
// exchange ends, resends, probing at the other rate, giving up, the queue limit, shutdown and
// unplugging.

#include "LinkRig.h"
#include "link/StatusResponse.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// A settled link with its log open whose unit turns faulty; two program messages are sent.
std::vector<Ticket> twoMessagesToAFaultyUnit(LinkRig& rig, const UnitFaults& faults) {
    // This uses EXPECT rather than ASSERT because ASSERT can only return from void functions. A
    // failed open still reports and lets the tickets be returned.
    EXPECT_TRUE(rig.openAndSettle());
    rig.link.toggleLinkLog();
    rig.unit->setFaults(faults);
    // The two programming messages are 64 bytes apart, so log lines for each address can be
    // counted separately.
    return {rig.sendProgram(0x6C00), rig.sendProgram(0x6C40)};
}

int logCount(const LinkRig& rig, const QString& text) {
    // Counts lines, not occurrences: a line holding the text twice adds only one.
    int n = 0;
    for (const QString& line : rig.logLines())
        n += line.contains(text);
    return n;
}

// How each ticket's exchange ended: the reply's status (0 for another reply), or -1 - the failure.
struct Endings : QObject {
    // Each ticket keeps only its last ending; a later signal for the same ticket overwrites it.
    explicit Endings(Link& link) {
        connect(&link, &Link::answered, this,
                [this](Ticket t, const MessageRecord&, const UnitReply& r) {
                    // Clamping at 0 keeps answered values out of the negative range used for
                    // failures.
                    ended[t] = std::max(0, r.status());
                });
        connect(&link, &Link::failed, this, [this](Ticket t, const MessageRecord&, LinkFailure why) {
            // Worked: failure value 0 is stored as -1 and value 2 as -3, so a failure never equals
            // an answered value.
            ended[t] = -1 - int(why);
        });
    }
    std::map<Ticket, int> ended;
};

// Must match the encoding in Endings so that expected and recorded values compare equal.
int failure(LinkFailure why) {
    return -1 - int(why);
}

} // namespace

TEST(LinkSupervision, OpeningReadsTheVersionAndSettingsBlock) {
    LinkRig rig;
    // Set before opening, so the check below shows it was replaced by the value read from the
    // unit.
    rig.settings.updateRate = 5000;
    ASSERT_TRUE(rig.open());
    // Right after opening, the indicator has its opening colour; it changes once the unit is
    // settled, as checked below.
    EXPECT_EQ(rig.link.view().indicatorColour, 0x00FFFFu);
    EXPECT_EQ(rig.link.view().openPortCaption, "Close COM Port");
    EXPECT_FALSE(rig.link.view().setPortEnabled);
    EXPECT_EQ(rig.host.statusTexts.front().text, "COM4 port is open @ 115200 baud.");
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle() && rig.link.unitVersion() != 0; }, 2));
    rig.runFor(0.3);

    const auto& about = rig.link.view().aboutTexts;
    EXPECT_EQ(about[0], "Editor Version ... 0.1.00");
    EXPECT_EQ(about[1], "OS Version ...  2.0.03");
    EXPECT_EQ(about[2], "Core Version ...  1.5.00");
    EXPECT_EQ(rig.link.unitSerialText(), "123456");
    const QByteArray block = UnitFlash::defaultSettingsBlock();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rig.link.settingsBlock().data()), 64),
              block);
    // The rate is bytes 8 and 9 of the block, high byte first: bytes 1E 84 would give 30 * 256 +
    // 132 = 7812.
    EXPECT_EQ(rig.settings.updateRate, uint8_t(block[8]) * 256 + uint8_t(block[9]));
    EXPECT_EQ(rig.link.view().indicatorColour, 0x00FF00u);
    EXPECT_EQ(rig.link.view().portStatusText, "Port 4 115200");
    // Version request and settings read, nothing else.
    ASSERT_EQ(rig.unit->receivedFrames().size(), 2u);
    EXPECT_EQ(rig.unit->receivedFrames()[1], addressMessage(0x38, 0x2A00).bytes());
}

TEST(LinkSupervision, SendsOneMessageAtATimeAndEndsEachExchangeWithItsReply) {
    LinkRig rig;
    ASSERT_TRUE(rig.openAndSettle());
    Endings endings(rig.link);
    // The block is filled with FF first, and then its first 64 bytes are set to the default
    // settings.
    SettingsBytes block{};
    block.fill(0xFF);
    std::copy_n(UnitFlash::defaultSettingsBlock().constData(), 64, block.begin());
    const Ticket settings = rig.link.storeSettingsBlock(block); // erase, then program
    // The settings store adds two messages and the programs add ten: 12 in all, one on the wire
    // and 11 queued.
    std::vector<Ticket> programs;
    for (int a = 0x6C00; a < 0x6C00 + 10 * 64; a += 64)
        programs.push_back(rig.sendProgram(a));
    // One on the wire, the rest queued.
    EXPECT_EQ(rig.link.queued(), 11);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 2));
    // The unit receives 2 frames from opening, 2 for the settings store and 10 programs.
    EXPECT_EQ(rig.unit->receivedFrames().size(), 2u + 2u + 10u);
    EXPECT_EQ(rig.unit->flash().read(0x6C40, 3), QByteArray::fromHex("404142"));
    EXPECT_EQ(rig.unit->flash().read(0x2A00, 64), UnitFlash::defaultSettingsBlock());
    EXPECT_EQ(endings.ended[settings], UnitStatus::MessageOkay);
    for (Ticket t : programs)
        EXPECT_EQ(endings.ended[t], UnitStatus::MessageOkay);
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(LinkSupervision, ARejectedMessageIsSentFourTimesInAllThenReported) {
    LinkRig rig;
    UnitFaults faults;
    faults.rejectEvery = 1;
    const auto tickets = twoMessagesToAFaultyUnit(rig, faults);
    Endings endings(rig.link);
    bool gaveUp = false;
    // gaveUp must be emitted once the link stops retrying.
    QObject::connect(&rig.link, &Link::gaveUp, [&] { gaveUp = true; });
    rig.runFor(1.0);
    // The first message is sent once and resent three times; the second never reaches the unit.
    EXPECT_EQ(rig.unit->framesReceived(), 4);
    EXPECT_EQ(logCount(rig, "Programming Session FLASH at 6C00"), 4);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, "Quorvel unit can not process message.");
    EXPECT_EQ(rig.host.messages[0].title, "Error sending message");
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(endings.ended[tickets[0]], failure(LinkFailure::Rejected));
    EXPECT_EQ(endings.ended[tickets[1]], failure(LinkFailure::Rejected));
    EXPECT_EQ(logCount(rig, "Quorvel unit can not process message."), 1);
    EXPECT_EQ(logCount(rig, "Programming Session FLASH at 6C40"), 0); // the queue was emptied
}

TEST(LinkSupervision, ASilentUnitIsProbedFourTimesAtAlternatingRatesThenGivenUp) {
    LinkRig rig;
    UnitFaults faults;
    faults.silentAfter = 0;
    const auto tickets = twoMessagesToAFaultyUnit(rig, faults);
    Endings endings(rig.link);
    // 4 s covers all four probes and the giving up.
    rig.runFor(4.0);

    QStringList probes;
    for (const QString& line : rig.logLines())
        if (line.contains("DO YOU HEAR ME")) probes << line.section(" BAUD ", 1);
    // The first probe goes at 19200, the rate other than the 115200 the port was opened at, and
    // the rates then alternate.
    EXPECT_EQ(probes, (QStringList{"19200", "115200", "19200", "115200"}));
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, "The Quorvel unit is not responding.\nCheck to see if the "
                                         "unit is on.\nCheck the USB connection.");
    EXPECT_EQ(rig.host.messages[0].title, "Unable to communicate with Quorvel!");
    EXPECT_FALSE(rig.link.portOpen());
    // Giving up closes the port as if the user had done it, so nothing reopens it.
    EXPECT_TRUE(rig.link.portClosedByUser());
    EXPECT_EQ(endings.ended[tickets[0]], failure(LinkFailure::NotResponding));
    EXPECT_EQ(endings.ended[tickets[1]], failure(LinkFailure::NotResponding));
    EXPECT_EQ(rig.link.view().indicatorColour, 0x0000FFu);
    EXPECT_EQ(logCount(rig, "The Quorvel unit is not responding."), 1);
    EXPECT_EQ(logCount(rig, "6C40"), 0);
}

TEST(LinkSupervision, ContactIsReestablishedAtTheOtherRateAndTheMessageResent) {
    // The unit talks at 19200, but the port is opened at 115200.
    LinkRig rig(LinkRig::Peer::Unit, {.baud = 19200});
    rig.link.toggleLinkLog();
    ASSERT_TRUE(rig.open("115200"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle() && rig.link.unitVersion() != 0; }, 3));
    EXPECT_EQ(rig.link.baud(), "19200");
    EXPECT_EQ(rig.host.statusTexts.back().text,
              "Established contact with Quorvel unit @ 19200 baud.");
    EXPECT_EQ(logCount(rig, "...Established contact with Quorvel unit @ 19200 baud."), 1);
    const auto& frames = rig.unit->receivedFrames();
    // Three frames reach the unit: controlMessage(0x20), then controlMessage(0x24) sent again
    // after contact, then the settings read.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], controlMessage(0x20).bytes());
    EXPECT_EQ(frames[1], controlMessage(0x24).bytes());
    EXPECT_EQ(frames[2], addressMessage(0x38, 0x2A00).bytes());
    EXPECT_EQ(rig.link.view().indicatorColour, 0x00FF00u);
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(LinkSupervision, ADamagedReplyIsAskedForAgainAtOnce) {
    LinkRig rig;
    ASSERT_TRUE(rig.openAndSettle());
    rig.link.toggleLinkLog();
    UnitFaults faults;
    faults.corruptEvery = 2; // the second reply goes out damaged
    rig.unit->setFaults(faults);
    Endings endings(rig.link);
    const Ticket first = rig.sendProgram(0x6C00);
    const Ticket second = rig.sendProgram(0x6C40);
    const double start = rig.now();
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 2));
    // Sent again the moment the damaged reply was in, not after a reply time-out (0.5 s).
    EXPECT_LT(rig.now() - start, 0.1);
    EXPECT_EQ(logCount(rig, "Incoming Checksum Error"), 1);
    // 6C40 is logged twice because its first reply came back damaged.
    EXPECT_EQ(logCount(rig, "Programming Session FLASH at 6C40"), 2);
    EXPECT_EQ(logCount(rig, "DO YOU HEAR ME"), 0);
    EXPECT_EQ(endings.ended[first], UnitStatus::MessageOkay);
    EXPECT_EQ(endings.ended[second], UnitStatus::MessageOkay);
    EXPECT_EQ(rig.unit->flash().read(0x6C40, 2), QByteArray::fromHex("4041"));
}

TEST(LinkSupervision, WaitBeforeSendingPutsTheMessageOffAndSendsItAgain) {
    LinkRig rig(LinkRig::Peer::Script);
    int asked = 0;
    rig.scripted.responder = [&](const QByteArray& frame) {
        // Only frames with code 0x35 may be put off; every other frame gets an A1 status.
        if (uint8_t(frame[1]) != 0x35) return unitStatus(0xA1);
        // The first programming message is put off for 0.3 s, then carried out.
        return ++asked == 1 ? unitStatus(0xA5, bytesOf({0, 3})) : unitStatus(0xA1);
    };
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 1));
    Endings endings(rig.link);
    const Ticket t = rig.sendProgram(0x6C00);
    const Ticket after = rig.link.send(controlMessage(0x14));
    rig.runFor(0.2);
    // Nothing goes while the unit waits: the message after it stays queued.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(endings.ended.count(t), 0u);
    // Only the control message sent after the program is still queued.
    EXPECT_EQ(rig.link.queued(), 1);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 1));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(endings.ended[t], UnitStatus::MessageOkay);
    EXPECT_EQ(endings.ended[after], UnitStatus::MessageOkay);
}

TEST(LinkSupervision, TheQueueTakesEveryMessageAndSendsThemInOrder) {
    LinkRig rig;
    ASSERT_TRUE(rig.openAndSettle());
    // Nobody waits for room: beyond 64 messages are held back and join in order.
    for (int i = 0; i < 70; ++i)
        rig.sendProgram(0x6C00 + 64 * i);
    // 70 sent: one on the wire and 69 queued.
    EXPECT_EQ(rig.link.queued(), 69);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 10));
    EXPECT_EQ(rig.unit->flash().at(0x6C00 + 64 * 69), 0x40);
    std::vector<int> order;
    for (const QByteArray& f : rig.unit->receivedFrames())
        if (uint8_t(f[1]) == 0x35) order.push_back(uint8_t(f[3]) * 256 + uint8_t(f[4]));
    ASSERT_EQ(order.size(), 70u);
    // Sorted addresses show that the held-back messages joined after the queued ones, in order.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(LinkSupervision, NoProbeIsQueuedWhileSixtyThreeMessagesWait) {
    // Runs with 63 and with 62 messages waiting behind the delayed one. With 62, a probe joins and
    // the queue reaches 63; with 63 none joins, so no probe is added once 63 are waiting.
    for (int waiting : {63, 62}) {
        LinkRig rig(LinkRig::Peer::Script);
        // The first message is put off for 20 s: the rest wait in the queue, and no reply
        // time-out interferes.
        rig.scripted.responder = [](const QByteArray& frame) {
            // Only the frame whose byte 3 is 0x14, the first control message sent, is put off.
            return uint8_t(frame[3]) == 0x14 ? unitStatus(0xA5, bytesOf({0, 200}))
                                             : unitStatus(0xA1);
        };
        ASSERT_TRUE(rig.open());
        ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 1));
        rig.link.send(controlMessage(0x14));
        for (int i = 0; i < waiting; ++i)
            rig.link.send(controlMessage(0x18));
        // 10.05 s is less than the 20 s put-off, so the first message is still waiting.
        rig.runFor(10.05);
        EXPECT_EQ(rig.link.queued(), 63) << waiting;
    }
}

TEST(LinkSupervision, AShutdownIsAcknowledgedAndThePortClosedOneAndAHalfSecondsLater) {
    LinkRig rig;
    ASSERT_TRUE(rig.openAndSettle());
    rig.unit->shutDown(rig.now());
    ASSERT_TRUE(rig.runUntil(
        [&] { return rig.unit->receivedFrames().back() == controlMessage(0x1B).bytes(); }, 1));
    const double acknowledged = rig.now();
    EXPECT_EQ(rig.host.statusTexts.back().text, "Quorvel is shutting down.");
    EXPECT_EQ(rig.host.statusTexts.back().seconds, 5);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 3));
    EXPECT_NEAR(rig.now() - acknowledged, 1.5, 0.03);
    // A shutdown counts as a close by the user, so the port stays closed for the next 3 s and no
    // message box appears.
    EXPECT_TRUE(rig.link.portClosedByUser());
    rig.runFor(3);
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(LinkSupervision, AnUnpluggedUnitIsLostContactAndNothingStaleIsSentLater) {
    LinkRig rig;
    ASSERT_TRUE(rig.openAndSettle());
    rig.link.toggleLinkLog();
    Endings endings(rig.link);
    std::vector<Ticket> tickets;
    for (int i = 0; i < 5; ++i)
        tickets.push_back(rig.sendProgram(0x6C00 + 64 * i));
    // The unit is unplugged while five programs are outstanding.
    rig.unit->unplug();
    rig.runFor(0.5);
    EXPECT_FALSE(rig.link.portOpen());
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, "Lost contact with COM4 port.");
    EXPECT_EQ(logCount(rig, "Lost contact with COM4 port."), 1);
    // Losing contact empties the queue and ends every ticket.
    EXPECT_EQ(rig.link.queued(), 0);
    for (Ticket t : tickets)
        EXPECT_NE(endings.ended.count(t), 0u);

    rig.unit->plugIn();
    const size_t before = rig.unit->receivedFrames().size();
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 2));
    const auto& frames = rig.unit->receivedFrames();
    // After reopening, no programming frame with code 0x35 reaches the unit, so the five messages
    // were dropped rather than kept for later.
    for (size_t i = before; i < frames.size(); ++i)
        EXPECT_NE(uint8_t(frames[i][1]), 0x35);
}

TEST(LinkSupervision, WithReplyCheckingOffTheQueueDrainsOnePerTick) {
    LinkRig rig(LinkRig::Peer::Script);
    ASSERT_TRUE(rig.open());
    // With reply checking off, messages go out one per tick without waiting for replies.
    rig.link.setReplyChecking(false);
    rig.runFor(0.1);
    Endings endings(rig.link);
    const size_t before = rig.scripted.frames.size();
    std::vector<Ticket> tickets;
    for (int i = 0; i < 3; ++i)
        tickets.push_back(rig.link.send(controlMessage(0x18)));
    // Each tick counts the last one done and sends the next.
    EXPECT_EQ(rig.scripted.frames.size(), before);
    // Sending alone wrote nothing; each of the next three ticks writes one frame.
    for (int i = 1; i <= 3; ++i) {
        rig.tick();
        EXPECT_EQ(rig.scripted.frames.size(), before + i);
    }
    // The fourth tick counts the third message done, and each ticket ends as answered with the
    // value 0 in Endings.
    rig.tick();
    for (Ticket t : tickets) {
        ASSERT_EQ(endings.ended.count(t), 1u);
        EXPECT_EQ(endings.ended[t], 0);
    }
}

TEST(LinkSupervision, ClosingLetsTheQueueGoOutFirst) {
    LinkRig rig;
    ASSERT_TRUE(rig.openAndSettle());
    for (int i = 0; i < 3; ++i)
        rig.sendProgram(0x6C00 + 64 * i);
    // closePort lets queued messages go out before the port closes.
    rig.link.closePort();
    EXPECT_TRUE(rig.link.portOpen()); // it drains first
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 1));
    // The third program reached the flash, so the queue drained before the port closed.
    EXPECT_EQ(rig.unit->flash().at(0x6C80), 0x80);
    EXPECT_EQ(rig.host.statusTexts.back().text, "COM4 port is closed.");

}
