// Building an upload image from an album: which files are used, where the data go, the table
// entries, and the limits with the messages the user sees.

#include "TransferTestSupport.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerTestSupport.h"
#include "platform/ScriptedHost.h"
#include "session/SegmentFile.h"
#include "transfer/Album.h"
#include "transfer/UploadTexts.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace quorvel;
using test::TempAppFolder;

namespace {

using Builder = test::UploadBuilderRig;

// Rounds up to the next multiple of 128: 0x7050 gives 0x7080, and an aligned address stays as it
// is.
int roundUp128(int address) {
    return (address + 127) / 128 * 128;
}

} // namespace

TEST(Album, ListEndsAtTheFirstLineThatIsNotASessionFile) {
    // The list stops at notes.txt, so three.QVw after it is left out; the extension matches in
    // either case.
    EXPECT_EQ(albumSessionLines("/a/one.QVw\r\n/b/two.qvw\n/c/notes.txt\n/d/three.QVw\n"),
              (QStringList{"/a/one.QVw", "/b/two.qvw"}));
    // An empty line ends the list too.
    EXPECT_EQ(albumSessionLines("/a/one.QVw\n\n/d/three.QVw\n"), QStringList{"/a/one.QVw"});
    // Written with CR LF; read the same whatever the line ends.
    const QStringList two{"/a/one.QVw", "/b/two.qvw"};
    // albumText ends every line, the last included, with CR LF.
    EXPECT_EQ(albumText(two), "/a/one.QVw\r\n/b/two.qvw\r\n");
    for (const QByteArray& text : {albumText(two), QByteArray("/a/one.QVw\r/b/two.qvw\r"),
                                   QByteArray("/a/one.QVw\n/b/two.qvw")})
        EXPECT_EQ(albumSessionLines(text), two) << text.toStdString();
    EXPECT_TRUE(isAlbumFileName("x.qvb"));
    EXPECT_TRUE(isAlbumFileName("1sesALB.QVq"));
    EXPECT_FALSE(isAlbumFileName("x.QVw"));
}

TEST(UploadBuilder, OverwriteOfTwoSessionsGivesTheirTableEntriesAndRoundsTheEnd) {
    Builder b;
    const QString first = test::writeSessionOfSize(b.app, "first", 300);
    const QString second = test::writeSessionOfSize(b.app, "second", 500);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const auto r = b.build({first, second});
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    // 300 + 500 bytes, since each header topped its stream up exactly.
    EXPECT_EQ(r.plan.image.bytes.size(), 800);
    EXPECT_EQ(r.plan.uploadStart, 0x6C00);
    EXPECT_EQ(r.plan.tableAddress, 0xEC00);
    // The starts are 0x6C00 and 0x6C00 + 300 = 0x6D2C, then comes the next free address: 0x6F20
    // rounded up to 0x6F80.
    EXPECT_EQ(r.plan.tableEntries, (std::vector<int>{0x6C00, 0x6D2C, 0x6F80}));
    // In decimal with CR LF: the entry count 3, the table address 60416 = 0xEC00, then 27648,
    // 27948 and 28544.
    EXPECT_EQ(tableFileText(r.plan), "3\r\n60416\r\n27648\r\n27948\r\n28544\r\n");
    EXPECT_EQ(r.plan.paddedImage().size(), 7 * 128);
    // 7 * 128 = 896 bytes, of which the last 896 - 800 = 96 are erased 0xFF.
    EXPECT_EQ(r.plan.paddedImage().right(96), QByteArray(96, char(0xFF)));
    EXPECT_TRUE(b.host.messages.empty());
}

TEST(UploadBuilder, AppendGoesAboveTheStoredSessions) {
    Builder b;
    const QString one = test::writeSessionOfSize(b.app, "one", 300);
    // The target holds three stored sessions and the next free address 0x7080.
    const auto r = b.build({one}, {true, 3, 0x7080});
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    EXPECT_EQ(r.plan.uploadStart, 0x7080);
    // Three starts and the next free address fill four 2-byte values from 0xEC00, so the new entry
    // goes at 0xEC08.
    EXPECT_EQ(r.plan.tableAddress, 0xEC08);
    EXPECT_EQ(r.plan.tableEntries, std::vector<int>{0x7200}); // 0x7080 + 300, rounded up
    // The file holds one entry, written at 60424 = 0xEC08, naming 29184 = 0x7200.
    EXPECT_EQ(tableFileText(r.plan), "1\r\n60424\r\n29184\r\n");
}

