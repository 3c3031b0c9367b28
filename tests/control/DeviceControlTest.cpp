// Device control against the simulated unit in-process, on a fake clock.

#include "ControlRig.h"
#include "link/StatusResponse.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::ControlRig;
using test::looping;
using test::timedSegment;

namespace {

std::vector<SegmentRecord> fiveSegments() {
    return {timedSegment(1), timedSegment(2), timedSegment(3), timedSegment(4), timedSegment(5)};
}

// The segments the unit was sent, by their time in seconds, "*" on the one ending the session.
QString runSegmentsSent(const ControlRig& rig) {
    QStringList out;
    for (const QByteArray& f : rig.framesWith(0x31)) {
        const bool end = (uint8_t(f[5]) & 0x10) && (uint8_t(f[9]) & 0x80);
        out << QString::number(uint8_t(f[4]) / 10) + (end ? "*" : "");
    }
    return out.join(' ');
}

} // namespace

TEST(DeviceControl, RunsARangeWithALoopAskingBeforeEverySegment) {
    std::vector<SegmentRecord> segments = fiveSegments();
    segments[1] = looping(segments[1], 2, 2);
    ControlRig rig(segments);
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.segmentBoxTexts = {"1", "4"};

    EXPECT_TRUE(rig.control.runSegments(RunMode::Range));
    EXPECT_EQ(runSegmentsSent(rig), "1 2 3 2 3 4*");
    EXPECT_EQ(rig.unit->mode(), 1);
    // Stop first, PC mode, then every segment only after the unit said it may be sent.
    const QStringList codes = rig.frameCodes();
    const int stop = codes.lastIndexOf("33/14");
    ASSERT_GE(stop, 0);
    QStringList expected{"33/14", "33/1c"};
    for (int i = 0; i < 6; ++i)
        expected << "33/1a"
                 << "31";
    EXPECT_EQ(codes.mid(stop), expected);
    EXPECT_EQ(rig.controlState.runMode, RunMode::Range);
}

TEST(DeviceControl, RunEntireSessionPlaysEverySegment) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.segmentBoxTexts = {"3", "3"};
    EXPECT_TRUE(rig.control.runSegments(RunMode::WholeSession));
    EXPECT_EQ(runSegmentsSent(rig), "1 2 3 4 5*");
}

TEST(DeviceControl, StopDuringARunEndsItBeforeTheNextSegment) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.segmentBoxTexts = {"1", "5"};
    // The user chooses Stop while the run waits, once the unit has two segments.
    const auto yieldBefore = rig.host.onYield;
    bool stopped = false;
    rig.host.onYield = [&] {
        yieldBefore();
        if (!stopped && rig.framesWith(0x31).size() == 2) {
            stopped = true;
            rig.control.stop();
        }
    };
    EXPECT_FALSE(rig.control.runSegments(RunMode::Range));
    rig.host.onYield = yieldBefore;
    rig.runFor(1.0);
    EXPECT_EQ(runSegmentsSent(rig), "1 2");
    EXPECT_EQ(rig.frameCodes().last(), "33/14");
}

TEST(DeviceControl, CancelCommandEndsARun) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.segmentBoxTexts = {"1", "5"};
    const auto yieldBefore = rig.host.onYield;
    rig.host.onYield = [&] {
        yieldBefore();
        if (rig.framesWith(0x31).size() == 1) rig.wait.cancelRequested = true; // F2
    };
    EXPECT_FALSE(rig.control.runSegments(RunMode::Range));
    rig.host.onYield = yieldBefore;
    EXPECT_EQ(runSegmentsSent(rig), "1");
}

TEST(DeviceControl, AUnitThatAsksToWaitGetsNothingUntilTheWaitIsOver) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    UnitFaults faults;
    faults.waitTenths = 5; // half a second after each segment
    rig.unit->setFaults(faults);
    rig.editor.segmentBoxTexts = {"1", "3"};

    const double start = rig.now();
    EXPECT_TRUE(rig.control.runSegments(RunMode::Range));
    EXPECT_EQ(runSegmentsSent(rig), "1 2 3*");
    // Three waits of half a second; the question is asked again after each.
    EXPECT_GE(rig.now() - start, 1.5);
    EXPECT_GE(rig.framesWith(0x33, 0x1A).size(), 6u);
    const QStringList codes = rig.frameCodes();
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
    rig.host.answers = {Answer::Ok, Answer::Cancel};

    EXPECT_FALSE(rig.control.runSegments(RunMode::Range));
    ASSERT_EQ(rig.host.messages.size(), 2u);
    for (const auto& shown : rig.host.messages) {
        EXPECT_EQ(shown.text,
                  "The Quorvel has not responded to a message.\nDo you want to keep waiting?");
        EXPECT_EQ(shown.title, "Quorvel not responding");
        EXPECT_EQ(shown.buttons, Buttons::OkCancel);
        EXPECT_EQ(shown.icon, Icon::Warning);
    }
    EXPECT_TRUE(rig.framesWith(0x31).empty());
}

TEST(DeviceControl, ALinkThatGivesUpEndsTheRun) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.segmentBoxTexts = {"1", "5"};
    const auto yieldBefore = rig.host.onYield;
    bool rejecting = false;
    rig.host.onYield = [&] {
        yieldBefore();
        // After the first segment the unit refuses every message.
        if (!rejecting && rig.framesWith(0x31).size() == 1) {
            rejecting = true;
            UnitFaults faults;
            faults.rejectEvery = 1;
            rig.unit->setFaults(faults);
        }
    };
    EXPECT_FALSE(rig.control.runSegments(RunMode::Range));
    rig.host.onYield = yieldBefore;
    EXPECT_EQ(runSegmentsSent(rig), "1");
    EXPECT_EQ(rig.host.messageTexts(), QStringList{"Quorvel unit can not process message."});
}

