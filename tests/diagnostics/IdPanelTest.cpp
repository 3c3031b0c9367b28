// The "DAS header generator" panel against the simulated unit, and "Make ID raw file".

#include "diagnostics/IdPanel.h"

#include "LinkRig.h"
#include "diagnostics/IdRawFile.h"
#include "diagnostics/SessionId.h"
#include "link/MemoryReadJob.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Each test gets a fresh link rig with its simulated unit, a job slot on the rig's host, and a
// panel that writes its files into the rig's temporary folder.
class IdPanelTest : public ::testing::Test {
  protected:
    LinkRig rig;
    UnitJobSlot slot{rig.host};
    IdPanel panel{rig.link, rig.host, slot, rig.session, rig.dir.folder()};

    // Returns an empty array when the unit has received nothing yet, so the comparisons fail
    // instead of reading a frame that is not there.
    QByteArray lastFrameOfUnit() const {
        return rig.unit->receivedFrames().empty() ? QByteArray()
                                                  : rig.unit->receivedFrames().back();
    }
};

} // namespace

// The port is opened and left idle before the panel sends, so the only frame the unit then
// receives is the ID message: the same nine bytes SessionIdTest expects for SES5.
TEST_F(IdPanelTest, SendPutsTheIdMessageOnTheWire) {
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }));
    panel.open();
    EXPECT_TRUE(panel.view().visible);
    EXPECT_EQ(QString("Send"), panel.view().buttonCaption);
    panel.setIdText("SES5");
    panel.confirm();
    EXPECT_FALSE(panel.view().visible);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }));
    EXPECT_EQ(lastFrameOfUnit(), bytesOf({0xA3, 0x43, 9, 83, 69, 83, 5, 0x01, 0xDF}));
    EXPECT_EQ(QString("Quorvel successfully processed DAS message."),
              rig.host.statusTexts.back().text);

    // Out of range: OK sends session 0, and the box shows it.
    panel.open();
    panel.setIdText("SES200");
    // The queued Ok answers the out-of-range question, so session 0 is sent and written back into
    // the box.
    rig.host.answers.push_back(Answer::Ok);
    panel.confirm();
    EXPECT_EQ(QString("SES0"), panel.view().idText);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }));
    EXPECT_EQ(lastFrameOfUnit().mid(3, 4), bytesOf({83, 69, 83, 0}));

    // Cancel sends nothing; the box keeps the text, cut to 8 characters.
    const size_t frames = rig.unit->receivedFrames().size();
    panel.open();
    // Cut to eight characters, this becomes SES20000, which is still out of range, so the question
    // comes again and the queued Cancel answers it.
    panel.setIdText("SES2000000");
    rig.host.answers.push_back(Answer::Cancel);
    panel.confirm();
    EXPECT_EQ(QString("SES20000"), panel.view().idText);
    // Running the rig for half a second gives any queued frame time to reach the unit before the
    // frames are counted.
    rig.runFor(0.5);
    EXPECT_EQ(frames, rig.unit->receivedFrames().size());
}

// The rig is never opened here; answering No to the open-port question ends the send with nothing
// on the link and the panel closed.
TEST_F(IdPanelTest, WithThePortClosedTheUserIsAskedFirst) {
    panel.open();
    panel.setIdText("QV-0042");
    rig.host.answers.push_back(Answer::No);
    panel.confirm();
    EXPECT_EQ(rig.host.messageTexts(),
              QStringList{"The serial port is not open.\nDo you want to open it?"});
    EXPECT_TRUE(rig.link.idle());
    EXPECT_FALSE(panel.view().visible);
}

TEST_F(IdPanelTest, WhileAnotherJobTalksToTheUnitNothingIsSent) {
    ASSERT_TRUE(rig.openAndSettle());
    // The 512-byte memory read from 0x2A00 holds the job slot, so the panel's confirm finds the
    // slot taken.
    MemoryReadJob reading(rig.link, rig.host, 0x2A00, 64 * 8, {});
    ASSERT_TRUE(slot.start(&reading));
    panel.open();
    panel.setIdText("SES5");
    panel.confirm();
    EXPECT_EQ(rig.host.messageTexts(), QStringList{UnitBusyText});
    EXPECT_FALSE(panel.view().visible);
    // Waiting until the read ends, and half a second more, shows the ID message was dropped rather
    // than put off: no frame the unit receives carries command 0x43.
    ASSERT_TRUE(rig.runUntil([&] { return !reading.running(); }));
    rig.runFor(0.5);
    for (const QByteArray& frame : rig.unit->receivedFrames())
        EXPECT_NE(uint8_t(frame[1]), 0x43);
}

TEST_F(IdPanelTest, MakeRawFileWritesTheIdLineIntoTheApplicationFolder) {
    rig.session.headerLines[0] = "QV-0042";
    // A file already at the target name must be replaced by the new content.
    rig.dir.write("x_QV-0042_x.raw", "an older file of that name");
    panel.makeRawFile();
    EXPECT_FALSE(panel.view().visible);
    EXPECT_EQ(QString("Make File"), panel.view().buttonCaption);
    EXPECT_EQ(rig.dir.read("x_QV-0042_x.raw"), idRawFileBytes(sessionIdMessage("QV-0042").bytes()));
    EXPECT_EQ(rig.host.messageTexts(),
              QStringList{"The file 'x_QV-0042_x.raw' was successfully \ncreated in the <" +
                          QDir::toNativeSeparators(rig.dir.path()) + "> directory."});
    // Written beside the target and renamed: no scratch file is left behind.
    EXPECT_EQ(QDir(rig.dir.path()).entryList({"*.raw"}, QDir::Files),
              QStringList{"x_QV-0042_x.raw"});
}

TEST_F(IdPanelTest, AnIdLineWithPathsStaysInTheApplicationFolder) {
    QDir(rig.dir.path()).mkdir("inner");
    // Separators in the ID line become underscores, so every name lands directly in the folder.
    // The expected list is in name order, which is QDir's default sorting.
    for (const QString line : {"../escape", "/tmp/escape", "inner/escape", ""}) {
        rig.session.headerLines[0] = line;
        panel.makeRawFile();
    }
    EXPECT_EQ(QDir(rig.dir.path()).entryList({"*.raw"}, QDir::Files),
              (QStringList{"x_.._escape_x.raw", "x__tmp_escape_x.raw", "x__x.raw",
                           "x_inner_escape_x.raw"}));
    // The inner folder stays empty, and nothing lands in the parent of the application folder.
    EXPECT_TRUE(QDir(rig.dir.file("inner")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(rig.dir.path()).dir().filePath("escape_x.raw")));
}

TEST_F(IdPanelTest, AFileThatCannotBeWrittenIsReportedAndWhatWasThereStays) {
    rig.session.headerLines[0] = "QV";
    // A folder with the target's name makes the write fail.
    QDir(rig.dir.path()).mkdir("x_QV_x.raw"); // a folder in the file's place
    panel.makeRawFile();
    ASSERT_EQ(1u, rig.host.messages.size());
    EXPECT_TRUE(
        rig.host.messages[0].text.startsWith("The file 'x_QV_x.raw' could not be written."));
    EXPECT_EQ(Icon::Warning, rig.host.messages[0].icon);
    // After the single warning, the folder standing in the file's place is still there.
    EXPECT_TRUE(QFileInfo(rig.dir.file("x_QV_x.raw")).isDir());
}
