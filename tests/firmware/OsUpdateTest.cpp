// The operating-code update against the simulated unit: the whole file, the checks before
// anything is sent, the unit's errors, Cancel, the progress and the link log.

#include "FirmwareRig.h"
#include "S19Text.h"
#include "firmware/CodeUpdateLine.h"
#include "firmware/OsUpdateJob.h"
#include "firmware/S19Conversion.h"
#include "firmware/UpdateOsCommand.h"
#include "platform/HexText.h"

#include <gtest/gtest.h>
#include <memory>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Runs the S-record text through the converter with no non-hex prompt and returns the code-update
// file bytes it makes, so a test can feed the checks the same text a converted .QV2 file would
// hold.
QByteArray codeFile(const QByteArray& s19) {
    return convertS19(s19, nullptr).fileBytes();
}

// Builds the expected contents of addresses from to to-1 from patternBytes, keyed by start and
// length, as a QByteArray that compares directly with readBack and flash().read;
// patternImage(0x3000, 0x3C00) gives 0xC00 bytes.
QByteArray patternImage(int from, int to) {
    const std::vector<uint8_t> bytes = patternBytes(from, to - from);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The update the menu command makes of the file the user chooses, with its progress recorded.
struct ChosenUpdate {
    // `chosen` is what the file dialog gives: a path, or nothing when the user cancels it.
    ChosenUpdate(FirmwareRig& rig, const std::optional<QString>& chosen) {
        // The path is queued before chooseOsUpdate runs because the command asks the host's file
        // dialog for it; a queued std::nullopt plays a cancelled dialog.
        rig.host.fileAnswers.push_back(chosen);
        // chooseOsUpdate hands back no job when the dialog is cancelled, the file fails its checks
        // or the user declines the question; reset gives the unique_ptr ownership so the job dies
        // with this ChosenUpdate.
        job.reset(chooseOsUpdate(rig.host, rig.settings, rig.link, nullptr));
        if (job)
            QObject::connect(job.get(), &Job::progressed,
                             [this](const QString&, int percent) { progress.push_back(percent); });
    }
    // Null when the command made no update, which is what the refusal tests check.
    std::unique_ptr<OsUpdateJob> job;
    // Each percent the job reported, in order, so tests can check that it starts at 0, only rises
    // and ends at 100.
    std::vector<int> progress;
};

// Counts the erase (code 52) and program (code 54) frames the unit has received; the Cancel test
// compares it before and after Cancel to see how many more lines went out.
int codeFrames(const FirmwareRig& rig) {
    return int(rig.framesWithCode(52).size() + rig.framesWithCode(54).size());
}

// The exact frames expected on the wire, compared byte for byte with what the simulated unit
// received.
const QByteArray StopSession = QByteArray::fromHex("a333061400f0");
const QByteArray Dl1Mode = QByteArray::fromHex("a333071c0200fb");
const QByteArray DoYouHearMe = QByteArray::fromHex("a333062000fc");

} // namespace

