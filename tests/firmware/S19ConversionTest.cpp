// The conversion of well-formed S-record files and the stops the editor has always made.

#include "firmware/S19Conversion.h"

#include "S19Text.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::s1;
using test::s1Run;
using test::s9;

namespace {

// Converts with a prompt that fails the test if it is ever called, so a non-hex question here
// counts as an error; it answers Abort so the conversion then stops.
S19Conversion convert(const QByteArray& text) {
    return convertS19(text, [](QChar c, int line) {
        ADD_FAILURE() << "unexpected non-hex prompt for '" << c.toLatin1() << "' on line " << line;
        return NonHexAnswer::Abort;
    });
}

// Builds the expected list of lines from C strings, so they can be compared with the converter's
// lines.
QList<QByteArray> lines(std::initializer_list<const char*> texts) {
    QList<QByteArray> out;
    for (const char* t : texts)
        out << t;
    return out;
}

} // namespace

TEST(S19Conversion, SingleRecordsGiveTheDocumentedLines) {
    // A single byte at 0x1000 gives the page's erase line and one program line.
    const auto one = convert(s1(0x1000, {0x45}) + s9());
    EXPECT_EQ(S19Outcome::Completed, one.outcome);
    EXPECT_EQ(lines({"163,52,7,16,0,0,238", "163,54,8,85,1,123,1,54"}), one.lines);
    // fileBytes ends each line with CRLF, the last one too.
    EXPECT_EQ("163,52,7,16,0,0,238\r\n163,54,8,85,1,123,1,54\r\n", one.fileBytes());

    const auto three = convert(s1(0x1000, {0x45, 0x12, 0xFF}) + s9());
    EXPECT_EQ(lines({"163,52,7,16,0,0,238", "163,54,10,85,18,68,20,72,2,73"}), three.lines);
}

TEST(S19Conversion, APageIsGatheredIntoFullLinesWhateverTheRecordLength) {
    // 16-byte records covering exactly one 512-byte page, 0x1000 to 0x11FF.
    const auto reference = convert(s1Run(0x1000, 0x1200, 16) + s9());
    ASSERT_EQ(S19Outcome::Completed, reference.outcome);
    // One erase line and eleven program lines: ten of 48 bytes and a last one of 512 - 480 = 32.
    ASSERT_EQ(12, reference.lines.size());
    EXPECT_EQ("163,52,7,16,0,0,238", reference.lines[0]);
    for (int i = 1; i < 12; ++i) {
        const auto d = test::decodeLine(reference.lines[i]);
        ASSERT_TRUE(d) << i;
        const int address = 0x1000 + 48 * (i - 1);
        const int size = i < 11 ? 48 : 32;
        EXPECT_EQ(54, d->command);
        EXPECT_EQ(address, d->address) << i;
        EXPECT_EQ(test::patternBytes(address, size), d->data) << i;
    }
    // Record lengths that do not divide 48 (1, 3) or span several lines (64, 252) give the same
    // lines as the 16-byte records.
    for (int perLine : {1, 3, 32, 48, 64, 252}) {
        const auto split = convert(s1Run(0x1000, 0x1200, perLine) + s9());
        EXPECT_EQ(reference.lines, split.lines) << perLine << " bytes a record";
    }
}

TEST(S19Conversion, ThePendingLineIsWrittenWhenTheNextPageStarts) {
    // Two runs in different pages: 0x1000 to 0x101F, then 0x1400 to 0x140F.
    const auto c = convert(s1Run(0x1000, 0x1020, 16) + s1Run(0x1400, 0x1410, 16) + s9());
    // The 32 bytes of the first page are still pending when the record at 0x1400 arrives; they are
    // written first, then the new page's erase line.
    ASSERT_EQ(4, c.lines.size());
    EXPECT_EQ(0x1000, test::decodeLine(c.lines[1])->address);
    EXPECT_EQ(32u, test::decodeLine(c.lines[1])->data.size());
    EXPECT_EQ("163,52,7,20,0,0,242", c.lines[2]);
    EXPECT_EQ(0x1400, test::decodeLine(c.lines[3])->address);
}

