// Input a linked image of the unit's code never holds: every byte must still land at its own
// address, or the conversion must stop and say why.

#include "S19Text.h"
#include "firmware/S19Conversion.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::patternBytes;
using test::s1;
using test::s1Run;
using test::s9;

namespace {

// Every case here is plain hex, so any prompt about a non-hex character fails the test at once;
// answering Abort keeps a stray prompt from turning the character into data.
S19Conversion convert(const QByteArray& text) {
    return convertS19(text, [](QChar, int) {
        ADD_FAILURE() << "unexpected non-hex prompt";
        return NonHexAnswer::Abort;
    });
}

// Builds the image expected for the half-open range [from, to), using patternBytes one address at
// a time so each byte matches what s1Run wrote for that address.
std::map<int, uint8_t> patternImage(int from, int to) {
    std::map<int, uint8_t> image;
    for (int a = from; a < to; ++a)
        image[a] = patternBytes(a, 1)[0];
    return image;
}

// Converts, requires completion and a sound sequence of flash operations, returns the image.
std::map<int, uint8_t> convertedImage(const QByteArray& text) {
    // These are EXPECT rather than ASSERT because a helper returning a value cannot use ASSERT, so
    // the caller still receives the replayed image and can compare it even after one of these
    // checks has failed.
    const auto c = convert(text);
    EXPECT_EQ(S19Outcome::Completed, c.outcome);
    const auto r = test::replay(c.lines);
    EXPECT_EQ("", r.problem);
    return r.image;
}

} // namespace

// The record at 0x11F0 holds 32 bytes, so it ends at 0x1210 and crosses the page start at 0x1200.
// No program line may span two pages, so replay refuses a record that is not split. Page 0x1200
// must also be erased before its first byte is programmed.
TEST(S19OpenCases, ARecordAcrossAPageBoundaryIsSplitAndTheNextPageErasedFirst) {
    // 0x11F0..0x120F in one record, then the page goes on.
    const QByteArray text = s1Run(0x1000, 0x11F0, 16) + s1(0x11F0, patternBytes(0x11F0, 32)) +
                            s1Run(0x1210, 0x1240, 16) + s9();
    EXPECT_EQ(patternImage(0x1000, 0x1240), convertedImage(text));
    const auto c = convert(text);
    // Traced through decodeLine: 163 starts the frame, 52 is the erase command and 7 is the
    // length. The address is 18*256+0 = 0x1200. The checksum 0,240 is 240/256 and 240%256 of the
    // sum 163+52+7+18+0 = 240.
    EXPECT_TRUE(c.lines.contains("163,52,7,18,0,0,240")) << "the page at 0x1200 is erased";
}

TEST(S19OpenCases, BytesRunningIntoTheLoaderEndTheConversionThere) {
    // The record at 0xEFF0 runs to 0xF010, past the loader at 0xF000. Conversion ends there, so
    // the later record at 0x2000 is neither placed nor reported as out of order. Only the bytes
    // below 0xF000 reach the image.
    const QByteArray text =
        s1Run(0xEE00, 0xEFF0, 48) + s1(0xEFF0, patternBytes(0xEFF0, 32)) + s1(0x2000, {1}) + s9();
    EXPECT_EQ(patternImage(0xEE00, 0xF000), convertedImage(text));
}

TEST(S19OpenCases, AGapWithinAPageStartsANewLineAtItsOwnAddress) {
    // This text has no S9. It ends with data at 0x1205, inside page 0x1200 but not at that page's
    // start, which is what makes it stop with OddBoundary.
    const QByteArray text = s1Run(0x1000, 0x1010, 16) + s1Run(0x1100, 0x1120, 16) +
                            s1Run(0x1205, 0x1206, 1) /* odd page start: stops */;
    const QByteArray whole = s1Run(0x1000, 0x1010, 16) + s1Run(0x1100, 0x1120, 16) + s9();
    auto expected = patternImage(0x1000, 0x1010);
    expected.merge(patternImage(0x1100, 0x1120));
    EXPECT_EQ(expected, convertedImage(whole));
    const auto c = convert(whole);
    // The lines are one erase for page 0x1000, one program line for 0x1000..0x100F and one for the
    // 32 bytes at 0x1100. Both program lines stay under replay's 48-byte limit.
    ASSERT_EQ(3, c.lines.size()) << "one erase for the page";
    EXPECT_EQ(0x1100, test::decodeLine(c.lines[2])->address);
    EXPECT_EQ(S19Outcome::OddBoundary, convert(text).outcome);
}

// Each case moves back below the highest address already converted: overlapping within the page,
// repeating a record exactly, or returning to an earlier page.
TEST(S19OpenCases, GoingBackToAnAddressAlreadyPassedStops) {
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"overlap in the page", s1Run(0x1000, 0x1020, 16) + s1(0x1018, {1}) + s9()},
        {"repeat of a record", s1(0x1000, {1, 2}) + s1(0x1000, {1, 2}) + s9()},
        {"earlier page", s1Run(0x1200, 0x1210, 16) + s1(0x1000, {1}) + s9()},
    };
    for (const auto& c : cases) {
        const auto r = convert(c.text);
        EXPECT_EQ(S19Outcome::OutOfOrder, r.outcome) << c.name;
        EXPECT_FALSE(r.keepOutput());
        EXPECT_TRUE(s19OutcomeMessage(r).startsWith(
            QString("Line %1 of the S19 file goes back to an address already converted\n"
                    "Conversion terminated!\nline %1: it starts at ")
                .arg(r.stopLine)))
            << c.name;
    }
    const auto overlap = convert(s1Run(0x1000, 0x1020, 16) + s1(0x1018, {1}) + s9());
    EXPECT_EQ(3, overlap.stopLine);
    EXPECT_TRUE(s19OutcomeMessage(overlap).endsWith(
        "line 3: it starts at 0x1018, below 0x1020 where the data before it ended"));
}