TEST(OsUpdate, AWholeConvertedFileIsProgrammedAndReadsBackEqual) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    // Old code in the way: programming without erasing first would fail.
    rig.unit->flash().poke(0x3000, QByteArray(0xC00, '\0'));
    // A 512-byte page becomes one erase line and eleven program lines, so 0x3000 to 0x3BFF, six
    // pages, gives 72 lines.
    const QByteArray text = codeFile(s1Run(0x3000, 0x3C00, 32) + s9());
    // The checks run on the text alone; the job below is built straight from check.file, so this
    // test skips the file dialog and the question.
    const CodeUpdateCheck check = checkCodeUpdate(text);
    ASSERT_TRUE(check.ok());

    OsUpdateJob update(rig.link, rig.host, check.file, "/home/ann/code.QV2");
    std::vector<int> progress;
    QObject::connect(&update, &Job::progressed,
                     [&](const QString&, int percent) { progress.push_back(percent); });
    // run drives the job to its end and returns true only when it succeeded.
    ASSERT_TRUE(rig.run(update));

    EXPECT_EQ(update.linesAcknowledged(), check.file.lines.size());
    EXPECT_EQ(rig.host.statusTexts.back().text, "The Quorvel OS has been updated.");
    // Every line went once, in file order, after the stop and the mode change.
    const QList<QByteArray> frames = rig.framesSinceReady();
    // Exactly two frames go before the file's lines, and nothing else is sent while the update
    // runs.
    ASSERT_EQ(frames.size(), 2 + check.file.lines.size());
    EXPECT_EQ(frames[0], StopSession);
    EXPECT_EQ(frames[1], Dl1Mode);
    for (qsizetype i = 0; i < check.file.lines.size(); ++i) {
        const QByteArray& sent = check.file.lines[i].frame;
        // A program line (code 54) reaches the unit as unscrambledProgramFrame gives it, not as
        // the file holds it, so it is turned into that form before the comparison; erase lines are
        // compared as written.
        const QByteArray plain = sent[1] == 54 ? unscrambledProgramFrame(sent) : sent;
        EXPECT_EQ(frames[2 + i], plain) << "line " << i + 1;
    }
    // Reads the whole range back through the link, so the programmed bytes are checked as the unit
    // reports them.
    EXPECT_EQ(rig.readBack(0x3000, 0xC00), patternImage(0x3000, 0x3C00));
    // The four bytes past the last line still read 0xFF, so nothing was written beyond the file's
    // range.
    EXPECT_EQ(rig.unit->flash().read(0x3C00, 4), QByteArray(4, char(0xFF)));

    // The progress only rises, never passes 100 and reaches it at the end.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // More than ten reports over 72 lines shows progress is reported during the update, not only
    // at its start and end.
    EXPECT_GT(progress.size(), 10u);

    // The keep-alive probe, silent while the unit took its code, watches the quiet line again.
    EXPECT_TRUE(rig.link.portOpen());
    // Success puts only a status text up; no message box is shown.
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_FALSE(rig.framesSinceReady().contains(DoYouHearMe));
    // After 10.5 seconds of a quiet line the probe has been sent again.
    rig.runFor(10.5);
    EXPECT_TRUE(rig.framesSinceReady().contains(DoYouHearMe));
}

TEST(OsUpdate, AnEmptyFileStopsTheUnitAndSwitchesItToDl1Only) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    // An empty file holds no lines, yet the job still stops the session and changes the mode.
    ChosenUpdate update(rig, rig.writeFile("empty.QV2", {}));
    ASSERT_TRUE(update.job);
    ASSERT_TRUE(rig.run(*update.job));
    EXPECT_EQ(rig.framesSinceReady(), (QList<QByteArray>{StopSession, Dl1Mode}));
    // With no lines the progress jumps from 0 straight to 100.
    EXPECT_EQ(update.progress, (std::vector<int>{0, 100}));
    EXPECT_EQ(rig.unit->mode(), 2);
    EXPECT_EQ(rig.host.statusTexts.back().text, "The Quorvel OS has been updated.");
}

