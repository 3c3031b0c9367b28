/*
 * Tests the check of a code-update file, the text of comma-separated number lines that the S19
 * converter writes and that is sent to the unit. checkCodeUpdate parses and validates the whole
 * text and returns either the parsed lines with their frames and end offsets or the number of the
 * first refused line; codeUpdateProblemText turns that refusal into "Line N: ...". The tests go
 * from single lines, to rules over the file as a whole (erase each page once, then program it in
 * rising order), to the summary and programmed bytes of an accepted file, to the S19-to-update
 * path with its read-back data.
 */
#include "firmware/CodeUpdateFile.h"

#include "S19Text.h"
#include "firmware/CodeUpdateLine.h"
#include "firmware/CodeUpdatePlan.h"
#include "firmware/S19Conversion.h"
#include "firmware/S19Update.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::s1Run;
using test::s9;

namespace {

// Erase 0x1000, then 0x45 0x12 0xFF at 0x1000: the converter's own example lines.
const QByteArray Erase = "163,52,7,16,0,0,238";
const QByteArray Program = "163,54,10,85,18,68,20,72,2,73";

// Only the converted text matters here, so the conversion's other results are dropped.
QByteArray converted(const QByteArray& s19) {
    return convertS19(s19, nullptr).fileBytes();
}

} // namespace

TEST(CodeUpdateFile, AcceptsWhatTheConverterWritesWithTheBytesThatGoToTheUnit) {
    // 0x3000 to 0x3400 is 0x400 bytes, two pages of 0x200, in records of 32 bytes.
    const QByteArray text = converted(s1Run(0x3000, 0x3400, 32) + s9());
    const CodeUpdateCheck check = checkCodeUpdate(text);
    ASSERT_TRUE(check.ok()) << codeUpdateProblemText(check).toStdString();
    // Each page of 512 bytes gives one erase plus 480 bytes in ten lines of 48 and the last 32 in
    // one line, so 12 lines a page and 24 in all.
    ASSERT_EQ(check.file.lines.size(), 2 + 2 * 11); // per page: erase, ten of 48, one of 32
    EXPECT_EQ(check.file.size, text.size());
    // Offsets run to the end of the text, so the last line's end offset is the file's size.
    EXPECT_EQ(check.file.lines.back().endOffset, text.size());
    const auto& first = check.file.lines[0];
    // The first line is the erase of the first page, its frame given as bytes.
    EXPECT_EQ(first.frame, QByteArray::fromHex("a334073000010e"));
    EXPECT_EQ(first.endOffset, first.text.size() + 2); // CR LF counted

    // LF or CR line ends and blank lines at the very end are as good; nothing at all is an
    // empty update.
    for (const QByteArray& same : {Erase + "\n" + Program, Erase + "\r" + Program + "\r\n\r\n"}) {
        const CodeUpdateCheck c = checkCodeUpdate(same);
        ASSERT_TRUE(c.ok()) << same.toStdString();
        EXPECT_EQ(c.file.lines.size(), 2);
        EXPECT_EQ(c.file.lines[1].frame.size(), 10);
    }
    // An empty text is accepted and holds no lines.
    const CodeUpdateCheck empty = checkCodeUpdate({});
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.file.lines.isEmpty());
}

TEST(CodeUpdateFile, RefusesTheFileAtItsFirstLineTheUnitWouldNotAccept) {
    struct Case {
        QByteArray line;
        const char* problem;
    };
    const Case cases[] = {
        {"163,52,7,16,0,0,239", "its checksum does not match"},
        // The last data byte off by one: unscrambled, the plain bytes no longer add up.
        {"163,54,10,85,18,68,20,73,2,73", "its checksum does not match"},
        {"163,54,10,85,18,68,20,72,2", "its length number says 10 but the line holds 9 numbers"},
        {"163,54,10,85,18,68,20,72,2,",
         "it is not a list of numbers from 0 to 255 separated by commas"},
        {"163,52,7,16,0,0,256", "it is not a list of numbers from 0 to 255 separated by commas"},
        {"163,52,7,16,0,0,-1", "it is not a list of numbers from 0 to 255 separated by commas"},
        {"163, 52,7,16,0,0,238", "it is not a list of numbers from 0 to 255 separated by commas"},
        {"", "it is not a list of numbers from 0 to 255 separated by commas"},
        {"162,52,7,16,0,0,237", "it does not start with 163"},
        {"163,53,7,16,0,0,239", "its command 53 is neither 52 (erase page) nor 54 (program code)"},
        {"163,52,8,16,0,0,0,239", "an erase-page line holds 7 numbers"},
        {"163,54,7,16,0,0,240", "a program-code line holds 8 to 55 numbers"},
        {"163", "it is too short to be a message"},
    };
    for (const Case& c : cases) {
        const QByteArray text = Erase + "\r\n" + Program + "\r\n" + c.line + "\r\n" + Erase;
        const CodeUpdateCheck check = checkCodeUpdate(text);
        EXPECT_FALSE(check.ok()) << c.line.toStdString();
        EXPECT_EQ(check.badLine, 3) << c.line.toStdString();
        EXPECT_EQ(codeUpdateProblemText(check), QString("Line 3: ") + c.problem + ".")
            << c.line.toStdString();
        // A refused file yields no lines at all, not the two good ones before the bad line.
        EXPECT_TRUE(check.file.lines.isEmpty());
    }

    // A file cut off in the middle of its last line is refused at that line.
    const QByteArray whole = converted(s1Run(0x3000, 0x3200, 32) + s9());
    // Dropping the last 9 bytes removes the final CR LF and the tail of the last line; since every
    // line of the whole text ends with LF, the count of LFs is that last line's number.
    const CodeUpdateCheck cut = checkCodeUpdate(whole.left(whole.size() - 9));
    EXPECT_EQ(cut.badLine, whole.count('\n'));
}

