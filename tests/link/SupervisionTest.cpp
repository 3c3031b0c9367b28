// The link against the simulated unit on a fake clock: opening, stop-and-wait sending, resends,
// probing at the other rate, giving up, the queue limit, shutdown and unplugging.

#include "LinkRig.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// An open link that has read the unit's version and settings.
void openAndSettle(LinkRig& rig, const QString& baud = "115200") {
    ASSERT_TRUE(rig.open(baud));
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle() && rig.state.unitVersion != 0; }, 5));
}

// A settled link with its log open whose unit turns faulty; two program messages are queued.
void twoMessagesToAFaultyUnit(LinkRig& rig, const UnitFaults& faults) {
    openAndSettle(rig);
    rig.link.toggleLinkLog();
    rig.unit->setFaults(faults);
    rig.queueProgram(0x6C00);
    rig.queueProgram(0x6C40);
}

int logCount(const LinkRig& rig, const QString& text) {
    int n = 0;
    for (const QString& line : rig.logLines())
        n += line.contains(text);
    return n;
}

} // namespace

TEST(LinkSupervision, OpeningReadsTheVersionAndSettingsBlock) {
    LinkRig rig;
    rig.settings.updateRate = 5000;
    ASSERT_TRUE(rig.open());
    EXPECT_EQ(rig.state.view.indicatorColour, 0x00FFFFu);
    EXPECT_EQ(rig.state.view.openPortCaption, "Close COM Port");
    EXPECT_FALSE(rig.state.view.setPortEnabled);
    EXPECT_EQ(rig.host.statusTexts.front().text, "COM4 port is open @ 115200 baud.");
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle() && rig.state.unitVersion != 0; }, 2));
    rig.runFor(0.3);

    const auto& about = rig.state.view.aboutTexts;
    EXPECT_EQ(about[0], "Windows Editor Version ... 0.1.00");
    EXPECT_EQ(about[1], "OS Version ...  2.0.03");
    EXPECT_EQ(about[2], "Core Version ...  1.5.00");
    EXPECT_EQ(rig.state.unitSerialText, "123456");
    const QByteArray block = UnitFlash::defaultSettingsBlock();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rig.state.settingsBlock.data()), 64), block);
    EXPECT_EQ(rig.settings.updateRate, uint8_t(block[8]) * 256 + uint8_t(block[9]));
    EXPECT_EQ(rig.state.view.indicatorColour, 0x00FF00u);
    EXPECT_EQ(rig.state.view.portStatusText, "Port 4 115200");
    // Version request and settings read, nothing else.
    ASSERT_EQ(rig.unit->receivedFrames().size(), 2u);
    EXPECT_EQ(rig.unit->receivedFrames()[1], addressMessage(0x38, 0x2A00).bytes());
}

TEST(LinkSupervision, SendsOneMessageAtATimeAndProgramsTheUnit) {
    LinkRig rig;
    openAndSettle(rig);
    rig.link.storeSettingsBlock(); // unchanged block: erase then program
    for (int a = 0x6C00; a < 0x6C00 + 10 * 64; a += 64)
        rig.queueProgram(a);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 2));
    EXPECT_EQ(rig.unit->receivedFrames().size(), 2u + 2u + 10u);
    EXPECT_EQ(rig.unit->flash().read(0x6C40, 3), QByteArray::fromHex("404142"));
    EXPECT_EQ(rig.unit->flash().read(0x2A00, 64), UnitFlash::defaultSettingsBlock());
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(LinkSupervision, ARejectedMessageIsSentFourTimesInAllThenReported) {
    LinkRig rig;
    UnitFaults faults;
    faults.rejectEvery = 1;
    twoMessagesToAFaultyUnit(rig, faults);
    rig.runFor(1.0);
    EXPECT_EQ(rig.unit->framesReceived(), 4);
    EXPECT_EQ(logCount(rig, "Programming Session FLASH at 6C00"), 4);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, "Quorvel unit can not process message.");
    EXPECT_EQ(rig.host.messages[0].title, "Error sending message");
    EXPECT_EQ(rig.state.linkFlowState, 10);
    EXPECT_TRUE(rig.state.linkAbort);
    EXPECT_EQ(logCount(rig, "Quorvel unit can not process message."), 1);
    EXPECT_EQ(logCount(rig, "Programming Session FLASH at 6C40"), 0); // the queue was emptied
}