TEST(OsUpdate, NothingIsMadeOfAFileUntilItIsSoundAndTheUserAgreed) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    // One page, 0x3000 to 0x31FF, gives 12 lines: one erase and eleven program lines.
    const QByteArray good = codeFile(s1Run(0x3000, 0x3200, 32) + s9());
    QByteArray damaged = good;
    damaged.replace("163,52,7,48,0,1,14", "163,52,7,48,0,1,15");

    EXPECT_FALSE(ChosenUpdate(rig, rig.writeFile("bad.QV2", good + damaged)).job);
    // Only the refusal is shown: the question about replacing the code is never asked for an
    // unusable file.
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, "The code-update file bad.QV2 cannot be used.\n"
                                         "Line 13: its checksum does not match.\n"
                                         "Nothing has been sent to the Quorvel unit.");
    EXPECT_EQ(rig.host.messages[0].title, "Upload Quorvel OS code");
    const FileDialogRequest& dialog = rig.host.dialogs.back();
    EXPECT_EQ(dialog.filter, "Code Update (*.QV2 *.S19)|*.QV2;*.S19");
    EXPECT_EQ(dialog.defaultExtension, "*.QV2");
    EXPECT_EQ(dialog.title, "Upload Quorvel OS code");
    EXPECT_EQ(dialog.initialFolder, rig.dir.path());
    EXPECT_TRUE(dialog.fileMustExist);
    // The folder of the chosen file is remembered in slot 4 of the settings' dialog folders.
    EXPECT_EQ(rig.settings.dialogFolders[4], rig.dir.path());

    // A sound file, but the user answers Cancel to the question.
    rig.host.answers = {Answer::Cancel};
    // A sound file reaches the question, and Cancel to it still leaves no job.
    EXPECT_FALSE(ChosenUpdate(rig, rig.writeFile("code.QV2", good)).job);
    ASSERT_EQ(rig.host.messages.size(), 2u);
    // It says what will be erased and programmed.
    EXPECT_EQ(rig.host.messages[1].text,
              "The unit's operating code will be replaced by code.QV2.\n"
              "Keep the USB cable plugged in until the update has finished: an interrupted "
              "update can leave the unit unusable until it is updated again.\n\n"
              "The update has 12 lines: 1 page erased, 512 bytes programmed.\n"
              "Erases 0x3000 to 0x31FF (1 page).\n"
              "Programs 0x3000 to 0x31FF (512 bytes).");
    // OK and Cancel are offered, which is why the queued Cancel answer declines the update.
    EXPECT_EQ(rig.host.messages[1].buttons, Buttons::OkCancel);

    // The file dialog cancelled.
    EXPECT_FALSE(ChosenUpdate(rig, std::nullopt).job);
    // A cancelled dialog shows no further message.
    EXPECT_EQ(rig.host.messages.size(), 2u);

    rig.runFor(0.5);
    // None of the three attempts sent any frame to the unit, even after half a second.
    EXPECT_TRUE(rig.framesSinceReady().isEmpty());
}

TEST(OsUpdate, AUnitErrorStopsTheUpdateWithItsMessageAndTheRestIsNotSent) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    const uint8_t data[] = {1, 2, 3};
    // The third line asks to erase a page where the unit has no flash, which it refuses.
    const QByteArray text = eraseLine(0x3000) + "\r\n" + programLine(0x3000, data) + "\r\n" +
                            eraseLine(0x0E00) + "\r\n" + eraseLine(0x3200) + "\r\n" +
                            programLine(0x3200, data) + "\r\n";
    ChosenUpdate update(rig, rig.writeFile("loader.QV2", text));
    ASSERT_TRUE(update.job);
    // run returns false because the unit refuses a line.
    EXPECT_FALSE(rig.run(*update.job));

    EXPECT_EQ(update.job->result(), Job::Result::Failed);
    const QStringList shown = rig.host.messageTexts();
    EXPECT_TRUE(shown.contains("Quorvel Programming error ADDRESS REJECTED"))
        << shown.join("|").toStdString();
    EXPECT_TRUE(shown.contains("Quorvel unit Programming error.\nUpload aborted!"));
    EXPECT_EQ(rig.host.statusTexts.back().text,
              "The Quorvel OS update stopped after 2 of 5 lines.");
    // Waiting a further second shows that no line goes out after the failure.
    rig.runFor(1.0);
    const QList<QByteArray> erases = rig.framesWithCode(52);
    const QList<QByteArray> programs = rig.framesWithCode(54);
    ASSERT_EQ(erases.size(), 2);
    ASSERT_EQ(programs.size(), 1);
    // Index 3 holds the address's high byte, as 48 (0x30) does in the erase line for 0x3000, so
    // this is the refused 0x0E00 erase.
    EXPECT_EQ(uint8_t(erases[1][3]), 0x0E);
    EXPECT_EQ(rig.unit->flash().read(0x3000, 3), QByteArray("\x01\x02\x03"));
    EXPECT_TRUE(rig.link.portOpen());
    // After the failure the port stays open and the link returns to idle, ready for the next job.
    EXPECT_TRUE(rig.link.idle());
}

