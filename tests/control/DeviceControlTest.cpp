// Device control against the simulated unit in-process, on a fake clock.

#include "ControlRig.h"
#include "link/StatusResponse.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::ControlRig;
using test::looping;
using test::timedSegment;

namespace {

// Segment k lasts k seconds, so its run frame's time byte holds 10k tenths and dividing by 10
// names it.
std::vector<SegmentRecord> fiveSegments() {
    return {timedSegment(1), timedSegment(2), timedSegment(3), timedSegment(4), timedSegment(5)};
}

// The segments the unit was sent, by their time in seconds, "*" on the one ending the session.
QString runSegmentsSent(const ControlRig& rig) {
    QStringList out;
    for (const QByteArray& f : rig.framesWith(0x31)) {
        // Frame bytes are the entry's bytes shifted by three. These are the master byte's 0x10 bit
        // and the CB0 byte's 0x80 bit, which RunMessageTest checks for the session's end.
        const bool end = (uint8_t(f[5]) & 0x10) && (uint8_t(f[9]) & 0x80);
        out << QString::number(uint8_t(f[4]) / 10) + (end ? "*" : "");
    }
    return out.join(' ');
}

// Starts a run of segments 1 to 5 and lets it go until the unit has `segments` of them.
void runUntilSent(ControlRig& rig, size_t segments) {
    // The range 1 to 5 covers every segment, so the run lasts long enough to be interrupted after
    // any count.
    rig.editor.segmentBoxTexts = {"1", "5"};
    rig.control.runSegments(RunMode::Range);
    ASSERT_TRUE(rig.runUntil([&] { return rig.framesWith(0x31).size() == segments; }));
}

} // namespace

TEST(DeviceControl, RunsARangeWithALoopAskingBeforeEverySegment) {
    std::vector<SegmentRecord> segments = fiveSegments();
    // Segment 2 starts a loop of length 2, covering segments 2 and 3, with repeat count 2, so the
    // body plays three times.
    segments[1] = looping(segments[1], 2, 2);
    ControlRig rig(segments);
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.segmentBoxTexts = {"1", "4"};

    // With the range 1 to 4, segment 1 plays, then 2 and 3 three times, then 4 marked as the end:
    // eight run frames.
    EXPECT_EQ(rig.play(RunMode::Range), Job::Result::Done);
    // Repeat count 2: the body once, then twice more.
    EXPECT_EQ(runSegmentsSent(rig), "1 2 3 2 3 2 3 4*");
    EXPECT_EQ(rig.unit->mode(), 1);
    // Stop first, PC mode, then every segment only after the unit said it may be sent.
    const QStringList codes = rig.frameCodes();
    // lastIndexOf takes the final stop, which leaves frames sent while opening and settling out of
    // the comparison.
    const int stop = codes.lastIndexOf("33/14");
    ASSERT_GE(stop, 0);
    QStringList expected{"33/14", "33/1c"};
    for (int i = 0; i < 8; ++i)
        expected << "33/1a"
                 << "31";
    EXPECT_EQ(codes.mid(stop), expected);
    EXPECT_EQ(rig.controlState.runMode, RunMode::Range);
    // The control state records the run mode and counts every segment frame sent, loop passes
    // included.
    EXPECT_EQ(rig.controlState.segmentsSent, 8);
}

