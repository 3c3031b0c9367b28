// Choosing the current segment and the run range: the segment-number boxes segmentBoxTexts(0..1)
// and the segment slider segmentSlider.

#include "editor/TextEditor.h"

#include <algorithm>

namespace quorvel {

// Empty box text gives 0. Otherwise the text is read in the session's number format, capped at 1e6
// and rounded half up, so "4.5" gives 5.
int TextEditor::segmentBoxValue(int index) const {
    const QString cleaned = cleanNumberText(s_.segmentBoxTexts[index], session_.format);
    if (cleaned.isEmpty()) return 0;
    // Far beyond any segment count; kept in int range before converting.
    const double v = std::min(cleanTextToDouble(cleaned, session_.format), 1e6);
    return static_cast<int>(v + 0.5);
}

// Box 1 is never below box 0 and never above segmentCount.
void TextEditor::keepRunRangeValid() {
    // Box 0 is not corrected here. With 10 segments, "3","1" becomes "3","3" and "3","20" becomes
    // "3","10".
    const int first = segmentBoxValue(0);
    int last = segmentBoxValue(1);
    if (last > session_.segmentCount) last = session_.segmentCount;
    if (last < first) last = first;
    s_.segmentBoxTexts[1] = QString::number(last);
}

void TextEditor::setSegmentBoxText(int index, const QString& text) {
    if (index == 0 || index == 1) s_.segmentBoxTexts[index] = text;
}

void TextEditor::refreshNavigation() {
    SegmentSlider& slider = s_.segmentSlider;
    // With one segment or none the slider is hidden, and its maximum and value are left as they
    // were.
    if (session_.segmentCount <= 1) {
        slider.visible = false;
        return;
    }
    slider.maximum = session_.segmentCount;
    // About ten ticks across the range: 25 segments give an interval of 3, 9 segments give 1.
    slider.tickInterval = session_.segmentCount / 10 + 1;
    slider.visible = true;
    const int first = segmentBoxValue(0);
    if (slider.value != first) slider.value = std::clamp(first, 1, session_.segmentCount);
}

void TextEditor::activateSegmentBox(int index) {
    if (index != 0 && index != 1) return;
    commitPendingEdit();
    s_.activeSegmentBox = index;
    closeSliderPanel();
    hideOtherPanels();
    applySegmentBoxes();
}

void TextEditor::applySegmentBoxes() {
    // The count is repaired first, so the clamps below use a usable top.
    session_.segmentCount = repairSegmentCount(consistency_, "txtSegNo_Click ",
                                               session_.segmentCount, host_.timeOfDay());
    const int top = session_.segmentCount;
    // With 12 segments, boxes "0","99" become "1","12". The segment is shown again only when box 0
    // names a new current segment.
    const int first = std::clamp(segmentBoxValue(0), 1, top);
    int last = std::min(segmentBoxValue(1), top);
    if (first > last) last = first;
    s_.segmentBoxTexts = {QString::number(first), QString::number(last)};
    refreshNavigation();
    if (first != session_.currentSegment) {
        session_.currentSegment = first;
        showSegment(first);
    }
    notify();
}

void TextEditor::onSegmentSliderChanged(int value) {
    // While segmentSliderBusy is set, slider changes are ignored entirely, including the commit.
    if (s_.segmentSliderBusy) return;
    commitPendingEdit();
    s_.segmentSlider.text.clear();
    s_.segmentSlider.value = value;
    // With box 1 active the slider sets the run range end and never goes below box 0; a value
    // below it snaps back to box 0. Otherwise it picks the current segment, and values outside
    // 1..segmentCount are ignored.
    if (s_.activeSegmentBox == 1) {
        const int first = segmentBoxValue(0);
        if (value < first) {
            s_.segmentSlider.value = first; // back to the first segment of the range
            s_.segmentBoxTexts[1] = s_.segmentBoxTexts[0];
        } else {
            s_.segmentBoxTexts[1] = QString::number(value);
        }
    } else if (value >= 1 && value <= session_.segmentCount) {
        s_.segmentBoxTexts[0] = QString::number(value);
        if (value != session_.currentSegment) {
            session_.currentSegment = value;
            showSegment(value);
        }
        keepRunRangeValid();
    }
    notify();
}

void TextEditor::onSegmentSliderMoved(int value) {
    const bool belowRange = s_.activeSegmentBox == 1 && value < segmentBoxValue(0);
    // While dragging, shows the value, or "X" where it would put the range end before its start.
    s_.segmentSlider.text = belowRange ? QString("X") : QString::number(value);
    notify();
}

void TextEditor::onSegmentSliderPressed(bool rightButton) {
    closeSliderPanel();
    // A right press opens the Looping Manager when the hook is set; a left press hides it.
    if (rightButton) {
        if (hooks_.showLoopingManager) hooks_.showLoopingManager();
    } else {
        hideLoopingManager();
    }
    notify();
}

} // namespace quorvel
