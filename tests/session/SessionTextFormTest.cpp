// The form of a session's text: the documented example, one line per changed value, and segment
// lines on their own (the clipboard's form).

#include "SessionTextFixtures.h"
#include "session/SessionText.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Returns an empty string when the file cannot be opened, which the golden test's ASSERT catches.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The evening walk and its header exported under the name walk.QVw; this is the text the golden
// file holds.
QString walkText() {
    return sessionToText(encodeSegmentFile(test::eveningWalk()),
                         encodeHeader(test::eveningWalkHeader()), "walk.QVw")
        .text;
}

// The numbers of the lines that differ; both texts must have as many lines.
std::vector<int> changedLines(const QString& a, const QString& b) {
    // Lines are numbered from 1; texts with different line counts give {-1}, which no expected
    // list of line numbers matches.
    const QStringList la = a.split('\n');
    const QStringList lb = b.split('\n');
    if (la.size() != lb.size()) return {-1};
    std::vector<int> out;
    for (int i = 0; i < la.size(); ++i)
        if (la[i] != lb[i]) out.push_back(i + 1);
    return out;
}

} // namespace

// The golden text is the example the guide shows: the two stay one.
TEST(SessionTextForm, TheEveningWalkReadsAsTheGuideShowsIt) {
    // QUORVEL_SESSION_FIXTURES and QUORVEL_SOURCE_DIR are string literals joined to the relative
    // path that follows them.
    const QString golden = readText(QUORVEL_SESSION_FIXTURES "/evening-walk.txt");
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(golden, walkText());
    const QString guide = readText(QUORVEL_SOURCE_DIR "/docs/guide/sessions-as-text.md");
    // The guide must hold the golden text verbatim, so a change to the export format fails here
    // until the guide shows the new text.
    EXPECT_TRUE(guide.contains(golden)) << "the guide's example is not the exported text";
}

TEST(SessionTextForm, SegmentFieldsLineUpInColumns) {
    // Every key must start at the same index on each segment line as on the first, so the fields
    // line up in columns.
    const QStringList lines = segmentLines(test::eveningWalk());
    for (const char* key : {"red.freq=", "white.amp=", "left.pitch=", "right.mod.follow="})
        for (const QString& line : lines)
            EXPECT_EQ(lines[0].indexOf(key), line.indexOf(key)) << key;
}

// Every stored value of a segment, changed by one bit, changes that segment's line and no other.
TEST(SessionTextForm, OneChangedValueChangesExactlyOneLine) {
    const QByteArray segments = encodeSegmentFile(test::eveningWalk());
    const QByteArray header = encodeHeader(test::eveningWalkHeader());
    const QString before = sessionToText(segments, header, "walk.QVw").text;
    const QStringList lines = before.split('\n');
    // Bytes from offset 2 up are flipped one bit at a time; offsets 0 and 1 hold the segment
    // number, and renumbering a record makes a file with no text at all.
    for (int record = 0; record < 3; ++record) {
        const int lineOfRecord =
            int(lines.indexOf(segmentLine(test::eveningWalk()[size_t(record)]))) + 1;
        ASSERT_GT(lineOfRecord, 0);
        for (int offset = 2; offset < RecordSize; ++offset) {
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray changed = segments;
                // XOR with 1 << bit flips exactly one bit, e.g. record 1, offset 2, bit 0 toggles
                // the lowest bit of byte RecordSize + 2.
                changed[record * RecordSize + offset] =
                    char(changed[record * RecordSize + offset] ^ (1 << bit));
                const QString after = sessionToText(changed, header, "walk.QVw").text;
                ASSERT_EQ(std::vector<int>{lineOfRecord}, changedLines(before, after))
                    << "record " << record << " byte " << offset << " bit " << bit;
            }
        }
    }
    // Lengthening any one header line must change exactly one line of the text and keep the number
    // of lines.
    for (int i = 0; i < HeaderLineCount; ++i) {
        HeaderLines changed = test::eveningWalkHeader();
        changed[i] += " (longer now)";
        const QString after = sessionToText(segments, encodeHeader(changed), "walk.QVw").text;
        EXPECT_EQ(1u, changedLines(before, after).size()) << "header line " << i;
    }
}