TEST(UploadBuilder, AppendAboveAnUnalignedNextFreeAddressWritesTheTableAnew) {
    Builder b;
    const QString one = test::writeSessionOfSize(b.app, "one", 300);
    UploadTarget target{true, 3, 0x7050};
    // Without the stored table the entry that names 0x7050 could not be replaced: refused.
    EXPECT_EQ(b.build({one}, target).outcome, UploadBuildResult::Outcome::Cancelled);
    ASSERT_EQ(b.host.messageTexts().size(), 1);
    EXPECT_EQ(b.host.messageTexts()[0],
              "The sessions in the Quorvel unit end at 0x7050, which is not on a 128 byte "
              "boundary.\nAppending there means writing the whole session table anew, and the "
              "stored table is not known.\nNothing was uploaded.");

    // With it, the data start at the boundary and the gap ends the last stored session: four
    // sessions, no empty one between.
    const uint8_t table[] = {0x6C, 0x00, 0x6D, 0x00, 0x6E, 0x80, 0x70, 0x50, 0xFF, 0xFF};
    // The bytes hold three starts and the next free address 0x7050, high byte first, then 0xFFFF.
    target.storedEntries = storedTableEntries(table, 3);
    const auto r = b.build({one}, target);
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    EXPECT_EQ(r.plan.uploadStart, 0x7080);
    EXPECT_TRUE(r.plan.rewritesTable);
    EXPECT_EQ(r.plan.tableAddress, 0xEC00);
    // The stored 0x7050 becomes 0x7080, the new session's start, so the gap belongs to the third
    // session. 0x7080 + 300 rounds up to 0x7200, and the rewritten table starts at 0xEC00.
    EXPECT_EQ(r.plan.tableEntries, (std::vector<int>{0x6C00, 0x6D00, 0x6E80, 0x7080, 0x7200}));

    // The gap is no session: 249 stored and one more make 250, two more are refused.
    std::vector<int> stored;
    // 249 sessions of 128 bytes each, then a next free address 0x50 past the last start, off the
    // boundary.
    for (int s = 0; s < 249; ++s)
        stored.push_back(0x6C00 + 128 * s);
    stored.push_back(stored.back() + 0x50);
    const QString small = test::writeSessionOfSize(b.app, "small", 100);
    const UploadTarget full{true, 249, stored.back(), stored};
    const auto fits = b.build({small}, full);
    ASSERT_EQ(fits.outcome, UploadBuildResult::Outcome::Built);
    // 250 starts (249 stored and the new one) plus the next free address make 251 entries. Entry
    // 249, the new start, is the rounded-up old next free address.
    EXPECT_EQ(fits.plan.tableEntries.size(), 251u);
    EXPECT_EQ(fits.plan.tableEntries[249], roundUp128(stored.back()));
    b.host.messages.clear();
    // Two new sessions would make 251, one over the limit.
    EXPECT_EQ(b.build({small, small}, full).outcome, UploadBuildResult::Outcome::Cancelled);
    ASSERT_EQ(b.host.messageTexts().size(), 1);
    EXPECT_TRUE(b.host.messageTexts()[0].contains("There are 249 sessions already loaded."));

    // A stored table that does not end at the next free address is not the unit's table.
    b.host.messages.clear();
    target.storedEntries = {0x6C00, 0x6D00, 0x7050};
    EXPECT_EQ(b.build({one}, target).outcome, UploadBuildResult::Outcome::Cancelled);
}