// What the unit is sent live and the session time agree: a loop of repeat count R plays R + 1
// passes in both.
TEST(DeviceControl, ALiveRunPlaysTheLoopsAsTheSessionTimeCountsThem) {
    struct Case {
        int repeat;
        QString sent;
        QString sessionTime;
    };
    // With no loop the five segments take 1+2+3+4+5 = 15 s. A loop of length 3 over segments 2, 3
    // and 4 adds 9 s for each extra pass, so repeat 1 gives 24 s and repeat 3 gives 15 + 27 = 42
    // s.
    const Case cases[] = {
        {0, "1 2 3 4 5*", "  0:00:15.0"},
        {1, "1 2 3 4 2 3 4 5*", "  0:00:24.0"},
        {3, "1 2 3 4 2 3 4 2 3 4 2 3 4 5*", "  0:00:42.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeat);
        std::vector<SegmentRecord> segments = fiveSegments();
        segments[1] = looping(segments[1], c.repeat, 3);
        ControlRig rig(segments);
        ASSERT_TRUE(rig.openAndSettle());
        EXPECT_EQ(rig.play(RunMode::WholeSession), Job::Result::Done);
        EXPECT_EQ(runSegmentsSent(rig), c.sent);
        EXPECT_EQ(rig.compilerState.sessionTimeText, c.sessionTime);
        // Summing every sent run frame's time byte gives the tenths actually played, and these
        // must format to the compiler's session time.
        int tenths = 0;
        for (const QByteArray& f : rig.framesWith(0x31))
            tenths += uint8_t(f[4]);
        EXPECT_EQ(sessionTimeText(tenths), c.sessionTime);
    }
}

TEST(DeviceControl, RunEntireSessionPlaysEverySegment) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    // A whole-session run ignores the segment boxes: only segment 3 is named, yet all five play.
    rig.editor.segmentBoxTexts = {"3", "3"};
    EXPECT_EQ(rig.play(RunMode::WholeSession), Job::Result::Done);
    EXPECT_EQ(runSegmentsSent(rig), "1 2 3 4 5*");
}

TEST(DeviceControl, StopDuringARunEndsItBeforeTheNextSegment) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    runUntilSent(rig, 2);
    // Stop comes while the third segment is still pending, so only the two already sent reach the
    // unit.
    rig.control.stop();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.slot.busy(); }));
    // An extra second of fake time lets any late frame arrive, so a segment sent after the stop
    // would show.
    rig.runFor(1.0);
    EXPECT_EQ(runSegmentsSent(rig), "1 2");
    EXPECT_EQ(rig.frameCodes().last(), "33/14");
}

TEST(DeviceControl, CancelCommandEndsARun) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    runUntilSent(rig, 1);
    Job* run = rig.slot.current();
    ASSERT_NE(run, nullptr);
    rig.slot.cancel(); // F2
    // Both the job slot and the link's pending waits are cancelled before waiting for the slot to
    // free, and the job then reports Cancelled.
    rig.link.cancelWaits();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.slot.busy(); }));
    EXPECT_EQ(run->result(), Job::Result::Cancelled);
    rig.runFor(1.0);
    EXPECT_EQ(runSegmentsSent(rig), "1");
}

// While a run plays, every other control that talks to the unit is refused with a word and sends
// nothing; the run goes on.
TEST(DeviceControl, ASecondCommandWhileARunPlaysIsRefused) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    // A box is highlighted so the send-info commands have something to send and are refused only
    // because a run plays.
    rig.editor.highlightField = FieldCode::Pitch;
    rig.editor.highlightIndex = 1;
    runUntilSent(rig, 1);
    // Frames already received are counted, so the final check looks only at frames that came after
    // the refused commands.
    const int before = int(rig.frameCodes().size());

    const std::vector<std::pair<const char*, std::function<void(DeviceControl&)>>> commands = {
        {"run segments", [](DeviceControl& c) { c.runSegments(RunMode::Range); }},
        {"run session", [](DeviceControl& c) { c.runSegments(RunMode::WholeSession); }},
        {"pause", [](DeviceControl& c) { c.pauseAndGetStatus(); }},
        {"send info", [](DeviceControl& c) { c.sendHighlightedInfo(); }},
        {"send channel", [](DeviceControl& c) { c.sendHighlightedInfo(0); }},
        {"mode panel", [](DeviceControl& c) { c.openModePanel(); }},
        {"set mode", [](DeviceControl& c) { c.confirmMode(); }},
        {"error data", [](DeviceControl& c) { c.getErrorData(); }},
        {"session header", [](DeviceControl& c) { c.getSessionHeader(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        rig.host.messages.clear();
        command(rig.control);
        // Each refused command shows exactly one message, UnitBusyText.
        EXPECT_EQ(rig.host.messageTexts(), QStringList{UnitBusyText});
    }
    // The refused openModePanel left the mode panel hidden.
    EXPECT_FALSE(rig.controlState.modePanel.visible);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.slot.busy(); }));
    rig.runFor(1.0);
    EXPECT_EQ(runSegmentsSent(rig), "1 2 3 4 5*");
    for (const QString& code : rig.frameCodes().mid(before))
        EXPECT_TRUE(code == "33/1a" || code == "31") << qPrintable(code);
}

