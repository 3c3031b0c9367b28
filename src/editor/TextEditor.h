#pragma once
// The text editor's logic: the focus model with its one pending edit, the commits of every box,
// showSegment, the slider panel, presets and tool tips, the channel switches, insert, delete and
// swap, copy and paste of segments as text, segment navigation, segment times with their range
// menu, and undo/redo. Every change is
// read from and written to the working copy at once; the widgets only mirror EditorState.

#include "editor/EditorHooks.h"
#include "editor/EditorState.h"
#include "editor/SegmentPopup.h"
#include "editor/UndoHistory.h"
#include "platform/Host.h"
#include "session/ConsistencyReport.h"
#include "session/SessionState.h"
#include "session/WorkFiles.h"

#include <functional>
#include <optional>

namespace quorvel {

class TextEditor {
  public:
    TextEditor(EditorState& state, SessionState& session, WorkFiles& files, Host& host,
               ConsistencyState& consistency, EditorHooks hooks = {});

    void setHooks(EditorHooks hooks) { hooks_ = std::move(hooks); }
    EditorState& state() { return s_; }
    const SessionState& session() const { return session_; }

    // Called after every change the widgets show (boxes, panels, navigation, history).
    std::function<void()> viewChanged;
    // Shows a pop-up menu and returns the item chosen, or nothing when it was dismissed.
    std::function<std::optional<PopupItem>(const PopupMenuModel&)> runPopup;
    // The graphics editor edits the same records: it redraws after every change too, and its
    // open value is committed wherever the pending edit is.
    std::function<void()> graphicsChanged;
    std::function<void()> commitGraphEdit;

    // --- Changes made by the graphics editor: the same record path and history as the boxes
    // Reads segment n, lets `change` edit it, writes it back, compiles it and records the change
    // for undo; successive changes with the same `mergeId` (other than 0) are one change. The
    // boxes then show the current segment as stored.
    bool editSegment(int n, const QString& what, const std::function<void(SegmentRecord&)>& change,
                     int mergeId = 0);
    // A merge id no change has used yet.
    int newMergeId() { return ++s_.sliderSession; }

    // --- Showing a segment (TextEditor.cpp)
    void showSegment(int n);
    // A new, opened or reset session: drops the pending edit and the panels, puts both segment
    // boxes on currentSegment, refreshes the navigation and clears the history. Does not show.
    void sessionReplaced();

    // --- The focus model (TextEditor.cpp)
    void boxGotFocus(FieldCode field, int index);
    // A click on a light channel's caption highlights the whole channel.
    void highlightWholeChannel(int channel);
    void boxLostFocus(FieldCode field, int index);
    // What the user typed into a box (for modulationSource: its typed text, no entry chosen).
    void setBoxText(FieldCode field, int index, const QString& text);
    void commitPendingEdit();
    // The window is closing: a pending edit is dropped, not committed. A cancelled close sets it
    // back to false, so what is typed afterwards is committed again.
    void setClosingDown(bool closing);
    // An entry chosen in waveform or modulationSource: committed at once.
    void listChosen(FieldCode field, int index, int listIndex);
    void toggleModulationPhase(int index);

    // --- Slider panel, presets, tool tips, segment time slider (TextEditorSlider.cpp)
    void boxClicked(FieldCode field, int index);
    void onAdjustSliderMoved(int value);
    // Before open and save, and whenever another panel takes the user's attention.
    void hideSliderPanel();
    void boxDoubleClicked(FieldCode field, int index);
    QString toolTip(FieldCode field, int index) const;
    // The time box pressed: opens the time slider; with Ctrl first the range menu.
    void openSegmentTimeSlider(bool ctrl);

    // --- Channel switches, list operations, pop-up, undo (TextEditorList.cpp)
    void setChannelActive(int channel, bool checked);
    void setSoundActive(bool checked);
    void insertSegment();
    void deleteSegment();
    void swapChannels(int a, int b);
    // The segment option pop-up of a graph (the graphics editor's right click).
    void showSegmentMenu(const PopupTarget& target);
    // Runs a change made outside the editor to several records (the Looping Manager's
    // "Update") and records it as one undoable step. Returns what `change` returned.
    bool recordChanges(const QString& what, const std::function<bool()>& change);
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    const UndoHistory& history() const { return history_; }
    void undo();
    void redo();
    void clearHistory();

    // --- Segments as text lines for the clipboard (TextEditorClipboard.cpp)
    // The text lines of the selected segments: the current one to the end of the run range.
    QString copySegments();
    // Inserts the segments of a text of segment lines before the current segment as one step of
    // the history; the first of them becomes current and the run range ends on the last. A text
    // with a problem, or more segments than the session has room for, is refused with a message
    // and changes nothing.
    bool pasteSegments(const QString& text);

    // --- Segment navigation (TextEditorNavigation.cpp)
    void setSegmentBoxText(int index, const QString& text);
    void activateSegmentBox(int index);
    // The numbers typed into the segment boxes take effect (Enter, or leaving a box with Tab):
    // box 0 becomes the current segment, box 1 the end of the run range.
    void applySegmentBoxes();
    void onSegmentSliderChanged(int value);
    void onSegmentSliderMoved(int value);
    void onSegmentSliderPressed(bool rightButton);
    void refreshNavigation();

  private:
    // What follows a record change before it is recorded for undo.
    enum class Follow { Nothing, Compile, CompileAndTime, Time, Show };

    std::optional<SegmentRecord> readRecord(int n, const QString& proc) const;
    bool writeRecord(int n, const SegmentRecord& r, const QString& proc);
    // Reads segment n, lets `change` edit it, writes it back, runs `follow` and records the
    // change for undo. False when the record could not be read or written.
    bool editRecord(int n, const QString& what, Follow follow,
                    const std::function<void(SegmentRecord&)>& change, int mergeId = 0);
    void recordChange(int n, const QString& what, const QByteArray& before, int mergeId = 0);
    void runFollow(Follow follow, int n);
    void reportError(const QString& proc, const QString& description) const;

    void closeSliderPanel();
    // `chosen`: an entry was picked from a list, not just left.
    void commitBox(FieldCode field, int index, bool chosen = false);
    void commitSoundModulation(int side, bool chosen);
    void clearPending();
    void clearHighlights();
    void highlightBox(FieldCode field, int index);
    void stepHistory(bool back);
    void applyEffect(const EditEffect& effect, const QString& proc);
    // The loop table follows the loop fields of the records.
    void refreshLoopTable();
    void keepRunRangeValid();
    int segmentBoxValue(int index) const;
    void openTimeSlider();
    void timeSliderMoved(int tenths);
    void notify();

    void compileSegment(int n);
    void compileSession();
    void recomputeSessionTime();
    void hideLoopingManager();
    void hideOtherPanels();

    EditorState& s_;
    SessionState& session_;
    WorkFiles& files_;
    Host& host_;
    ConsistencyState& consistency_;
    EditorHooks hooks_;
    UndoHistory history_;
};

} // namespace quorvel