TEST(UploadBuilder, AppendToAnEmptyUnitIsAnOverwrite) {
    Builder b;
    const QString one = test::writeSessionOfSize(b.app, "one", 300);
    // With no stored sessions the address 0x1234 is ignored. The data start at 0x6C00, and 300
    // bytes end at 0x6D2C, which rounds up to 0x6D80.
    const auto r = b.build({one}, {true, 0, 0x1234});
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    EXPECT_EQ(r.plan.uploadStart, 0x6C00);
    EXPECT_EQ(r.plan.tableAddress, 0xEC00);
    EXPECT_EQ(r.plan.tableEntries, (std::vector<int>{0x6C00, 0x6D80}));
}

TEST(UploadBuilder, TheSessionLimitNamesWhatIsStoredAndWhatWasChosen) {
    Builder b;
    const QString one = test::writeSessionOfSize(b.app, "one", 100);
    // 249 stored plus 2 chosen is 251, over the 250 limit, so nothing is built.
    const auto r = b.build({one, one}, {true, 249, 0x7000});
    EXPECT_EQ(r.outcome, UploadBuildResult::Outcome::Cancelled);
    ASSERT_EQ(b.host.messageTexts().size(), 1);
    EXPECT_EQ(b.host.messageTexts()[0],
              "Please limit the total sessions to 250 or less.\nThere are 249 sessions already "
              "loaded.\nYou are attempting to load 2sessionss.");
}

TEST(UploadBuilder, DataReachingTheTableAreRefusedWithTheMemoryMessage) {
    Builder b;
    // Data that would end exactly where the table starts are refused; one byte less fits.
    const QString exact = test::writeSessionOfSize(b.app, "exact", 384);
    // 0xEA80 + 384 = 0xEC00, the table address itself.
    EXPECT_EQ(b.build({exact}, {true, 3, 0xEA80}).outcome, UploadBuildResult::Outcome::Cancelled);
    ASSERT_EQ(b.host.messageTexts().size(), 1);
    // 32768 = 0xEC00 - 0x6C00 is the whole data area, and 32384 = 0xEA80 - 0x6C00 is what the
    // stored sessions use.
    EXPECT_EQ(b.host.messageTexts()[0],
              "The total memory required to save the sessions is \ngreater than 32768 bytes.\n"
              "There are 32384 bytes already used.\nYou are attempting to load 384more.");
    const QString smaller = test::writeSessionOfSize(b.app, "smaller", 383);
    const auto r = b.build({smaller}, {true, 3, 0xEA80});
    EXPECT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    // 0xEA80 + 383 = 0xEBFF, which rounds up to 0xEC00: the next free entry may equal the table
    // address once the data end below it.
    EXPECT_EQ(r.plan.tableEntries, std::vector<int>{0xEC00});
}

TEST(UploadBuilder, FilesThatHoldNoSessionAreRefusedAndSkipped) {
    Builder b;
    // The empty file and the plain-text file each cost a warning and are skipped, and the build
    // goes on with the good session.
    b.app.write("empty.QVw", {});
    b.app.write("text.QVw", "not a session at all");
    const QString good = test::writeSessionOfSize(b.app, "good", 200);
    const auto r = b.build({b.app.file("empty.QVw"), b.app.file("text.QVw"), good});
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    EXPECT_EQ(r.plan.newSessions(), 1);
    // One warning comes for each refused file.
    ASSERT_EQ(b.host.messages.size(), 2);
    EXPECT_EQ(b.host.messages[0].text, "Data in ...\n" + b.app.file("empty.QVw") +
                                           "\nisn't compatible with segment specifications.\n"
                                           "Session will not be used!");
    EXPECT_EQ(b.host.messages[0].icon, Icon::Warning);
    // With only unusable files the outcome is NothingToUpload, not Cancelled.
    EXPECT_EQ(b.build({b.app.file("empty.QVw")}).outcome,
              UploadBuildResult::Outcome::NothingToUpload);
}