TEST(DeviceControl, AUnitThatAsksToWaitGetsNothingUntilTheWaitIsOver) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    UnitFaults faults;
    faults.waitTenths = 5; // half a second after each segment
    rig.unit->setFaults(faults);
    rig.editor.segmentBoxTexts = {"1", "3"};

    const double start = rig.now();
    EXPECT_EQ(rig.play(RunMode::Range), Job::Result::Done);
    EXPECT_EQ(runSegmentsSent(rig), "1 2 3*");
    // Three waits of half a second; the question is asked again after each.
    EXPECT_GE(rig.now() - start, 1.5);
    // Each of the three segments needs at least two questions, one answered with a wait and one
    // asked after it.
    EXPECT_GE(rig.framesWith(0x33, 0x1A).size(), 6u);
    const QStringList codes = rig.frameCodes();
    // Every segment frame must come straight after a question frame.
    for (int i = 1; i < codes.size(); ++i) {
        if (codes[i] == "31") {
            EXPECT_EQ(codes[i - 1], "33/1a") << "a segment sent unasked";
        }
    }
}

TEST(DeviceControl, ASilentUnitAsksWhetherToKeepWaiting) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.link.setReplyChecking(false); // the link itself would give up first
    UnitFaults faults;
    faults.silentAfter = 0;
    rig.unit->setFaults(faults);
    // The first prompt is answered Ok to keep waiting and the second Cancel, so the run ends
    // Cancelled after exactly two prompts.
    rig.host.answers = {Answer::Ok, Answer::Cancel};

    EXPECT_EQ(rig.play(RunMode::Range), Job::Result::Cancelled);
    ASSERT_EQ(rig.host.messages.size(), 2u);
    for (const auto& shown : rig.host.messages) {
        EXPECT_EQ(shown.text,
                  "The Quorvel has not responded to a message.\nDo you want to keep waiting?");
        EXPECT_EQ(shown.title, "Quorvel not responding");
        EXPECT_EQ(shown.buttons, Buttons::OkCancel);
        EXPECT_EQ(shown.icon, Icon::Warning);
    }
    // The unit never answered, so no segment went out.
    EXPECT_TRUE(rig.framesWith(0x31).empty());
}

TEST(DeviceControl, WithReplyCheckingOffARunGoesOnOnceTheUnitHasSaidOkay) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.link.setReplyChecking(false);
    rig.editor.segmentBoxTexts = {"1", "3"};
    EXPECT_EQ(rig.play(RunMode::Range), Job::Result::Done);
    EXPECT_EQ(runSegmentsSent(rig), "1 2 3*");
    // With reply checking off, no prompt appears while the unit keeps answering.
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(DeviceControl, ALinkThatGivesUpEndsTheRun) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    runUntilSent(rig, 1);
    // After the first segment the unit refuses every message.
    UnitFaults faults;
    faults.rejectEvery = 1;
    rig.unit->setFaults(faults);
    Job* run = rig.slot.current();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.slot.busy(); }));
    // A refused message ends the job as Failed, not Cancelled, and shows a single message.
    EXPECT_EQ(run->result(), Job::Result::Failed);
    EXPECT_EQ(runSegmentsSent(rig), "1");
    EXPECT_EQ(rig.host.messageTexts(), QStringList{"Quorvel unit can not process message."});
}

