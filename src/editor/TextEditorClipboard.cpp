// Copying segments as text lines and pasting such lines back as segments (SegmentText.h): the
// form a session's text file uses, so segments move between sessions, editors and mails.

#include "editor/EditCommands.h"
#include "editor/SegmentList.h"
#include "editor/TextEditor.h"
#include "session/SegmentText.h"

#include <algorithm>

namespace quorvel {

namespace {

const QString CopyProc = "mnuCopySegments";
const QString PasteProc = "mnuPasteSegments";
constexpr double StatusSeconds = 5;

QString segmentSpan(int first, int last) {
    return first == last ? "segment " + QString::number(first)
                         : "segments " + QString::number(first) + " to " + QString::number(last);
}

QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString TextEditor::copySegments() {
    commitPendingEdit();
    keepRunRangeValid();
    const int first = session_.currentSegment;
    const int last = std::clamp(segmentBoxValue(1), first, session_.segmentCount);
    std::vector<SegmentRecord> records;
    for (int k = first; k <= last; ++k) {
        const auto r = readRecord(k, CopyProc);
        if (!r) return {};
        records.push_back(*r);
    }
    host_.status(capitalised(segmentSpan(first, last)) + " copied as text.", StatusSeconds);
    notify();
    return segmentLines(records).join('\n') + '\n';
}

bool TextEditor::pasteSegments(const QString& text) {
    commitPendingEdit();
    const SegmentLinesRead read = readSegmentText(text);
    if (!read.problems.empty()) {
        host_.message("The text does not hold segment lines; nothing was pasted.\n\n" +
                          problemLines(read.problems),
                      Buttons::Ok, Icon::Warning);
        return false;
    }
    const int count = int(read.records.size());
    if (count == 0) {
        host_.message("The text holds no segment lines (seg=1 ...); nothing was pasted.",
                      Buttons::Ok, Icon::Warning);
        return false;
    }
    if (session_.segmentCount + count > MaxSegments) {
        host_.message("Can not paste " + QString::number(count) + " segments!\nThe session has " +
                          QString::number(session_.segmentCount) +
                          " segments and can hold at most " + QString::number(MaxSegments) + ".",
                      Buttons::Ok, Icon::Warning);
        return false;
    }

    // A loop is counted in segments from its first one: a pasted loop that reaches beyond the
    // pasted segments would take in whichever segments happen to follow them here, so it stays
    // behind, as Insert Segment's new segment starts no loop.
    std::vector<QByteArray> pasted;
    int loopsLeftOut = 0;
    for (int i = 0; i < count; ++i) {
        SegmentRecord r = read.records[size_t(i)];
        if (r.loopStarts() && i + r.loopLength > count) {
            r.flags &= ~SegmentFlag::LoopStart;
            ++loopsLeftOut;
        }
        pasted.push_back(encodeRecord(r));
    }

    const int position = session_.currentSegment;
    const NavigationMark before{position, s_.segmentBoxTexts[1]};
    if (!insertRecordsAt(files_.working(), session_.segmentCount, position, pasted)) {
        reportError(PasteProc, "the working copy could not be rebuilt");
        return false;
    }
    session_.segmentCount += count;
    session_.currentSegment = position;
    const int last = position + count - 1;
    s_.segmentBoxTexts[1] = QString::number(last);
    closeSliderPanel();
    refreshLoopTable();
    compileSession();
    recomputeSessionTime();
    showSegment(position);
    // Kept as the compile left them, so a redo puts back the very same records.
    std::vector<QByteArray> inserted;
    for (int k = position; k <= last; ++k)
        inserted.push_back(files_.working().readBytes(k));
    history_.push(
        std::make_unique<InsertSegmentsCommand>("Paste Segments", position, inserted, before));

    QString done = (count == 1 ? QString("1 segment") : QString::number(count) + " segments") +
                   " pasted as " + segmentSpan(position, last) + ".";
    if (loopsLeftOut == 1) done += " A loop that reached beyond them was left out.";
    if (loopsLeftOut > 1)
        done +=
            " " + QString::number(loopsLeftOut) + " loops that reached beyond them were left out.";
    host_.status(done, StatusSeconds);
    notify();
    return true;
}

} // namespace quorvel