// For the good record the byte count 6 covers 2 address bytes, 3 data bytes and 1 checksum byte,
// which is 12 digits. Its checksum is 0xFF minus the low byte of 6+0x10+0x00+1+2+3 = 28, giving
// 227 = E3. Raising one data byte by one makes the sum 29, so E2.
TEST(S19OpenCases, DamagedRecordsStopBeforeAnyOfTheirBytesIsUsed) {
    const QByteArray good = s1(0x1000, {1, 2, 3});      // S1061000010203E3
    const QByteArray body = good.left(good.size() - 2); // without CR LF
    const QByteArray format = "Line in the S19 file was not of expected format\n"
                              "Conversion terminated!";
    const QString checksum = "Line 2 of the S19 file has a wrong checksum\nConversion terminated!";
    const struct {
        const char* name;
        QByteArray line;
        S19Outcome outcome;
        const char* problem;
    } cases[] = {
        {"count larger than the line", "S1071000010203E2", S19Outcome::FormatError,
         "its byte count 7 calls for 14 hexadecimal digits after it, but the line holds 12"},
        {"count smaller than the line", "S1051000010203E4", S19Outcome::FormatError,
         "its byte count 5 calls for 10 hexadecimal digits after it, but the line holds 12"},
        {"data digit missing", body.left(11) + body.right(2), S19Outcome::FormatError,
         "its byte count 6 calls for 12 hexadecimal digits after it, but the line holds 9"},
        {"count below an address", "S102FFFF", S19Outcome::FormatError,
         "its byte count 2 is too small for an address and a checksum"},
        {"type only", "S1", S19Outcome::FormatError,
         "the record is too short to hold its byte count"},
        {"wrong checksum", body.left(body.size() - 2) + "E4", S19Outcome::BadChecksum,
         "its checksum byte is E4 but its bytes give E3"},
        {"changed data byte", "S1061000010303E3", S19Outcome::BadChecksum,
         "its checksum byte is E3 but its bytes give E2"},
    };
    for (const auto& c : cases) {
        const auto r = convert(s1(0x0E00, {5}) + c.line + "\r\n" + s9());
        EXPECT_EQ(c.outcome, r.outcome) << c.name;
        EXPECT_EQ(2, r.stopLine) << c.name;
        EXPECT_EQ(1, r.lines.size()) << c.name << ": the pending line is not written";
        const QString expected =
            (c.outcome == S19Outcome::FormatError ? QString(format) : checksum) +
            "\nline 2: " + c.problem;
        EXPECT_EQ(expected, s19OutcomeMessage(r)) << c.name;
    }
}

TEST(S19OpenCases, AFileWithoutItsEndRecordIsNotComplete) {
    for (const QByteArray& text : {s1Run(0x1000, 0x1040, 16), QByteArray(), QByteArray("\r\n")}) {
        const auto r = convert(text);
        EXPECT_NE(S19Outcome::Completed, r.outcome) << text.toStdString();
        EXPECT_FALSE(r.keepOutput());
    }
    const auto r = convert(s1Run(0x1000, 0x1040, 16));
    EXPECT_EQ(S19Outcome::MissingEnd, r.outcome);
    EXPECT_EQ("The S19 file ends without its S9 record\nConversion terminated!\n"
              "line 4: the file ends here without its S9 end record",
              s19OutcomeMessage(r));
    EXPECT_EQ("The S19 file ends without its S9 record\nConversion terminated!\n"
              "the file is empty",
              s19OutcomeMessage(convert({})));
}

// The CRLF text is the reference. The cases cover LF alone, CR alone, a blank and a tab before
// each line end, and no line end after the S9 record. Each must give the same output lines.
TEST(S19OpenCases, LineEndsAndTrailingBlanksDoNotMatter) {
    const QByteArray crlf = s1Run(0x1000, 0x1060, 16) + s9();
    const auto reference = convert(crlf);
    QByteArray lf = crlf, cr = crlf, blanks = crlf;
    lf.replace("\r\n", "\n");
    cr.replace("\r\n", "\r");
    blanks.replace("\r\n", " \t\r\n");
    for (const QByteArray& text : {lf, cr, blanks, crlf.chopped(2)}) {
        const auto c = convert(text);
        EXPECT_EQ(S19Outcome::Completed, c.outcome);
        EXPECT_EQ(reference.lines, c.lines);
    }
}

TEST(S19OpenCases, ARecordWithoutDataPlacesNothingAndErasesNothing) {
    // The empty records at 0x1000 and 0x1400 give nothing to program. Page 0x1000 is never erased,
    // and page 0x1400 gets a single erase, from the data record that follows.
    const auto c = convert(s1(0x1000, {}) + s1(0x1400, {}) + s1Run(0x1400, 0x1410, 16) + s9());
    EXPECT_EQ(S19Outcome::Completed, c.outcome);
    ASSERT_EQ(2, c.lines.size());
    // Traced through decodeLine: an erase (52) at 20*256 = 0x1400, with checksum 0,242 from
    // 163+52+7+20.
    EXPECT_EQ("163,52,7,20,0,0,242", c.lines[0]);
}