TEST(DeviceControl, PauseReportsWhatTheRunSentDutyCyclesIncluded) {
    SegmentRecord r = timedSegment(1);
    // Only the first channel is active (-1), so the report names red and never green.
    r.channelActive = {-1, 0, 0, 0};
    r.dutyCycle[0] = 100;
    r.amplitude[0] = 192;
    ControlRig rig({r});
    ASSERT_TRUE(rig.openAndSettle());
    ASSERT_EQ(rig.play(RunMode::Range), Job::Result::Done);

    rig.control.pauseAndGetStatus();
    // The channel report becoming visible in the link view shows that the status reply has been
    // handled.
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.view().channelReportVisible; }, 2));
    const QString report = rig.link.view().channelReportText;
    EXPECT_TRUE(report.startsWith("red state ...")) << report.toStdString();
    EXPECT_TRUE(report.contains("Amp. = 100%")) << report.toStdString();
    // The run frame carried the duty cycle complemented, yet the report shows the box value of
    // 100%.
    EXPECT_TRUE(report.contains("duty cycle = 100%")) << report.toStdString();
    EXPECT_FALSE(report.contains("green"));
}

TEST(DeviceControl, SendHighlightedInfoCorrectsThePitchAndSendsIt) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.highlightField = FieldCode::Pitch;
    rig.editor.highlightIndex = 1; // right start
    rig.editor.view.pitch[1] = "700";
    bool corrected = false;
    // The handler is connected before sending, so the correction made inside sendHighlightedInfo
    // is caught.
    QObject::connect(&rig.control, &DeviceControl::boxCorrected, [&] { corrected = true; });

    EXPECT_TRUE(rig.control.sendHighlightedInfo());
    ASSERT_TRUE(rig.runUntil([&] { return !rig.framesWith(0x30).empty(); }, 2));
    EXPECT_TRUE(corrected);
    // 700 is above the pitch limit, so the box is rewritten to 600 in the session's number format,
    // as in AdjustValue's limit test.
    EXPECT_EQ(rig.editor.view.pitch[1], pitchText(600, rig.session.format));
    const QByteArray adjust = rig.framesWith(0x30).front();
    // Bytes 3 to 5 are the adjust payload. Its first byte's low two bits hold the channel: 0x61 &
    // 3 = 1, the right side.
    EXPECT_EQ(adjust.mid(3, 3).toHex(), "6109d5"); // pitch 600 Hz, right side
    // Sending an adjust leaves the unit in mode 1, the mode captioned PC.
    EXPECT_EQ(rig.unit->mode(), 1);
    EXPECT_TRUE(rig.host.statusTexts.back().text.startsWith("Adjust right audio  pitch to"));
}

TEST(DeviceControl, SendHighlightedChannelSendsTheWholeChannelOfTheHighlightedBox) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.highlightField = FieldCode::Pitch; // a sound box has no light channel
    rig.editor.highlightIndex = 0;
    // A pitch box belongs to a sound channel, so nothing is sent and the status line asks for a
    // light-channel box.
    EXPECT_FALSE(rig.control.sendHighlightedChannel());
    EXPECT_EQ(QString("Highlight a box of the light channel to send first."),
              rig.host.statusTexts.back().text);

    rig.editor.highlightField = FieldCode::DutyCycle;
    rig.editor.highlightIndex = 5; // green's end value
    EXPECT_TRUE(rig.control.sendHighlightedChannel());
    // Each of green's six light parameters goes as one adjust frame, and the extra 0.3 s shows
    // that no seventh follows.
    ASSERT_TRUE(rig.runUntil([&] { return rig.framesWith(0x30).size() == 6; }, 3));
    rig.runFor(0.3);
    EXPECT_EQ(6u, rig.framesWith(0x30).size()); // the channel's six light parameters, no more

    // A channel highlighted by its caption: "Send highlighted info" sends it whole too.
    rig.editor.highlightField = FieldCode::None;
    // With no field highlighted, the channel chosen by its caption is used. It is channel 2, as
    // the last frame's low two bits show.
    rig.editor.highlightChannel = 2;
    EXPECT_TRUE(rig.control.sendHighlightedInfo());
    ASSERT_TRUE(rig.runUntil([&] { return rig.framesWith(0x30).size() == 12; }, 3));
    EXPECT_EQ(2, rig.framesWith(0x30).back()[3] & 3); // blue's channel number
}

TEST(DeviceControl, SendHighlightedInfoWithNothingHighlightedSendsNoAdjust) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    // With nothing highlighted, the call returns false and half a second later no adjust frame has
    // arrived.
    EXPECT_FALSE(rig.control.sendHighlightedInfo());
    rig.runFor(0.5);
    EXPECT_TRUE(rig.framesWith(0x30).empty());
}

