// The text forms of an upload image: the decimal dump and the include file.

#include "transfer/UploadTexts.h"

#include "compiler/CompilerTestSupport.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(UploadTexts, TheDumpRightAlignsEachByteAndBreaksEvery32) {
    QByteArray image;
    // The 34 bytes are 240 followed by 1 to 33, so the first line holds bytes 0 to 31 and the
    // second holds 32 and 33.
    for (int i = 0; i < 34; ++i)
        image.append(char(i == 0 ? 240 : i));
    const QStringList lines = imageDumpText(image).split("\r\n");
    // The last line's closing CRLF leaves an empty third piece after the split.
    ASSERT_EQ(lines.size(), 3); // two lines and the end of the last
    EXPECT_TRUE(lines[0].startsWith("240,  1,  2,"));
    // Each byte takes four characters: three for the right-aligned number and one for the comma.
    // That gives 32 * 4 = 128 characters per line.
    EXPECT_EQ(lines[0].size(), 32 * 4);
    EXPECT_EQ(lines[1], " 32, 33,");
}

TEST(UploadTexts, TheIncludeFileAnnotatesEveryEntryAndTheTable) {
    UploadPlan plan;
    plan.sessions = {{"/s/walk.QVw", "walk.QVw", false}, {"/s/run.QVw", "run.QVw", false}};
    // Entries are appended in image order, and the include file prints each as decimal bytes, so
    // F0 07 94 becomes 240,7,148.
    plan.image.append(TrackerEntry::Kind::Session, test::hex("F0 07 94 95 96 97 98 99 9A"));
    // The expected text marks this segment, whose first byte is 208, with ";Loop Segment".
    plan.image.append(TrackerEntry::Kind::Segment, test::hex("D0 02 02"));
    plan.image.append(TrackerEntry::Kind::Segment, test::hex("00 64"));
    plan.image.append(TrackerEntry::Kind::Session, test::hex("F0 07 94 95 96 97 98 99 9A"));
    QByteArray long17(17, char(1));
    long17[0] = 0x20;
    // The 17 bytes are expected on two db lines, the first with 16 bytes and the second with 1.
    plan.image.append(TrackerEntry::Kind::Segment, long17);
    // 0x6C00 = 27648 and 0x6C80 = 27776. The second entry, 0x6C0E = 27662, is 14 bytes on: the 9
    // header bytes plus segments of 3 and 2. The first two entries name the sessions they start,
    // and the last is left unnamed.
    plan.tableEntries = {0x6C00, 0x6C0E, 0x6C80};
    // The time and the rate 7812 appear in the first two comment lines.
    const IncludeFileInfo info{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), 7812};
    EXPECT_EQ(includeFileText(plan, info), "* Album compiled : 2026-01-02 03:04:05\r\n"
                                           "* Album designed for 7812 Hz update rate.\r\n"
                                           "\r\n"
                                           "    org    SesProgArea\r\n"
                                           "\r\n"
                                           "*Session #1 : walk.QVw\r\n"
                                           "****Header Info.****\r\n"
                                           "    db     240,7,148,149,150,151,152,153,154\r\n"
                                           "*  Segment #1\r\n"
                                           "    db     208,2,2     ;Loop Segment\r\n"
                                           "*  Segment #2\r\n"
                                           "    db     0,100\r\n"
                                           "\r\n"
                                           "*Session #2 : run.QVw\r\n"
                                           "****Header Info.****\r\n"
                                           "    db     240,7,148,149,150,151,152,153,154\r\n"
                                           "*  Segment #1\r\n"
                                           "    db     32,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"
                                           "    db     1\r\n"
                                           "\r\n"
                                           "    org    SeshAddrTable\r\n"
                                           "\r\n"
                                           "    dw     27648        ;walk.QVw\r\n"
                                           "    dw     27662        ;run.QVw\r\n"
                                           "    dw     27776\r\n"
                                           "\r\n");
    // The name is the album's base name with ".inc".
    EXPECT_EQ(includeFileName("/albums/Evening.QVb"), "Evening.inc");
}

TEST(UploadTexts, AnAppendedTableNamesTheSessionsItsEntriesStart) {
    UploadPlan plan;
    plan.sessions = {{"/a.QVw", "a.QVw", false}, {"/b.QVw", "b.QVw", false}};
    // With the table at 0xEC08, only the last two lines are checked. 0x7100 = 28928 names b.QVw,
    // the session it starts, and 0x7180 = 29056 stays unnamed.
    plan.tableAddress = 0xEC08;
    plan.tableEntries = {0x7100, 0x7180}; // the end of a (start of b), the end of b
    // An empty IncludeFileInfo is passed because only the table's end is checked here.
    const QString text = includeFileText(plan, {});
    EXPECT_TRUE(text.endsWith("    dw     28928        ;b.QVw\r\n    dw     29056\r\n\r\n"))
        << qPrintable(text);
}
