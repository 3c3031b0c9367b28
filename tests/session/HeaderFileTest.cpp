/*
 * Checks how six header text lines are stored and read back. encodeHeader writes a count byte,
 * then each line behind its own marker byte, then a final end marker. decodeHeader reverses this
 * and gives the empty value for damaged input. sanitizeHeaderLine rewrites characters before they
 * are stored, and headerBlockContent takes from a whole file's bytes the block that the count byte
 * announces.
 */
#include "session/HeaderFile.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(HeaderFile, StoresTrimmedLinesBehindTheirMarkers) {
    const QByteArray b = encodeHeader({" ID ", "Walk", "", "", "1:00", "x"});
    // The count byte is the length of what follows it: 1+2+1+4+3+4+1+1+1 = 18 bytes, hex 12.
    EXPECT_EQ(QByteArray::fromHex("12") + "\x94"
                                          "ID"
                                          "\x95"
                                          "Walk"
                                          "\x96\x97\x98"
                                          "1:00"
                                          "\x99"
                                          "x\x9a",
              b);
    // Decoding gives the trimmed text, so " ID " does not survive the round trip exactly.
    EXPECT_EQ((HeaderLines{"ID", "Walk", "", "", "1:00", "x"}), decodeHeader(b));
}

TEST(HeaderFile, ReadingDamagedHeaders) {
    // Without the end marker, none of the lines read so far are kept.
    EXPECT_EQ(HeaderLines{}, decodeHeader(QByteArray("\x09\x94"
                                                     "ID\x95"
                                                     "Walk",
                                                     8))); // no end
    // An empty array also decodes to the empty HeaderLines value.
    EXPECT_EQ(HeaderLines{}, decodeHeader({}));
    // An end marker before all six lines keeps the lines read so far.
    EXPECT_EQ((HeaderLines{"ID", "", "", "", "", ""}),
              decodeHeader(QByteArray("\x00\x94ID\x9a", 5)));
    // The count byte is ignored.
    EXPECT_EQ((HeaderLines{"", "T", "", "", "", ""}),
              decodeHeader("\x77\x94\x95T\x96\x97\x98\x99\x9a"));
}

TEST(HeaderFile, CharactersThatWouldBeMarkersAreReplaced) {
    const QString typed =
        QString::fromUtf8("a\u201Db\u2022c\u2013d\u2014e\u02DCf\u2122g\u0161h\u20ACi\u4E2D");
    // Each typographic character gets an ASCII look-alike, sometimes two letters long as with TM.
    // The euro sign stays, and a character with no replacement, like the CJK one, becomes '?'.
    EXPECT_EQ(QString::fromUtf8("a\"b*c-d-e~fTMgsh\u20ACi?"), sanitizeHeaderLine(typed));
    const HeaderLines lines{typed, QString::fromUtf8("caf\u00E9"), "", "", "", ""};
    // The round trip yields the sanitised form of the first line, while an accented letter such as
    // é comes back unchanged.
    const HeaderLines back = decodeHeader(encodeHeader(lines));
    EXPECT_EQ(sanitizeHeaderLine(typed), back[0]);
    EXPECT_EQ(QString::fromUtf8("caf\u00E9"), back[1]);
}

TEST(HeaderFile, TheHeaderBlockIsTheCountByteAndTheBytesItCounts) {
    // Count 7 covers the seven markers alone. This empty block is what every file without a usable
    // block yields.
    const QByteArray empty = QByteArray::fromHex("07949596979899 9A");
    const QByteArray two = QByteArray::fromHex("09 94 4142 95 96 97 98 99 9A");
    const struct {
        const char* name;
        QByteArray file;
        QByteArray block;
    } cases[] = {
        {"no file", {}, empty},
        {"shorter than a header", QByteArray::fromHex("09 94"), empty},
        {"no first marker", QByteArray::fromHex("07 93 95 96 97 98 99 9A"), empty},
        {"as it stands", two, two},
        {"bytes after the count", two + "trailing", two},
        {"count 0", QByteArray::fromHex("00 94 41 95 96 97 98 99 9A"), QByteArray(1, '\0')},
        // The count promises two bytes more than the file holds: they read as zeros.
        {"count beyond the file", QByteArray::fromHex("0B 94 4142 95 96 97 98 99 9A"),
         QByteArray::fromHex("0B 94 4142 95 96 97 98 99 9A 0000")},
    };
    for (const auto& c : cases) {
        // The path appears only in the warning text.
        const HeaderBlockContent read = headerBlockContent(c.file, "/s/walk.QVh");
        EXPECT_EQ(c.block, read.bytes) << c.name;
        // Only the overrun case may warn. Every other case, including count 0 and trailing bytes,
        // must leave the warning empty.
        EXPECT_EQ(QString(c.name) == "count beyond the file", !read.warning.isEmpty()) << c.name;
    }
    // The announced 11 is compared with the 9 bytes after the count byte, and the 2-byte gap is
    // both named in the message and padded with zeros.
    EXPECT_EQ("The header file /s/walk.QVh announces 11 bytes but holds only 9; the missing 2 "
              "bytes are stored as zeros.",
              headerBlockContent(QByteArray::fromHex("0B 94 4142 95 96 97 98 99 9A"), "/s/walk.QVh")
                  .warning);
}