TEST(DeviceControl, ModePanelSetsTheChosenModeAndCancelClosesTheStorePanel) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.control.openModePanel();
    EXPECT_TRUE(rig.controlState.modePanel.visible);
    // The panel opens on the unit's current mode: 1 after opening, and 3 once the mode has been
    // set to 3.
    EXPECT_EQ(rig.controlState.modePanel.selected, 1);
    rig.control.selectMode(3);
    // confirmMode sends the chosen mode and hides the panel.
    rig.control.confirmMode();
    ASSERT_TRUE(rig.runUntil([&] { return rig.unit->mode() == 3; }, 2));
    EXPECT_FALSE(rig.controlState.modePanel.visible);

    rig.control.openModePanel();
    EXPECT_EQ(rig.controlState.modePanel.selected, 3);
    bool storePanelHidden = false;
    QObject::connect(&rig.control, &DeviceControl::modePanelCancelled,
                     [&] { storePanelHidden = true; });
    // Cancel hides the panel and emits modePanelCancelled, the signal this test takes as the store
    // panel closing.
    rig.control.cancelModePanel();
    EXPECT_FALSE(rig.controlState.modePanel.visible);
    EXPECT_TRUE(storePanelHidden);
}

TEST(DeviceControl, ControlsAskToOpenAClosedPortAndSendNothingOnNo) {
    ControlRig rig(fiveSegments());
    // The port is never opened here, so each of the three commands asks once and gets No.
    rig.host.answers = {Answer::No, Answer::No, Answer::No};
    rig.control.runSegments(RunMode::Range);
    rig.control.openModePanel();
    rig.control.getSessionHeader();
    // Answering No starts no job and leaves the mode panel hidden.
    EXPECT_FALSE(rig.slot.busy());
    EXPECT_FALSE(rig.controlState.modePanel.visible);
    EXPECT_EQ(rig.host.messageTexts(),
              QStringList(3, "The serial port is not open.\nDo you want to open it?"));
}

TEST(DeviceControl, ErrorDataIsShownInTheReadOutPanel) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    QString shown;
    QObject::connect(&rig.control, &DeviceControl::errorReport,
                     [&](const QString& text) { shown = text; });
    rig.control.getErrorData();
    // errorReport delivers the unit's error data already laid out as three lines.
    ASSERT_TRUE(rig.runUntil([&] { return !shown.isEmpty(); }, 2));
    EXPECT_EQ(shown, "Low Stack Pointer = 107F\n"
                     "Last non-core call = Load Segment Data\n"
                     "Error Messages = 43:00:00:00");
}

TEST(DeviceControl, SessionHeaderIsReadToItsEndMarker) {
    ControlRig rig(fiveSegments());
    // A stored session whose 200-character header takes four blocks.
    const HeaderLines lines{"ID-200", QString(60, 'T'), QString(60, 'A'),
                            "2026",   "0:05",           QString(68, 'd')};
    // The header is written into the simulated unit's flash before the port opens.
    test::storeSessionHeader(rig.unit->flash(), lines);
    ASSERT_TRUE(rig.openAndSettle());
    bool shown = false;
    QObject::connect(&rig.control, &DeviceControl::headerReceived, [&] { shown = true; });

    rig.control.getSessionHeader();
    ASSERT_TRUE(rig.runUntil([&] { return shown; }, 3));
    EXPECT_EQ(rig.session.headerLines, lines);
    // A header read from the unit is flagged as such and opens the header panel.
    EXPECT_TRUE(rig.session.headerFromUnit);
    EXPECT_TRUE(rig.session.headerPanelVisible);
    EXPECT_EQ(rig.framesWith(0x33, 0x29).size(), 1u);
    EXPECT_EQ(rig.framesWith(0x33, 0x2A).size(), 1u);
    EXPECT_EQ(rig.framesWith(0x33, 0x2B).size(), 1u);
    EXPECT_EQ(rig.framesWith(0x33, 0x2C).size(), 1u);
}