TEST(LinkSupervision, ASilentUnitIsProbedFourTimesAtAlternatingRatesThenGivenUp) {
    LinkRig rig;
    UnitFaults faults;
    faults.silentAfter = 0;
    twoMessagesToAFaultyUnit(rig, faults);
    rig.runFor(4.0);

    QStringList probes;
    for (const QString& line : rig.logLines())
        if (line.contains("DO YOU HEAR ME")) probes << line.section(" BAUD ", 1);
    EXPECT_EQ(probes, (QStringList{"19200", "115200", "19200", "115200"}));
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, "The Quorvel unit is not responding.\nCheck to see if the "
                                         "unit is on.\nCheck the USB connection.");
    EXPECT_EQ(rig.host.messages[0].title, "Unable to communicate with Quorvel!");
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_TRUE(rig.state.portClosedByUser);
    EXPECT_TRUE(rig.state.linkAbort);
    EXPECT_EQ(rig.state.linkFlowState, 10);
    EXPECT_EQ(rig.state.view.indicatorColour, 0x0000FFu);
    EXPECT_EQ(logCount(rig, "The Quorvel unit is not responding."), 1);
    EXPECT_EQ(logCount(rig, "6C40"), 0);
}

TEST(LinkSupervision, ContactIsReestablishedAtTheOtherRateAndTheMessageResent) {
    LinkRig rig(LinkRig::Peer::Unit, {.baud = 19200});
    rig.link.toggleLinkLog();
    ASSERT_TRUE(rig.open("115200"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle() && rig.state.unitVersion != 0; }, 3));
    EXPECT_EQ(rig.state.baud, "19200");
    EXPECT_EQ(rig.host.statusTexts.back().text,
              "Established contact with Quorvel unit @ 19200 baud.");
    EXPECT_EQ(logCount(rig, "...Established contact with Quorvel unit @ 19200 baud."), 1);
    const auto& frames = rig.unit->receivedFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], controlMessage(0x20).bytes());
    EXPECT_EQ(frames[1], controlMessage(0x24).bytes());
    EXPECT_EQ(frames[2], addressMessage(0x38, 0x2A00).bytes());
    EXPECT_FALSE(rig.state.reconnecting);
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(LinkSupervision, TheQueueHoldsSixtyFourAndTheSixtyFifthSenderWaits) {
    LinkRig rig;
    openAndSettle(rig);
    rig.ticksOnYield = false;
    for (int i = 0; i < 64; ++i)
        rig.queueProgram(0x6C00 + 64 * i);
    EXPECT_EQ(rig.state.queue.count(), 64);
    // A stop or cancel while waiting drops the message.
    auto tickingYield = rig.host.onYield;
    rig.host.onYield = [&] {
        tickingYield();
        rig.wait.cancelRequested = true;
    };
    rig.queueProgram(0x7C00);
    EXPECT_EQ(rig.state.queue.count(), 64);

    // With the timer running the sender waits until one has been sent.
    rig.host.onYield = tickingYield;
    rig.ticksOnYield = true;
    rig.queueProgram(0x7C40);
    EXPECT_EQ(rig.state.replyState, 3);
    EXPECT_EQ(rig.state.sentMessage.bytes().left(5), QByteArray::fromHex("a335476c00"));
    EXPECT_LE(rig.state.queue.count(), 64);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 5));
    EXPECT_EQ(rig.unit->flash().at(0x7C40), 0x40);
    EXPECT_EQ(rig.unit->flash().at(0x7C00), 0xFF);
}