TEST(S19Conversion, TheConversionEndsAtTheLoadersAddress) {
    // A pending line is written first; later records are not read, even lower ones.
    const auto c =
        convert(s1Run(0xEE00, 0xEE10, 16) + s1(0xF000, {1, 2}) + s1(0x2000, {3}) + "garbage\r\n");
    EXPECT_EQ(S19Outcome::Completed, c.outcome);
    // The 16 pending bytes are written as the second line; the record at 0xF000 ends the
    // conversion, so the record at 0x2000 and the garbage line are never read and the outcome
    // stays Completed.
    ASSERT_EQ(2, c.lines.size());
    EXPECT_EQ(0xEE00, test::decodeLine(c.lines[1])->address);

    // Nothing pending: no empty program line.
    const auto full = convert(s1Run(0xEE00, 0xEE30, 48) + s1(0xFFFE, {0x10, 0x80}));
    EXPECT_EQ(S19Outcome::Completed, full.outcome);
    EXPECT_EQ(2, full.lines.size());

    // A record at the loader's address first ends the conversion with no lines and still counts as
    // Completed.
    const auto first = convert(s1(0xF000, {1}));
    EXPECT_EQ(S19Outcome::Completed, first.outcome);
    EXPECT_TRUE(first.lines.isEmpty());
}

TEST(S19Conversion, APageNotStartingAtItsBoundaryStops) {
    // Data starting at 0x1010, inside page 0x1000: the erase line for it is written before the
    // conversion stops.
    const auto first = convert(s1(0x1010, {1, 2, 3}) + s9());
    EXPECT_EQ(S19Outcome::OddBoundary, first.outcome);
    EXPECT_EQ(lines({"163,52,7,16,16,0,254"}), first.lines);
    EXPECT_EQ("S19 file has odd data boundary, cannot process\nline 1: its data start at 0x1010, "
              "not at the start of page 0x1000",
              s19OutcomeMessage(first));
    // keepOutput is false, so the partial lines are not meant to be kept.
    EXPECT_FALSE(first.keepOutput());

    // The first page is fine; the second starts at 0x1210, not at its page start 0x1200.
    const auto later = convert(s1(0x1000, {9}) + s1(0x1210, {1}) + s9());
    EXPECT_EQ(S19Outcome::OddBoundary, later.outcome);
    ASSERT_EQ(3, later.lines.size());
    EXPECT_EQ(0x1000, test::decodeLine(later.lines[1])->address);
    // The pending line for 0x1000 is written first; the third line, made for the new page before
    // the stop, decodes to 0x1210.
    EXPECT_EQ(0x1210, test::decodeLine(later.lines[2])->address);
}

TEST(S19Conversion, LinesOtherThanS1AndS9StopWithTheFormatMessage) {
    const QByteArray data = s1(0x1000, {1, 2});
    const QString message = "Line in the S19 file was not of expected format\n"
                            "Conversion terminated!";
    // Every problem text below ends with this reminder of what the file must hold.
    const QString holds = "; the file must hold S1 data records and an S9 end record";
    const struct {
        const char* name;
        QByteArray text;
        int stopLine;
        QString problem;
    } cases[] = {
        {"S0 header first", "S00600004844521B\r\n" + data + s9(), 1,
         "S0 header records are not accepted" + holds},
        {"S2 record", data + "S2080010000102030405\r\n" + s9(), 2,
         "S2 records are not accepted" + holds},
        {"S5 count", data + "S5030001FB\r\n" + s9(), 2, "S5 records are not accepted" + holds},
        {"empty line", data + "\r\n" + s9(), 2, "the line is empty" + holds},
        {"indented record", " " + data + s9(), 1, "the line is no S-record" + holds},
        {"lower-case type", data.toLower() + s9(), 1, "the line is no S-record" + holds},
    };
    for (const auto& c : cases) {
        const auto r = convert(c.text);
        EXPECT_EQ(S19Outcome::FormatError, r.outcome) << c.name;
        EXPECT_EQ(c.stopLine, r.stopLine) << c.name;
        // The message names the line where the conversion stopped, counted from 1.
        EXPECT_EQ(message + QString("\nline %1: ").arg(c.stopLine) + c.problem,
                  s19OutcomeMessage(r))
            << c.name;
        // The pending record is not written.
        EXPECT_EQ(c.stopLine == 1 ? 0 : 1, r.lines.size()) << c.name;
    }
}

TEST(S19Conversion, LowerCaseDigitsConvertLikeUpperCase) {
    const QByteArray upper = s1Run(0x1000, 0x1100, 32) + s9();
    QByteArray lower = upper.toLower();
    // Everything was lowered, so the S of each record type is raised again, since a lower-case
    // type is refused above; 's' is no hex digit, so no data digit is touched.
    for (qsizetype i = 0; i + 1 < lower.size(); ++i)
        if (lower[i] == 's' && (lower[i + 1] == '1' || lower[i + 1] == '9')) lower[i] = 'S';
    // Shows that the lowering changed the text, so the test compares two different inputs.
    EXPECT_NE(upper, lower);
    const auto a = convert(upper);
    const auto b = convert(lower);
    EXPECT_EQ(S19Outcome::Completed, b.outcome);
    EXPECT_EQ(a.lines, b.lines);
}

