// Choosing the current segment and the run range: the segment-number boxes txtSegNo(0..1) and
// the segment slider sldrSeg.

#include "editor/TextEditor.h"

#include <algorithm>

namespace quorvel {

int TextEditor::segNoValue(int index) const {
    const QString cleaned = cleanNumberText(s_.txtSegNo[index], session_.format);
    if (cleaned.isEmpty()) return 0;
    // Far beyond any segment count; kept in int range before converting.
    const double v = std::min(cleanTextToDouble(cleaned, session_.format), 1e6);
    return static_cast<int>(v + 0.5);
}

// Box 1 is never below box 0 and never above segmentCount.
void TextEditor::keepRunRangeValid() {
    const int first = segNoValue(0);
    int last = segNoValue(1);
    if (last > session_.segmentCount) last = session_.segmentCount;
    if (last < first) last = first;
    s_.txtSegNo[1] = QString::number(last);
}

void TextEditor::setSegNoText(int index, const QString& text) {
    if (index == 0 || index == 1) s_.txtSegNo[index] = text;
}

void TextEditor::refreshNavigation() {
    SegmentSlider& slider = s_.sldrSeg;
    if (session_.segmentCount <= 1) {
        slider.visible = false;
        return;
    }
    slider.maximum = session_.segmentCount;
    slider.tickInterval = session_.segmentCount / 10 + 1;
    slider.visible = true;
    const int first = segNoValue(0);
    if (slider.value != first) slider.value = std::clamp(first, 1, session_.segmentCount);
}

void TextEditor::txtSegNo_Click(int index) {
    if (index != 0 && index != 1) return;
    CommitPendingEdit();
    s_.ActiveSegBox = index;
    closeSliderPanel();
    hideOtherPanels();
    session_.segmentCount =
        repairSegmentCount(consistency_, "txtSegNo_Click ", session_.segmentCount, host_.timeOfDay());
    const int top = session_.segmentCount;
    const int first = std::clamp(segNoValue(0), 1, top);
    int last = std::min(segNoValue(1), top);
    if (first > last) last = first;
    s_.txtSegNo = {QString::number(first), QString::number(last)};
    refreshNavigation();
    if (first != session_.CurrentSeg) {
        session_.CurrentSeg = first;
        ShowSegment(first);
    }
    notify();
}

void TextEditor::sldrSeg_Change(int value) {
    if (s_.SegSliderBusy) return;
    CommitPendingEdit();
    s_.sldrSeg.text.clear();
    s_.sldrSeg.value = value;
    if (s_.ActiveSegBox == 1) {
        const int first = segNoValue(0);
        if (value < first) {
            s_.sldrSeg.value = first; // back to the first segment of the range
            s_.txtSegNo[1] = s_.txtSegNo[0];
        } else {
            s_.txtSegNo[1] = QString::number(value);
        }
    } else if (value >= 1 && value <= session_.segmentCount) {
        s_.txtSegNo[0] = QString::number(value);
        if (value != session_.CurrentSeg) {
            session_.CurrentSeg = value;
            ShowSegment(value);
        }
        keepRunRangeValid();
    }
    notify();
}

void TextEditor::sldrSeg_Scroll(int value) {
    const bool belowRange = s_.ActiveSegBox == 1 && value < segNoValue(0);
    s_.sldrSeg.text = belowRange ? QString("X") : QString::number(value);
    notify();
}

void TextEditor::sldrSeg_MouseDown(bool rightButton) {
    closeSliderPanel();
    if (rightButton) {
        if (hooks_.showLoopingManager) hooks_.showLoopingManager();
    } else {
        hideLoopingManager();
    }
    notify();
}

} // namespace quorvel