TEST(DeviceControl, PauseReportsWhatTheRunSentDutyCyclesIncluded) {
    SegmentRecord r = timedSegment(1);
    r.channelActive = {-1, 0, 0, 0};
    r.dutyCycle[0] = 100;
    r.amplitude[0] = 192;
    ControlRig rig({r});
    ASSERT_TRUE(rig.openAndSettle());
    ASSERT_TRUE(rig.control.runSegments(RunMode::Range));

    rig.control.pauseAndGetStatus();
    ASSERT_TRUE(rig.runUntil([&] { return rig.state.view.channelReportVisible; }, 2));
    const QString report = rig.state.view.channelReportText;
    EXPECT_TRUE(report.startsWith("red state ...")) << report.toStdString();
    EXPECT_TRUE(report.contains("Amp. = 100%")) << report.toStdString();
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
    rig.control.hooks.boxCorrected = [&] { corrected = true; };

    EXPECT_TRUE(rig.control.sendHighlightedInfo());
    ASSERT_TRUE(rig.runUntil([&] { return !rig.framesWith(0x30).empty(); }, 2));
    EXPECT_TRUE(corrected);
    EXPECT_EQ(rig.editor.view.pitch[1], pitchText(600, rig.session.format));
    const QByteArray adjust = rig.framesWith(0x30).front();
    EXPECT_EQ(adjust.mid(3, 3).toHex(), "6109d5"); // pitch 600 Hz, right side
    EXPECT_EQ(rig.unit->mode(), 1);
    EXPECT_TRUE(rig.host.statusTexts.back().text.startsWith("Adjust right audio  pitch to"));
}

TEST(DeviceControl, SendHighlightedInfoWithNothingHighlightedSendsNoAdjust) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    EXPECT_FALSE(rig.control.sendHighlightedInfo());
    rig.runFor(0.5);
    EXPECT_TRUE(rig.framesWith(0x30).empty());
}

TEST(DeviceControl, ModePanelSetsTheChosenModeAndCancelClosesTheStorePanel) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.control.openModePanel();
    EXPECT_TRUE(rig.controlState.modePanel.visible);
    EXPECT_EQ(rig.controlState.modePanel.selected, 1);
    rig.control.selectMode(3);
    rig.control.confirmMode();
    ASSERT_TRUE(rig.runUntil([&] { return rig.unit->mode() == 3; }, 2));
    EXPECT_FALSE(rig.controlState.modePanel.visible);

    rig.control.openModePanel();
    EXPECT_EQ(rig.controlState.modePanel.selected, 3);
    bool storePanelHidden = false;
    rig.control.hooks.hideUploadPanels = [&] { storePanelHidden = true; };
    rig.control.cancelModePanel();
    EXPECT_FALSE(rig.controlState.modePanel.visible);
    EXPECT_TRUE(storePanelHidden);
}

TEST(DeviceControl, ControlsAskToOpenAClosedPortAndSendNothingOnNo) {
    ControlRig rig(fiveSegments());
    rig.host.answers = {Answer::No, Answer::No, Answer::No};
    EXPECT_FALSE(rig.control.runSegments(RunMode::Range));
    rig.control.openModePanel();
    rig.control.getSessionHeader();
    EXPECT_FALSE(rig.controlState.modePanel.visible);
    EXPECT_EQ(rig.host.messageTexts(),
              QStringList(3, "The serial port is not open.\nDo you want to open it?"));
}

TEST(DeviceControl, ErrorDataIsShownInTheReadOutPanel) {
    ControlRig rig(fiveSegments());
    ASSERT_TRUE(rig.openAndSettle());
    rig.control.getErrorData();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.state.view.readoutText.isEmpty(); }, 2));
    EXPECT_EQ(rig.state.view.readoutText, "Low Stack Pointer = 107F\n"
                                          "Last non-core call = Load Segment Data\n"
                                          "Error Messages = 43:00:00:00");
}

TEST(DeviceControl, SessionHeaderIsReadToItsEndMarker) {
    ControlRig rig(fiveSegments());
    // A stored session whose 200-character header takes four blocks.
    const HeaderLines lines{"ID-200", QString(60, 'T'), QString(60, 'A'),
                            "2026",   "0:05",           QString(68, 'd')};
    test::storeSessionHeader(rig.unit->flash(), lines);
    ASSERT_TRUE(rig.openAndSettle());
    bool shown = false;
    rig.control.hooks.headerReceived = [&] { shown = true; };

    rig.control.getSessionHeader();
    ASSERT_TRUE(rig.runUntil([&] { return shown; }, 3));
    EXPECT_EQ(rig.session.headerLines, lines);
    EXPECT_TRUE(rig.session.headerFromUnit);
    EXPECT_TRUE(rig.session.headerPanelVisible);
    EXPECT_EQ(rig.framesWith(0x33, 0x29).size(), 1u);
    EXPECT_EQ(rig.framesWith(0x33, 0x2A).size(), 1u);
    EXPECT_EQ(rig.framesWith(0x33, 0x2B).size(), 1u);
    EXPECT_EQ(rig.framesWith(0x33, 0x2C).size(), 1u);
}