TEST(UploadBuilder, AnOldFormatSessionIsConvertedWithoutTouchingTheFile) {
    Builder b;
    QByteArray old;
    for (int k = 1; k <= 2; ++k)
        old += encodeRecord(test::plainSegment(k)).left(OldRecordSize);
    b.app.write("old.QVw", old);
    const auto r = b.build({b.app.file("old.QVw")});
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    EXPECT_TRUE(r.plan.sessions[0].oldFormat);
    // The conversion leaves the file's bytes unchanged and puts no old_old copy in the folder.
    EXPECT_EQ(b.app.read("old.QVw"), old);
    EXPECT_EQ(QDir(b.app.path()).entryList({"old_old*"}, QDir::Files), QStringList());
}

TEST(UploadBuilder, AHeaderCountBeyondItsFileReadsAsInTheSessionStream) {
    Builder b;
    const QString path = test::writeSessionOfSize(b.app, "cut", 200);
    QByteArray header = b.app.read("cut.QVh");
    // The count byte now claims five bytes the file does not hold.
    header[0] = char(uint8_t(header[0]) + 5); // five bytes more than the file holds
    b.app.write("cut.QVh", header);

    const auto r = b.build({path});
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    CompileBuffer buffer;
    // The builder's image must equal what sessionStreamForFile gives for the same file, warnings
    // included.
    const auto stream = sessionStreamForFile(path, buffer, test::testUploadSettings(), nullptr);
    ASSERT_TRUE(stream);
    EXPECT_EQ(r.plan.image.bytes, stream->bytes);
    // 2 + header.size() - 1 is header.size() + 1, which is past one leading byte and the header as
    // the file holds it. The five missing bytes read as zero.
    EXPECT_EQ(r.plan.image.bytes.mid(2 + header.size() - 1, 5), QByteArray(5, '\0'));
    ASSERT_EQ(r.plan.image.warnings.size(), 1);
    EXPECT_EQ(r.plan.image.warnings, stream->warnings);
    EXPECT_TRUE(r.plan.image.warnings[0].contains(b.app.file("cut.QVh")));
    // The shortfall shows only as a warning in the image, one that names the header file; no
    // message box appears.
    EXPECT_TRUE(b.host.messages.empty());
}

TEST(UploadBuilder, AMovedSessionIsFoundBesideTheProgramOnceTheUserAgrees) {
    Builder b;
    const QString here = test::writeSessionOfSize(b.app, "moved", 200);
    const QString gone = "/no/such/folder/moved.QVw";
    // One Ok accepts the file of the same name found in the app folder.
    b.host.answers = {Answer::Ok};
    const auto r = b.build({gone});
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    EXPECT_EQ(r.plan.sessions[0].path, here);
    ASSERT_EQ(b.host.messageTexts().size(), 1);
    EXPECT_EQ(b.host.messageTexts()[0],
              "The specified path of the session...\n" + gone +
                  "\ncould not be found.\nHowever, a session with the same name but different "
                  "path ...\n" +
                  here + " was found.\nDo you wish to use this source for programming?");

    // Declining the stand-in asks for the location; cancelling that stops the upload.
    b.host.messages.clear();
    // The first Cancel declines the file that was found, and the second declines to respecify the
    // location, which ends the build.
    b.host.answers = {Answer::Cancel, Answer::Cancel};
    EXPECT_EQ(b.build({gone}).outcome, UploadBuildResult::Outcome::Cancelled);
    ASSERT_EQ(b.host.messageTexts().size(), 2);
    EXPECT_EQ(b.host.messageTexts()[1], "The specified path ...\n" + gone +
                                            "\ncould not be found.\nDo you wish to respecify the "
                                            "location?");
}

TEST(UploadBuilder, TheUserCanPointAtAFileThatIsNowhereExpected) {
    Builder b;
    TempAppFolder other;
    const QString there = test::writeSessionOfSize(other, "lost", 200);
    // Ok agrees to respecify, then the file dialog answers with a path in a folder the builder
    // would not search.
    b.host.answers = {Answer::Ok};
    b.host.fileAnswers = {there};
    const auto r = b.build({"/no/such/lost.QVw"});
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    EXPECT_EQ(r.plan.sessions[0].path, there);
    // Exactly one file dialog is shown, with this title.
    ASSERT_EQ(b.host.dialogs.size(), 1);
    EXPECT_EQ(b.host.dialogs[0].title, "Specify new location : Click Okay to accept path");
}