namespace {

QByteArray erase(int page) {
    return eraseLine(uint16_t(page));
}

// The data come from the shared test pattern for that address, so two lines at different addresses
// carry different bytes.
QByteArray program(int address, int count) {
    const auto data = test::patternBytes(address, count);
    return programLine(uint16_t(address), data);
}

// Joins with CR LF and also ends the last line, as the converter's own output does.
QByteArray file(const QList<QByteArray>& lines) {
    return lines.join("\r\n") + "\r\n";
}

} // namespace

TEST(CodeUpdateFile, TheFileAsAWholeMustEraseEachPageOnceBeforeProgrammingIt) {
    const struct {
        const char* name;
        QList<QByteArray> lines;
        int badLine;
        const char* problem;
    } cases[] = {
        {"first erase moved to the end",
         {program(0x1000, 48), program(0x1030, 16), erase(0x1000)},
         1,
         "it programs 0x1000 to 0x102F before any page is erased"},
        {"erase after program",
         {erase(0x1000), program(0x1000, 48), erase(0x1200), program(0x1200, 8), erase(0x1000)},
         5,
         "it erases page 0x1000 a second time (first on line 1)"},
        {"program outside the erased page",
         {erase(0x1000), program(0x1000, 16), program(0x1200, 16)},
         3,
         "it programs 0x1200 to 0x120F outside page 0x1000, the page last erased"},
        {"program running past the page",
         {erase(0x1000), program(0x11F0, 32)},
         2,
         "it programs 0x11F0 to 0x120F outside page 0x1000, the page last erased"},
        {"overlap",
         {erase(0x1000), program(0x1000, 48), program(0x1020, 16)},
         3,
         "it programs 0x1020 to 0x102F, overlapping the program line before it (up to 0x102F)"},
        {"descending order",
         {erase(0x1000), program(0x1030, 16), program(0x1000, 16)},
         3,
         "it programs 0x1000 to 0x100F, below the program line before it (from 0x1030)"},
        {"at 0xF000",
         {erase(0xEE00), program(0xEFF0, 32)},
         2,
         "it programs 0xEFF0 to 0xF00F, reaching 0xF000 where the unit's loader lives"},
        {"erase of the loader",
         {erase(0xF000)},
         1,
         "it erases page 0xF000, where the unit's loader lives"},
        {"erase inside a page",
         {erase(0x1010), program(0x1010, 8)},
         1,
         "its erase address 0x1010 is not the start of a page"},
    };
    for (const auto& c : cases) {
        const CodeUpdateCheck check = checkCodeUpdate(file(c.lines));
        EXPECT_EQ(check.badLine, c.badLine) << c.name;
        EXPECT_EQ(codeUpdateProblemText(check),
                  "Line " + QString::number(c.badLine) + ": " + c.problem + ".")
            << c.name;
        // As for a bad single line, a file that breaks an ordering rule yields no lines.
        EXPECT_TRUE(check.file.lines.isEmpty()) << c.name;
    }
    // Sound: pages in any number, gaps inside a page, a page erased and left empty.
    const CodeUpdateCheck good =
        checkCodeUpdate(file({erase(0x1000), program(0x1000, 48), program(0x1040, 8), erase(0x1200),
                              erase(0x3000), program(0x3000, 48), program(0x3030, 16)}));
    // A gap (0x1030 to 0x103F left out), a page erased with nothing programmed (0x1200) and a page
    // further on (0x3000) are all accepted.
    EXPECT_TRUE(good.ok()) << qPrintable(codeUpdateProblemText(good));
}

