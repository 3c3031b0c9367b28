#include "session/HeaderFile.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(HeaderFile, StoresTrimmedLinesBehindTheirMarkers) {
    const QByteArray b = encodeHeader({" ID ", "Walk", "", "", "1:00", "x"});
    EXPECT_EQ(QByteArray::fromHex("12") + "\x94"
                                          "ID"
                                          "\x95"
                                          "Walk"
                                          "\x96\x97\x98"
                                          "1:00"
                                          "\x99"
                                          "x\x9a",
              b);
    EXPECT_EQ((HeaderLines{"ID", "Walk", "", "", "1:00", "x"}), decodeHeader(b));
}

TEST(HeaderFile, ReadingDamagedHeaders) {
    EXPECT_EQ(HeaderLines{}, decodeHeader(QByteArray("\x09\x94"
                                                     "ID\x95"
                                                     "Walk",
                                                     8))); // no end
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
    EXPECT_EQ(QString::fromUtf8("a\"b*c-d-e~fTMgsh\u20ACi?"), sanitizeHeaderLine(typed));
    const HeaderLines lines{typed, QString::fromUtf8("caf\u00E9"), "", "", "", ""};
    const HeaderLines back = decodeHeader(encodeHeader(lines));
    EXPECT_EQ(sanitizeHeaderLine(typed), back[0]);
    EXPECT_EQ(QString::fromUtf8("caf\u00E9"), back[1]);
}
