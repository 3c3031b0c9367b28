// Copy Segments and Paste Segments: the selected segments as text lines, and text lines pasted
// back as segments before the current one, as one step of the history.

#include "EditorFixture.h"
#include "editor/SegmentList.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Selects segments first..last as the user does: the current segment and the end of the run range.
void select(test::EditorFixture& f, int first, int last) {
    // Showing the current segment puts its number in box 0. Box 1 then sets the end of the run
    // range, and copy takes the range from there.
    f.session.currentSegment = first;
    f.editor.showSegment(first);
    f.editor.setSegmentBoxText(1, QString::number(last));
}

} // namespace

TEST(SegmentClipboard, CopiedSegmentsPasteAsTheSameRecordsAndOneUndoTakesThemOut) {
    test::EditorFixture f(4);
    const QByteArray original = f.workingBytes();
    // Slot 0 is an empty placeholder, so old[k] holds segment k's bytes.
    std::vector<QByteArray> old{{}};
    for (int k = 1; k <= 4; ++k)
        old.push_back(f.files.working().readBytes(k));

    select(f, 2, 3);
    const QString text = f.editor.copySegments();
    // There is one text line per copied segment, each starting with seg= and its number.
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(2, lines.size());
    EXPECT_TRUE(lines[0].startsWith("seg=2 ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("seg=3 ")) << lines[1].toStdString();
    EXPECT_EQ(QStringList{"Segments 2 to 3 copied as text."}, f.host.statusLines());
    EXPECT_EQ(original, f.workingBytes()); // copying changes nothing

    select(f, 1, 1);
    // With segment 1 current, the two copies are inserted before it, making six segments.
    ASSERT_TRUE(f.editor.pasteSegments(text));
    EXPECT_EQ(6, f.session.segmentCount);
    const std::vector<int> from{0, 2, 3, 1, 2, 3, 4}; // where each record now came from
    // Records are compared with only the segment number rewritten. For example, new segment 4 must
    // be old segment 1 renumbered 4.
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(withSegmentNumber(old[size_t(from[size_t(k)])], k),
                  f.files.working().readBytes(k))
            << "segment " << k;
    EXPECT_EQ(1, f.session.currentSegment);
    EXPECT_EQ(QString("2"), f.state.segmentBoxTexts[1]); // the pasted segments stay selected
    EXPECT_EQ(QString("2 segments pasted as segments 1 to 2."), f.host.statusLines().last());
    const QByteArray pasted = f.workingBytes();

    // One undo takes the whole paste out and leaves no earlier history.
    f.editor.undo();
    EXPECT_EQ(original, f.workingBytes());
    EXPECT_EQ(4, f.session.segmentCount);
    EXPECT_FALSE(f.editor.canUndo());
    f.editor.redo();
    EXPECT_EQ(pasted, f.workingBytes());
    EXPECT_EQ(6, f.session.segmentCount);
}

TEST(SegmentClipboard, APastedLoopStaysOnlyWhenItLiesWithinThePastedSegments) {
    test::EditorFixture f(4);
    auto loopOn = [&](int k, int length) {
        // Sets the loop-start flag on segment k, with 2 repeats and a loop length counted in
        // segments.
        SegmentRecord r = f.record(k);
        r.flags |= SegmentFlag::LoopStart;
        r.loopRepeat = 2;
        r.loopLength = uint8_t(length);
        f.files.working().write(k, r);
    };
    loopOn(2, 2); // segments 2..3: inside what is copied
    loopOn(3, 2); // segments 3..4: reaches beyond it
    select(f, 2, 3);
    const QString text = f.editor.copySegments();

    select(f, 4, 4);
    // The copies land at 4 and 5. The loop copied from old segment 2 fits within them and is kept.
    // The one from old segment 3 would reach past them, so it is dropped.
    ASSERT_TRUE(f.editor.pasteSegments(text));
    EXPECT_TRUE(f.record(4).loopStarts());
    EXPECT_EQ(2, f.record(4).loopLength);
    EXPECT_FALSE(f.record(5).loopStarts());
    EXPECT_EQ(QString("2 segments pasted as segments 4 to 5. A loop that reached beyond them was "
                      "left out."),
              f.host.statusLines().last());
    // The session's loop table lists the two original loops first and the kept pasted loop third,
    // covering segments 4..5.
    EXPECT_EQ(3, f.session.loops.count());
    EXPECT_EQ(4, f.session.loops.start[3]); // after the two loops of segments 2 and 3
    EXPECT_EQ(5, f.session.loops.finish[3]);
}

TEST(SegmentClipboard, BadTextOrNoRoomIsRefusedWithTheLineAndChangesNothing) {
    test::EditorFixture f(3);
    select(f, 1, 1);
    const QString line = f.editor.copySegments().trimmed();
    QString badAmplitude = line;
    // Replaces red's amplitude with a start of 300, outside 0..255, so only the second line is
    // bad.
    badAmplitude.replace(QRegularExpression("red\\.amp=\\S+"), "red.amp=300->1");
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {line + "\n" + badAmplitude, "line 2: amplitude start of red must be 0..255, got 300"},
        {"# from a mail\n\nhello world\n", "line 3: expected key=value"},
        {"title = \"Dusk\"\r\n" + line, "line 1: a segment line starts with seg=N, got title"},
        {line + " colour=red", "line 1: unknown key colour"},
        {"  \n# nothing\n", "The text holds no segment lines (seg=1 ...); nothing was pasted."},
    };
    const QByteArray before = f.workingBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        f.host.messages.clear();
        EXPECT_FALSE(f.editor.pasteSegments(c.text));
        ASSERT_EQ(1u, f.host.messages.size());
        EXPECT_TRUE(f.host.messages[0].text.contains(c.shown))
            << f.host.messages[0].text.toStdString();
        EXPECT_EQ(before, f.workingBytes());
        EXPECT_EQ(3, f.session.segmentCount);
        EXPECT_FALSE(f.editor.canUndo());
    }

    // With 249 segments there is room for one more: two lines are refused, and a single line fills
    // the session to 250.
    test::EditorFixture full(249);
    full.host.messages.clear();
    const QByteArray fullBefore = full.workingBytes();
    EXPECT_FALSE(full.editor.pasteSegments(line + "\n" + line));
    EXPECT_EQ(QStringList{"Can not paste 2 segments!\nThe session has 249 segments and can hold "
                          "at most 250."},
              full.host.messageTexts());
    EXPECT_EQ(fullBefore, full.workingBytes());
    EXPECT_TRUE(full.editor.pasteSegments(line));
    EXPECT_EQ(250, full.session.segmentCount);
}
