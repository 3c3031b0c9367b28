// Broken session texts: each is refused with the line of its problem and what was expected
// there, and gives no files.

#include "SessionTextFixtures.h"
#include "session/SessionText.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The lines of the evening walk's text: 1 the format line, 6..11 the header, 13..15 the segments.
QStringList walkLines() {
    // The last element is empty, because the text ends with a line break.
    const QString text = sessionToText(encodeSegmentFile(test::eveningWalk()),
                                       encodeHeader(test::eveningWalkHeader()), "walk.QVw")
                             .text;
    return text.split('\n');
}

// The 1-based line numbers of the title and of the three segment lines in walkLines' text.
constexpr int Title = 7;
constexpr int Seg1 = 13;
constexpr int Seg2 = 14;
constexpr int Seg3 = 15;

// One broken text: a label for failure output, an edit on walkLines, and the line and the start of
// the first problem expected.
struct Broken {
    const char* what;
    std::function<void(QStringList&)> edit; // on the lines, 0-based
    int line;
    const char* problem;
};

// The ASSERT fails the case when the text to replace is absent, so a changed export cannot leave a
// case checking an unedited text; it returns only from the lambda.
auto replaceIn(int line, const char* from, const char* to) {
    return [=](QStringList& l) {
        ASSERT_TRUE(l[line - 1].contains(QString::fromUtf8(from))) << from;
        l[line - 1].replace(QString::fromUtf8(from), QString::fromUtf8(to));
    };
}

// Replaces the whole of a line, given by its 1-based number.
auto setLine(int line, const char* text) {
    return [=](QStringList& l) { l[line - 1] = QString::fromUtf8(text); };
}

// All problems, one per line, for the failure output.
QString problemsOf(const SessionTextImport& in) {
    QString all;
    for (const auto& p : in.problems)
        all += p.toString() + "\n";
    return all;
}

} // namespace