TEST(OsUpdate, CancelStopsTheUpdateAfterTheLineOnTheWire) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    // 0x3000 to 0x3FFF is eight pages, 96 lines, long enough to cancel midway.
    const QByteArray text = codeFile(s1Run(0x3000, 0x4000, 32) + s9());
    const int lines = int(checkCodeUpdate(text).file.lines.size());
    // OK is queued so the update is accepted at the question.
    rig.host.answers = {Answer::Ok};
    ChosenUpdate update(rig, rig.writeFile("code.QV2", text));
    ASSERT_TRUE(update.job);
    // Started through the slot rather than run, so the test can act while the update is going.
    ASSERT_TRUE(rig.slot.start(update.job.get()));
    ASSERT_TRUE(
        rig.runUntil([&] { return !update.progress.empty() && update.progress.back() >= 30; }));

    // F2 while the next line is on its way to the unit.
    const int framesAtCancel = codeFrames(rig);
    rig.slot.cancel();
    ASSERT_TRUE(rig.runUntil([&] { return !update.job->running(); }));
    // A further second shows that nothing more is sent once the job has stopped.
    rig.runFor(1.0);

    EXPECT_EQ(update.job->result(), Job::Result::Cancelled);
    const int carriedOut = codeFrames(rig);
    // Exactly one more line is carried out after Cancel: the one already on its way finishes, and
    // no later one starts.
    EXPECT_EQ(carriedOut, framesAtCancel + 1);
    // Every line sent was acknowledged, so the message's count matches the frames the unit took.
    EXPECT_EQ(update.job->linesAcknowledged(), carriedOut);
    ASSERT_EQ(rig.host.messages.size(), 2u); // the question, then what the cancel left
    EXPECT_EQ(rig.host.messages[1].text,
              "The update was cancelled after " + QString::number(carriedOut) + " of " +
                  QString::number(lines) +
                  " lines.\nThe unit's operating code is incomplete: update it again before "
                  "using the unit.");
    EXPECT_EQ(rig.host.messages[1].icon, Icon::Warning);
    EXPECT_LE(update.progress.back(), 100);
    EXPECT_TRUE(rig.link.idle());
    // The slot is free again, so another job can start.
    EXPECT_FALSE(rig.slot.busy());
}

TEST(OsUpdate, TheLinkLogShowsTheFileAndEachEraseLine) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    // Turns the link log on before the job starts, so its lines are recorded.
    rig.link.toggleLinkLog();
    const uint8_t data[] = {0x45};
    const QByteArray text = eraseLine(0x3000) + "\r\n" + programLine(0x3000, data) + "\r\n";
    OsUpdateJob update(rig.link, rig.host, checkCodeUpdate(text).file, "/home/ann/code.QV2");
    ASSERT_TRUE(rig.run(update));
    const QStringList log = rig.logLines();
    // The log names the file being installed, before any line is logged.
    const qsizetype file = log.indexOf("User installing OS.../home/ann/code.QV2");
    const qsizetype erase = log.indexOf("QV2 data line (erase page) ...163,52,7,48,0,1,14");
    ASSERT_GE(file, 0);
    ASSERT_GT(erase, file);
    // Each logged erase line is followed by two integrity checks, each with the frame's bytes
    // separated by spaces, then a blank line.
    EXPECT_EQ(
        log.mid(erase + 1, 5),
        (QStringList{"Integrity check of 'temp_arry()'", "163 52 7 48 0 1 14 ",
                     "Integrity check of 'MesgBuffer.MessageData()'", "163 52 7 48 0 1 14 ", ""}));
    // The erase line appears once with this text in the whole log.
    EXPECT_EQ(log.count("QV2 data line (erase page) ...163,52,7,48,0,1,14"), 1);
}