TEST(CodeUpdateFile, TheSummarySaysWhatWillBeErasedAndProgrammed) {
    const CodeUpdateCheck check = checkCodeUpdate(
        file({erase(0x1000), program(0x1000, 48), program(0x1030, 48), program(0x1100, 8),
              erase(0x1200), program(0x1200, 3), erase(0x3000), program(0x3000, 1)}));
    ASSERT_TRUE(check.ok());
    // Adjacent erases merge: 0x1000 and 0x1200 give 0x1000 to 0x13FF, 2 pages. Adjacent program
    // lines merge too: 48 bytes at 0x1000 and 48 at 0x1030 give 0x1000 to 0x105F, 96 bytes. The
    // total 108 is 48 + 48 + 8 + 3 + 1.
    EXPECT_EQ(codeUpdateSummary(check.file),
              (QStringList{
                  "The update has 8 lines: 3 pages erased, 108 bytes programmed.",
                  "Erases 0x1000 to 0x13FF (2 pages).", "Erases 0x3000 to 0x31FF (1 page).",
                  "Programs 0x1000 to 0x105F (96 bytes).", "Programs 0x1100 to 0x1107 (8 bytes).",
                  "Programs 0x1200 to 0x1202 (3 bytes).", "Programs 0x3000 to 0x3000 (1 byte)."}));
    // Unlike the summary, the programmed bytes keep one piece per program line: five lines give
    // five pieces, and the second starts at 0x1030.
    const CodeMemoryPieces bytes = codeUpdateProgrammedBytes(check.file);
    ASSERT_EQ(bytes.size(), 5u);
    EXPECT_EQ(bytes[1].first, 0x1030);
    const auto pattern = test::patternBytes(0x1030, 48);
    EXPECT_EQ(bytes[1].second, QByteArray(reinterpret_cast<const char*>(pattern.data()), 48));
    // The summary of an empty file still has its count line.
    EXPECT_EQ(codeUpdateSummary({}),
              QStringList{"The update has 0 lines: 0 pages erased, 0 bytes programmed."});
}

TEST(CodeUpdateFile, AnS19FileBecomesTheUpdateInMemoryWithTheBytesToReadBack) {
    // Two pages with a gap in the first; the vector record above the loader is not sent.
    const QByteArray s19 = s1Run(0x3000, 0x3100, 32) + s1Run(0x3140, 0x3200, 16) +
                           s1Run(0x3200, 0x3210, 16) + test::s1(0xFFFE, {0x30, 0x00}) + s9();
    // Unlike checkCodeUpdate on converted text, this goes straight from S19 text to the update in
    // memory, and its line count must match the converter's.
    const S19Update update = codeUpdateFromS19(s19);
    ASSERT_TRUE(update.ok()) << qPrintable(update.problem);
    EXPECT_EQ(update.file.lines.size(), convertS19(s19, nullptr).lines.size());
    // The expected read-back merges runs that touch: 0x3140 to 0x3200 (0xC0 bytes) and 0x3200 to
    // 0x3210 (0x10) make one piece of 0xD0, across the page boundary. The gap at 0x3100 to 0x313F
    // splits the first piece off.
    ASSERT_EQ(update.expected.size(), 2u);
    EXPECT_EQ(update.expected[0].first, 0x3000);
    EXPECT_EQ(update.expected[0].second.size(), 0x100);
    EXPECT_EQ(update.expected[1].first, 0x3140);
    EXPECT_EQ(update.expected[1].second.size(), 0xD0);
    // What the lines program is exactly the S-record's data.
    EXPECT_EQ(mergedPieces(codeUpdateProgrammedBytes(update.file)), update.expected);

    // Refusals carry the conversion's own message; a non-hexadecimal character is one.
    QByteArray damaged = s19;
    damaged[10] = 'G';
    const S19Update refused = codeUpdateFromS19(damaged);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem, "Line in the S19 file was not of expected format\n"
                               "Conversion terminated!\nline 1: \"G\" is not a hexadecimal digit");
    // A refused conversion leaves the update with no lines.
    EXPECT_TRUE(refused.file.lines.isEmpty());
    EXPECT_TRUE(readS19ForUpdate("/no/such/file.S19")
                    .problem.startsWith("Cannot read the S19 file /no/such/file.S19: "));
}