TEST(SessionTextProblems, EachBrokenTextIsRefusedWithItsLine) {
    const Broken cases[] = {
        {"a byte value out of range", replaceIn(Seg2, "red.amp=200->200", "red.amp=300->200"), Seg2,
         "amplitude start of red must be 0..255, got 300"},
        {"a negative byte", replaceIn(Seg1, "blue.dc=127->127", "blue.dc=127->-1"), Seg1,
         "DC offset end of blue must be 0..255, got -1"},
        {"no arrow", replaceIn(Seg1, "green.duty=127->127", "green.duty=127"), Seg1,
         "duty cycle of green must be START->END (e.g. 255->128), got 127"},
        {"a decimal comma", replaceIn(Seg3, "red.freq=4.5->4.5", "red.freq=4,5->4.5"), Seg3,
         "frequency start of red must be a single-precision number such as 10.5 or 2e-05, got 4,5"},
        {"beyond single precision", replaceIn(Seg3, "left.pitch=150->150", "left.pitch=150->1e39"),
         Seg3, "pitch end of left must be a single-precision number"},
        {"an unknown waveform", replaceIn(Seg1, "red.wave=square", "red.wave=saw   "), Seg1,
         "waveform of red must be sine, square, triangle or user (or a number 0..255), got saw"},
        {"an unknown time range", replaceIn(Seg1, "range=30s", "range=2min"), Seg1,
         "time range must be 10min, 5min, 1min or 30s, got 2min"},
        {"a modulation phase", replaceIn(Seg2, "left.mod.phase=0  ", "left.mod.phase=90 "), Seg2,
         "left modulation phase must be 0 or 180, got 90"},
        {"a switch", replaceIn(Seg1, "white=off", "white=no "), Seg1,
         "white channel switch must be on or off, got no"},
        {"a loop repeat count", replaceIn(Seg2, "loop.repeat=3  ", "loop.repeat=256"), Seg2,
         "loop repeat count must be 0..255, got 256"},
        {"flag bits that are used", [](QStringList& l) { l[Seg1 - 1] += " unused-flags=0x0001"; },
         Seg1, "unused-flags must be a hexadecimal value of the flag bits 11 to 15"},
        {"an unknown key", replaceIn(Seg1, "red.amp=", "red.amplitude="), Seg1,
         "unknown key red.amplitude"},
        {"a key given twice", [](QStringList& l) { l[Seg3 - 1] += " sound=off"; }, Seg3,
         "sound is given twice"},
        {"a missing key", replaceIn(Seg2, "white.phase=0->0", ""), Seg2,
         "the key white.phase is missing"},
        {"a time too long", replaceIn(Seg1, "\" 0:10.0\"", "\" 0:10.00\""), Seg1,
         "time must be at most 7 characters"},
        {"a bad escape", replaceIn(Seg1, "\" 0:10.0\"", "\"\\q\""), Seg1,
         "time: the escape \\q is unknown"},
        {"no closing quote", replaceIn(Seg1, "\" 0:10.0\"", "\" 0:10.0"), Seg1,
         "the quoted value of time has no closing quote"},
        {"a character Latin-1 lacks", replaceIn(Seg1, "\" 0:10.0\"", "\" 0:10\u20ac0\""), Seg1,
         "time: the character \u20ac (U+20AC) cannot be stored in Latin-1"},
        {"segments out of order", replaceIn(Seg2, "seg=2 ", "seg=3 "), Seg2,
         "segment number must be 2 (the segments are numbered 1, 2, 3 ... in their order), got 3"},
        {"a segment number out of range", replaceIn(Seg1, "seg=1 ", "seg=0 "), Seg1,
         "segment number must be 1..250, got 0"},
        {"a missing format line", setLine(1, "# no format line"), Title - 1,
         "expected the format line \"quorvel-session-text 1\" first, got session-id"},
        {"another version", setLine(1, "quorvel-session-text 2"), 1,
         "this text is version 2 of quorvel-session-text; this editor reads version 1"},
        {"a header character Windows-1252 lacks", replaceIn(Title, "Evening", "Even\u2192ing"),
         Title, "title: the character \u2192 (U+2192) cannot be stored in Windows-1252"},
        {"a header character that is the next line's marker",
         replaceIn(Title, "Evening", "Even\u2013ing"), Title,
         "title cannot hold the character \u2013: in the header file its byte 0x96 starts the "
         "next line"},
        {"a header line missing", setLine(Title, ""), Seg1,
         "the header line title is missing before the segments"},
        {"a header line twice", setLine(Title + 1, "title = \"again\""), Title + 1,
         "title is given twice (first on line 7)"},
        {"a header line after the segments",
         [](QStringList& l) { l.insert(Seg3, "author = \"x\""); }, Seg3 + 1,
         "the header lines come before the segment lines"},
        {"a header line with two values", setLine(Title, "title = \"a\" b=c"), Title,
         "a header line holds one key = \"text\", this one 2 fields"},
        {"a line that is no field", setLine(Seg3, "hello world"), Seg3,
         "expected key=value, got hello without \"=\""},
        {"a line of another kind", setLine(Seg3, "colour=red"), Seg3,
         "expected a header line (e.g. title = \"Evening\") or a segment line (seg=N ...), got "
         "the key colour"},
        {"no segments", [](QStringList& l) { l = l.mid(0, Seg1 - 1); }, Seg1 - 2,
         "there is no segment line"},
        {"header file bytes that differ from the lines",
         [](QStringList& l) { l.insert(Seg1 - 2, "header-file-bytes = 08944195969798999a"); },
         Seg1 - 1, "the header lines above differ from what these header file bytes hold"},
        {"header file bytes that are no hexadecimal",
         [](QStringList& l) { l.insert(Seg1 - 2, "header-file-bytes = 0c9x"); }, Seg1 - 1,
         "header-file-bytes must be pairs of hexadecimal digits"},
    };
    // Each case edits a fresh copy of the walk's lines; only the start of the first problem is
    // checked, so messages may say more after it.
    for (const Broken& c : cases) {
        QStringList lines = walkLines();
        c.edit(lines);
        const SessionTextImport in = sessionFromText(lines.join('\n').toUtf8());
        // A text with any problem gives no files.
        EXPECT_FALSE(in.files) << c.what;
        const QString expected =
            "line " + QString::number(c.line) + ": " + QString::fromUtf8(c.problem);
        ASSERT_FALSE(in.problems.empty()) << c.what;
        EXPECT_TRUE(in.problems[0].toString().startsWith(expected))
            << c.what << "\nexpected: " << expected.toStdString() << "\ngot:\n"
            << problemsOf(in).toStdString();
    }
}

