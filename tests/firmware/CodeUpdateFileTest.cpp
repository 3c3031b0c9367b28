#include "firmware/CodeUpdateFile.h"

#include "S19Text.h"
#include "firmware/S19Conversion.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::s1Run;
using test::s9;

namespace {

// Erase 0x1000, then 0x45 0x12 0xFF at 0x1000: the converter's own example lines.
const QByteArray Erase = "163,52,7,16,0,0,238";
const QByteArray Program = "163,54,10,85,18,68,20,72,2,73";

QByteArray converted(const QByteArray& s19) {
    return convertS19(s19, nullptr).fileBytes();
}

} // namespace

TEST(CodeUpdateFile, AcceptsWhatTheConverterWritesWithTheBytesThatGoToTheUnit) {
    const QByteArray text = converted(s1Run(0x3000, 0x3400, 32) + s9());
    const CodeUpdateCheck check = checkCodeUpdate(text);
    ASSERT_TRUE(check.ok()) << codeUpdateProblemText(check).toStdString();
    ASSERT_EQ(check.file.lines.size(), 2 + 2 * 11); // per page: erase, ten of 48, one of 32
    EXPECT_EQ(check.file.size, text.size());
    EXPECT_EQ(check.file.lines.back().endOffset, text.size());
    const auto& first = check.file.lines[0];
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
        EXPECT_TRUE(check.file.lines.isEmpty());
    }

    // A file cut off in the middle of its last line is refused at that line.
    const QByteArray whole = converted(s1Run(0x3000, 0x3200, 32) + s9());
    const CodeUpdateCheck cut = checkCodeUpdate(whole.left(whole.size() - 9));
    EXPECT_EQ(cut.badLine, whole.count('\n'));
}