TEST(LinkSupervision, AMessageQueuedInsideTheTickWhileTheQueueIsFullWaitsItsTurn) {
    LinkRig rig;
    openAndSettle(rig);
    rig.ticksOnYield = false;
    for (int i = 0; i < 64; ++i)
        rig.queueProgram(0x6C00 + 64 * i);
    // Inside the tick nobody can drain the queue, so a sender cannot wait: the message is held
    // back, not dropped.
    rig.state.inTick = true;
    rig.queueProgram(0x7C00);
    rig.state.inTick = false;
    EXPECT_EQ(rig.state.queue.count(), 64);
    EXPECT_EQ(rig.state.queue.heldBack(), 1);
    rig.ticksOnYield = true;
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 10));
    EXPECT_EQ(rig.unit->flash().at(0x7C00), 0x00); // the 65th was stored too
    EXPECT_EQ(rig.unit->flash().at(0x7C3F), 0x3F);
}

TEST(LinkSupervision, NoProbeIsQueuedWhileSixtyThreeMessagesWait) {
    LinkRig rig(LinkRig::Peer::Script);
    ASSERT_TRUE(rig.open());
    rig.ticksOnYield = false;
    for (int waiting : {63, 62}) {
        rig.state.queue.clear();
        for (int i = 0; i < waiting; ++i)
            rig.state.queue.push(controlMessage(0x14));
        rig.state.replyState = 3; // a reply is awaited: nothing is taken from the queue
        rig.state.sentTime = float(rig.now());
        rig.state.heartbeatTime = float(rig.now()) - 11;
        rig.tick();
        EXPECT_EQ(rig.state.queue.count(), 63);
        EXPECT_EQ(rig.state.view.indicatorColour == 0xC0C0C0u, waiting == 62);
    }
    // The probe went to the end of the queue and the message being built was left alone.
    MessageRecord last;
    while (!rig.state.queue.empty())
        last = rig.state.queue.takeOldest();
    EXPECT_EQ(last.bytes(), controlMessage(0x20).bytes());
}

TEST(LinkSupervision, AShutdownIsAcknowledgedAndThePortClosedOneAndAHalfSecondsLater) {
    LinkRig rig;
    openAndSettle(rig);
    rig.unit->shutDown(rig.now());
    ASSERT_TRUE(rig.runUntil([&] { return rig.state.shutdownPending; }, 1));
    const double acknowledged = rig.now();
    EXPECT_EQ(rig.host.statusTexts.back().text, "Quorvel is shutting down.");
    EXPECT_EQ(rig.host.statusTexts.back().seconds, 5);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 3));
    EXPECT_NEAR(rig.now() - acknowledged, 1.5, 0.03);
    EXPECT_EQ(rig.unit->receivedFrames().back(), controlMessage(0x1B).bytes());
    EXPECT_TRUE(rig.state.portClosedByUser);
    EXPECT_TRUE(rig.state.unitAbort);
    rig.runFor(3);
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(LinkSupervision, AnUnpluggedUnitIsLostContactAndNothingStaleIsSentLater) {
    LinkRig rig;
    openAndSettle(rig);
    rig.link.toggleLinkLog();
    rig.ticksOnYield = false;
    for (int i = 0; i < 5; ++i)
        rig.queueProgram(0x6C00 + 64 * i);
    rig.ticksOnYield = true;
    rig.unit->unplug();
    rig.runFor(0.5);
    EXPECT_FALSE(rig.link.portOpen());
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, "Lost contact with COM4 port.");
    EXPECT_EQ(logCount(rig, "Lost contact with COM4 port."), 1);
    EXPECT_TRUE(rig.state.queue.empty());

    rig.unit->plugIn();
    const size_t before = rig.unit->receivedFrames().size();
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 2));
    const auto& frames = rig.unit->receivedFrames();
    for (size_t i = before; i < frames.size(); ++i)
        EXPECT_NE(uint8_t(frames[i][1]), 0x35);
}

TEST(LinkSupervision, WithReplyCheckingOffTheQueueDrainsOnePerTick) {
    LinkRig rig(LinkRig::Peer::Script);
    ASSERT_TRUE(rig.open());
    rig.ticksOnYield = false;
    rig.link.setReplyChecking(false);
    rig.state.queue.clear();
    for (int i = 0; i < 3; ++i)
        rig.state.queue.push(controlMessage(0x18));
    const size_t before = rig.scripted.frames.size();
    for (int i = 1; i <= 3; ++i) {
        rig.tick();
        EXPECT_EQ(rig.scripted.frames.size(), before + i);
    }
}