TEST(OsUpdate, BrokenFilesAreRefusedWithTheirLineBeforeAnythingIsSent) {
    // Builds a program line of count pattern bytes starting at address, the same bytes
    // patternBytes gives for that range.
    const auto program = [](int address, int count) {
        const std::vector<uint8_t> data = patternBytes(address, count);
        return programLine(uint16_t(address), data);
    };
    // Joins the lines with CRLF and ends the last one with it too, as a code-update file holds
    // them.
    const auto lines = [](const QList<QByteArray>& l) { return l.join("\r\n") + "\r\n"; };
    const struct {
        const char* name;
        QByteArray text;
        QString shown;
    } cases[] = {
        {"erase after program.QV2",
         lines({eraseLine(0x3000), program(0x3000, 48), eraseLine(0x3000)}),
         "The code-update file erase after program.QV2 cannot be used.\n"
         "Line 3: it erases page 0x3000 a second time (first on line 1).\n"
         "Nothing has been sent to the Quorvel unit."},
        {"outside.QV2", lines({eraseLine(0x3000), program(0x3200, 16)}),
         "The code-update file outside.QV2 cannot be used.\n"
         "Line 2: it programs 0x3200 to 0x320F outside page 0x3000, the page last erased.\n"
         "Nothing has been sent to the Quorvel unit."},
        {"overlap.QV2", lines({eraseLine(0x3000), program(0x3000, 48), program(0x3020, 16)}),
         "The code-update file overlap.QV2 cannot be used.\n"
         "Line 3: it programs 0x3020 to 0x302F, overlapping the program line before it (up to "
         "0x302F).\nNothing has been sent to the Quorvel unit."},
        {"descending.QV2", lines({eraseLine(0x3000), program(0x3030, 16), program(0x3000, 16)}),
         "The code-update file descending.QV2 cannot be used.\n"
         "Line 3: it programs 0x3000 to 0x300F, below the program line before it (from "
         "0x3030).\nNothing has been sent to the Quorvel unit."},
        {"loader.QV2", lines({eraseLine(0xEE00), program(0xEFF0, 32)}),
         "The code-update file loader.QV2 cannot be used.\n"
         "Line 2: it programs 0xEFF0 to 0xF00F, reaching 0xF000 where the unit's loader "
         "lives.\nNothing has been sent to the Quorvel unit."},
        // An S-record file keeps the conversion's own message first.
        {"header.S19", "S00600004844521B\r\n" + s1Run(0x3000, 0x3040, 32) + s9(),
         "Line in the S19 file was not of expected format\nConversion terminated!\n"
         "line 1: S0 header records are not accepted; the file must hold S1 data records and an "
         "S9 end record\nThe S19 file header.S19 cannot be used; nothing has been sent to the "
         "Quorvel unit."},
        {"early end.s19", s1Run(0x3000, 0x3040, 32) + s9() + s1Run(0x3040, 0x3060, 32) + s9(),
         "Line in the S19 file was not of expected format\nConversion terminated!\n"
         "line 4: nothing may follow the S9 end record\nThe S19 file early end.s19 cannot be used; "
         "nothing has been sent to the Quorvel unit."},
    };
    // Each case uses a fresh rig, so one case's messages and frames cannot show up in the next.
    for (const auto& c : cases) {
        FirmwareRig rig;
        ASSERT_TRUE(rig.ready);
        EXPECT_FALSE(ChosenUpdate(rig, rig.writeFile(c.name, c.text)).job) << c.name;
        EXPECT_EQ(rig.host.messageTexts(), QStringList{c.shown}) << c.name;
        rig.runFor(0.5);
        // The refusal comes before anything goes out: the unit received no frame.
        EXPECT_TRUE(rig.framesSinceReady().isEmpty()) << c.name;
    }
}