TEST(S19Conversion, AnEndRecordAloneGivesAnEmptyFile) {
    const auto c = convert(s9());
    EXPECT_EQ(S19Outcome::Completed, c.outcome);
    // An empty result is still kept: it is a complete file of no lines.
    EXPECT_TRUE(c.keepOutput());
    EXPECT_TRUE(c.fileBytes().isEmpty());
    EXPECT_TRUE(s19OutcomeMessage(c).isEmpty());
    // Blank lines may follow the end record.
    EXPECT_EQ(S19Outcome::Completed, convert(s9() + "\r\n  \r\n").outcome);
}

TEST(S19Conversion, AnEndRecordEndsTheFileOnlyWhenWholeAndLast) {
    const QString format = "Line in the S19 file was not of expected format\n"
                           "Conversion terminated!\n";
    // One bit turns "S1" into "S9": the record still has its data, so it is no end record.
    QList<QByteArray> lines = s1Run(0x1000, 0x1400, 16).split('\n');
    lines[49][1] = '9';
    const auto flipped = convert(lines.join('\n') + s9());
    EXPECT_EQ(S19Outcome::FormatError, flipped.outcome);
    EXPECT_EQ(format + "line 50: the S9 end record holds data; it holds only its address",
              s19OutcomeMessage(flipped));

    // A record without data turned into an end record is whole; the lines after it are not
    // read past.
    QByteArray empty = s1(0x1100, {});
    // The type character is outside the S-record checksum, so the record stays whole with no data,
    // a valid end record.
    empty[1] = '9';
    const auto early =
        convert(s1Run(0x1000, 0x1100, 16) + empty + s1Run(0x1100, 0x1200, 16) + s9());
    EXPECT_EQ(S19Outcome::FormatError, early.outcome);
    EXPECT_EQ(format + "line 18: nothing may follow the S9 end record", s19OutcomeMessage(early));

    // A damaged end record is refused like any damaged record, and nobody is asked about it.
    const auto checksum = convert(s1(0x1000, {1}) + "S9030000FD\r\n");
    EXPECT_EQ(S19Outcome::BadChecksum, checksum.outcome);
    EXPECT_EQ(2, checksum.stopLine);
    const auto nonHex = convert(s1(0x1000, {1}) + "S90300G0FC\r\n");
    EXPECT_EQ(S19Outcome::FormatError, nonHex.outcome);
    EXPECT_EQ(format + "line 2: \"G\" is not a hexadecimal digit", s19OutcomeMessage(nonHex));
}

TEST(S19Conversion, AskingAboutANonHexCharacter) {
    QByteArray line = s1(0x1000, {0x40, 0x41});
    // A non-hex digit in the data, asked about through the callback.
    line[8] = 'G'; // the first data byte's high digit
    std::vector<std::pair<QChar, int>> asked;
    // Makes a prompt callback that records each character and line it is asked about and gives the
    // fixed answer a.
    auto answering = [&](NonHexAnswer a) {
        return [&asked, a](QChar c, int n) {
            asked.emplace_back(c, n);
            return a;
        };
    };

    const auto zero =
        convertS19(s1(0x0E00, {7}) + line + s9(), answering(NonHexAnswer::TreatAsZero));
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(QChar('G'), asked[0].first);
    EXPECT_EQ(2, asked[0].second);
    EXPECT_EQ(S19Outcome::Completed, zero.outcome);
    ASSERT_EQ(4, zero.lines.size());
    // The digits "G0" read as 00, so the first byte becomes 0x00 while 0x41 is kept.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x41}), test::decodeLine(zero.lines[3])->data);

    asked.clear();
    QByteArray twice = line;
    // A second bad digit in the same byte; after Abort no second question is asked.
    twice[9] = '#';
    const auto abort = convertS19(twice + s9(), answering(NonHexAnswer::Abort));
    EXPECT_EQ(1u, asked.size()) << "no question after the user aborted";
    EXPECT_EQ(S19Outcome::NonHexAborted, abort.outcome);
    EXPECT_FALSE(abort.keepOutput());
    // An abort the user chose gives no further message.
    EXPECT_TRUE(s19OutcomeMessage(abort).isEmpty());

    EXPECT_EQ("A nonHEX value ( G )was encountered during the conversion.\n"
              "Select <OK> to treat as a ZERO and continue.\n"
              "Select <Cancel> to abort conversion.",
              nonHexPromptText('G'));
    EXPECT_EQ("Convert S19 file error!", nonHexPromptTitle());
}