TEST(SessionTextForm, ALineNamesEveryValue) {
    // The second segment: looped, with the left modulation on and following green.
    SegmentRecord r = test::eveningWalk()[1];
    const QString line = segmentLine(r);
    for (const char* field : {"seg=2 ",           "time=\" 1:30.0\"",    "range=5min",
                              "loop=on",          "loop.repeat=3",       "loop.length=2",
                              "red=on",           "red.wave=square",     "red.freq=10->4.5",
                              "red.amp=200->200", "red.dc=127->127",     "red.duty=127->127",
                              "red.phase=0->0",   "white=off",           "white.freq=1->1",
                              "sound=on",         "left.pitch=175->150", "left.vol=255->255",
                              "left.mod=on",      "left.mod.phase=0",    "left.mod.follow=green",
                              "right.mod=off",    "right.mod.follow=red"})
        EXPECT_TRUE(line.contains(field)) << field << "\n" << line.toStdString();
    // Neither field appears while flag bits 11 to 15 and the reserved bytes are zero.
    EXPECT_FALSE(line.contains("unused-flags"));
    EXPECT_FALSE(line.contains("reserved"));
    // 0xA000 sets flag bits 13 and 15, which then appear at the end of the line in hexadecimal.
    r.flags |= 0xA000;
    EXPECT_TRUE(segmentLine(r).endsWith(" unused-flags=0xA000")) << segmentLine(r).toStdString();
    // The second argument gives the reserved bytes; non-zero ones end the line as two hexadecimal
    // values.
    EXPECT_TRUE(segmentLine(r, {0, 0x7F}).endsWith(" reserved=0x00,0x7F"));
}

TEST(SegmentLines, RecordsBecomeLinesAndLinesRecords) {
    auto records = test::eveningWalk();
    records[1].segmentTime = "90"; // a record of the working copy may hold a short text
    QStringList lines = segmentLines(records);
    // A comment line, an empty line and a trailing comment are inserted; none of them may become a
    // record or a problem.
    lines.insert(1, "# a comment between the lines");
    lines.insert(2, "");
    lines[3] += "   # and one after the values";
    // The 7 is the line number given to lines[0]; it shows only in problems, and there must be
    // none.
    const SegmentLinesRead back = readSegmentLines(lines, 7);
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(records, back.records);
}

TEST(SegmentLines, KeysMayComeInAnyOrderAndWithBlanksAroundTheEquals) {
    const SegmentRecord r = test::eveningWalk()[0];
    QStringList fields;
    // A field is either a key with a quoted value, which may hold blanks, or any run of
    // non-blanks.
    static const QRegularExpression field(R"(\S+="[^"]*"|\S+)");
    for (const auto& m : field.globalMatch(segmentLine(r)))
        fields << m.captured();
    // Every field but the first, seg=1, is reversed, so the line still opens with its segment
    // number.
    std::reverse(fields.begin() + 1, fields.end());
    // Blanks around one field's equals sign must be read as if they were absent.
    fields[3].replace("=", " = ");
    const auto back = readSegmentLines({fields.join("  ")});
    ASSERT_TRUE(back.problems.empty()) << back.problems[0].toString().toStdString();
    EXPECT_EQ(std::vector<SegmentRecord>{r}, back.records);
}

TEST(SegmentLines, ProblemsCarryTheLineNumberAndNoRecordComes) {
    QStringList lines = segmentLines(test::eveningWalk());
    lines[1].replace("red.amp=200->200", "red.amp=200->300");
    lines[2].replace("sound=on ", "sound=up ");
    const SegmentLinesRead back = readSegmentLines(lines, 10);
    // Any problem withholds all records, including the first segment, which was not changed.
    EXPECT_TRUE(back.records.empty());
    ASSERT_EQ(2u, back.problems.size());
    EXPECT_EQ("line 11: amplitude end of red must be 0..255, got 300", back.problems[0].toString());
    EXPECT_EQ("line 12: sound switch must be on or off, got up", back.problems[1].toString());
}

TEST(SessionTextForm, TextsShowTheirCharactersAndEscapeOnlyTheInvisible) {
    // Header lines of raw Windows-1252 bytes: a byte with a visible character appears as that
    // character, tab and bytes without one appear as \xNN escapes, quote and backslash get a
    // backslash, and # stays text inside quotes.
    const QByteArray header = test::headerFileOf(
        {"Caf\xe9 \x80 \x94", "tab\there", "\x81\xa0\xad", "\"q\" \\", "# not a comment", ""});
    SegmentRecord r = test::eveningWalk()[0];
    // The time is read as Latin-1 with its length of 7, so the control bytes stay in it and come
    // out escaped, while é shows as itself.
    r.segmentTime = QString::fromLatin1("\x01\xe9\x85 1:0", 7);
    const QString text = sessionToText(encodeSegmentFile({r}), header, "s.QVw").text;
    for (const char* line :
         {"session-id   = \"Caf\u00e9 \u20ac \u201d\"\n", "title        = \"tab\\x09here\"\n",
          "author       = \"\\x81\\xa0\\xad\"\n", "date         = \"\\\"q\\\" \\\\\"\n",
          "session-time = \"# not a comment\"\n", "time=\"\\x01\u00e9\\x85 1:0\""})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // Reading the text back must give the header file's bytes unchanged.
    const auto back = sessionFromText(text.toUtf8());
    ASSERT_TRUE(back.files);
    EXPECT_EQ(header, back.files->headerFile);
}