TEST(OsUpdate, AnS19FileIsConvertedInMemoryProgrammedAndReadBack) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    // Zeros in the way of the update, so any byte left unprogrammed or unerased would show on
    // reading back.
    rig.unit->flash().poke(0x3000, QByteArray(0x400, '\0'));
    // A gap inside the second page stays erased and is not read as programmed.
    const QByteArray s19 = s1Run(0x3000, 0x3100, 32) + s1Run(0x3140, 0x3400, 32) + s9();
    // A .S19 file is converted in memory when chosen; the checks and the question then apply to
    // the converted lines.
    ChosenUpdate update(rig, rig.writeFile("code.S19", s19));
    ASSERT_TRUE(update.job) << qPrintable(rig.host.messageTexts().join('|'));
    // The question lists the two programmed ranges separately: 0x3140 to 0x33FF is 0x2C0, or 704,
    // bytes.
    EXPECT_TRUE(rig.host.messages[0].text.endsWith("\nPrograms 0x3000 to 0x30FF (256 bytes).\n"
                                                   "Programs 0x3140 to 0x33FF (704 bytes)."))
        << qPrintable(rig.host.messages[0].text);
    ASSERT_TRUE(rig.run(*update.job));

    EXPECT_TRUE(update.job->verified());
    EXPECT_EQ(rig.host.statusTexts.back().text, "The Quorvel OS has been updated and verified.");
    // Nothing went to the unit but the code-update lines the converter makes of the file, then
    // the mode for reading code memory and the reads of the programmed range.
    const QList<QByteArray> frames = rig.framesSinceReady();
    const QList<QByteArray> lines = convertS19(s19, nullptr).lines;
    // 4 blocks from 0x3000 and 11 from 0x3140: the block of the gap at 0x3100 is not read.
    ASSERT_EQ(frames.size(), 2 + lines.size() + 1 + 4 + 11);
    EXPECT_EQ(frames[2 + lines.size()], QByteArray::fromHex("a333071c0300fc")); // DL2 MODE
    EXPECT_EQ(frames.last(), QByteArray::fromHex("a3380733c001d5")); // reads up to 0x33C0
    EXPECT_EQ(rig.readBack(0x3000, 0x100), patternImage(0x3000, 0x3100));
    // Read straight from the simulated flash: the gap is still erased (0xFF).
    EXPECT_EQ(rig.unit->flash().read(0x3100, 0x40), QByteArray(0x40, char(0xFF)));
    EXPECT_EQ(rig.readBack(0x3140, 0x2C0), patternImage(0x3140, 0x3400));
    // Only the question was shown; success adds no message box.
    EXPECT_EQ(rig.host.messages.size(), 1u);
}

TEST(OsUpdate, AByteTheUnitKeptWrongFailsTheUpdateWithItsAddress) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    UnitFaults faults;
    // The simulated unit keeps the byte programmed at 0x3123 with its lowest bit flipped, which
    // only reading back can find.
    faults.flipProgrammedByteAt = 0x3123;
    rig.unit->setFaults(faults);
    rig.host.answers = {Answer::Ok};
    ChosenUpdate update(rig, rig.writeFile("code.S19", s1Run(0x3000, 0x3200, 32) + s9()));
    ASSERT_TRUE(update.job);
    EXPECT_FALSE(rig.run(*update.job));

    EXPECT_EQ(update.job->result(), Job::Result::Failed);
    // Every line was acknowledged, so the failure comes from the check after programming, not from
    // the unit refusing a line.
    EXPECT_EQ(update.job->linesAcknowledged(), update.job->lineCount());
    // The pattern byte stored at 0x3123; the unit reads it back XOR 1.
    const uint8_t stored = patternBytes(0x3123, 1)[0];
    const QString expected = "Verification failed: the byte at 0x3123 reads " +
                             quorvel::hexByte(uint8_t(stored ^ 1)) + " where " +
                             quorvel::hexByte(stored) +
                             " was stored.\nThe Quorvel OS update did not succeed: update it "
                             "again before using the unit.";
    ASSERT_EQ(rig.host.messages.size(), 2u);
    EXPECT_EQ(rig.host.messages[1].text, expected);
    EXPECT_EQ(rig.host.messages[1].icon, Icon::Warning);
    // The job's own text is the same as the message shown.
    EXPECT_EQ(update.job->text(), expected);
    EXPECT_TRUE(rig.link.portOpen());
}