TEST(SessionTextProblems, EveryProblemIsCollected) {
    QStringList lines = walkLines();
    // One segment line gets two bad values, another a bad switch, and the title line loses its
    // closing quote.
    lines[Seg1 - 1].replace("red.amp=200->200", "red.amp=999->-4");
    lines[Seg3 - 1].replace("sound=on ", "sound=maybe ");
    lines[Title - 1] = "title = \"unterminated";
    const SessionTextImport in = sessionFromText(lines.join('\n').toUtf8());
    EXPECT_FALSE(in.files);
    std::vector<TextProblem> expected = {
        {Title, "the quoted value of title has no closing quote"},
        {Seg1, "amplitude start of red must be 0..255, got 999"},
        {Seg1, "amplitude end of red must be 0..255, got -4"},
        {Seg1, "the header line title is missing before the segments"},
        {Seg3, "sound switch must be on or off, got maybe"},
    };
    EXPECT_EQ(expected, in.problems) << problemsOf(in).toStdString();
}

TEST(SessionTextProblems, TextsThatAreNoSessionText) {
    const struct {
        QByteArray text;
        TextProblem problem;
    } cases[] = {
        {"",
         {1,
          "the text is empty; expected \"quorvel-session-text 1\", the header and the segments"}},
        {"\n# only a comment\n\n", {3, "the text is empty; expected"}},
        {"quorvel-session-text 1\n\xff\xfe\n", {2, "the line is not UTF-8 text"}},
        {"quorvel-session-text one\n", {1, "this text is version one of quorvel-session-text"}},
    };
    for (const auto& c : cases) {
        const auto in = sessionFromText(c.text);
        EXPECT_FALSE(in.files);
        ASSERT_FALSE(in.problems.empty()) << c.text.toStdString();
        EXPECT_EQ(c.problem.line, in.problems[0].line) << c.text.toStdString();
        EXPECT_TRUE(in.problems[0].text.startsWith(c.problem.text))
            << in.problems[0].text.toStdString();
    }
}

TEST(SessionTextProblems, MoreThan250SegmentsAreRefused) {
    QStringList lines = walkLines();
    lines.removeLast(); // the empty line after the last line break
    SegmentRecord r = test::eveningWalk()[0];
    // Segments 4..250 follow the walk's three; the 251st line repeats number 250, yet only the
    // count is reported, not the numbering.
    for (int k = 4; k <= 251; ++k) {
        r.segmentNumber = int16_t(k == 251 ? 250 : k);
        lines << segmentLine(r);
    }
    const auto in = sessionFromText(lines.join('\n').toUtf8());
    EXPECT_FALSE(in.files);
    ASSERT_EQ(1u, in.problems.size()) << problemsOf(in).toStdString();
    // The problem sits on the last line, the 251st segment, which is lines.size() now that the
    // empty last element is gone.
    EXPECT_EQ(TextProblem(
                  {int(lines.size()), "a session holds at most 250 segments; this is segment 251"}),
              in.problems[0]);
}

// Lines joined with CR LF, with a UTF-8 byte order mark before the text, must still give the
// walk's segment file.
TEST(SessionTextProblems, WindowsLineEndsAndAByteOrderMarkAreRead) {
    const QString text = walkLines().join("\r\n");
    const auto in = sessionFromText("\xEF\xBB\xBF" + text.toUtf8());
    ASSERT_TRUE(in.files) << problemsOf(in).toStdString();
    EXPECT_EQ(encodeSegmentFile(test::eveningWalk()), in.files->segmentFile);
}
