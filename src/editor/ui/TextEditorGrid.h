#pragma once
// The text editor grid the main window embeds: per colour channel a frame of start and end boxes,
// the sound frame, the segment time and navigation row, the slider panel sliderPanel and the
// pop-up menu, and whole segments copied to and pasted from the clipboard. Every control is named
// as the editor's vocabulary has it ("txtFreq_5", "txtSegNo_1", "txtSeshnTime"); the widgets only
// mirror EditorState and report user actions to the TextEditor.

#include "editor/TextEditor.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace quorvel {

class SegmentPopupMenu;

class TextEditorGrid : public QWidget {
    Q_OBJECT
  public:
    // Takes over the editor's viewChanged and runPopup callbacks.
    explicit TextEditorGrid(TextEditor& editor, QWidget* parent = nullptr);
    ~TextEditorGrid() override;

    // For the main window's menus.
    QAction* insertSegmentAction() const { return insertSegmentAction_; }
    QAction* deleteSegmentAction() const { return deleteSegmentAction_; }
    QAction* swapRedGreenAction() const { return swapRedGreenAction_; }
    QAction* swapRedBlueAction() const { return swapRedBlueAction_; }
    QAction* swapGreenBlueAction() const { return swapGreenBlueAction_; }
    QAction* copySegmentsAction() const { return copySegmentsAction_; }
    QAction* pasteSegmentsAction() const { return pasteSegmentsAction_; }
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    SegmentPopupMenu& popupMenu() const { return *popup_; }

  public slots:
    // Before save, open, compile and upload.
    void commitPendingEdit();
    // The window is closing: the pending edit is dropped; false when the close was cancelled.
    void setClosingDown(bool closing);
    // Mirrors EditorState into the widgets (also run after every editor change).
    void refresh();
    // The segment number row and the sound frame, hidden while the DAC32 panel takes their room.
    void showSegmentRowAndSound(bool shown);

  signals:
    // The grid shows the editor's state anew (after every edit and every segment shown).
    void refreshed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct BoxId {
        FieldCode field;
        int index;
    };

    // Building (TextEditorGridLayout.cpp)
    void buildGrid();
    QGroupBox* buildChannelFrame(int channel);
    // The caption of a channel highlighted as a whole has the highlight's background.
    void markChannelCaption(int c, bool highlighted);
    QGroupBox* buildSoundFrame();
    QWidget* buildNavigationRow();
    void buildSliderPanel();
    void buildActions();
    QLineEdit* makeBox(FieldCode field, int index, const QString& name);
    QLineEdit* box(FieldCode field, int index) const;

    void watch(QWidget* w, FieldCode field, int index);
    bool boxEvent(const BoxId& id, QWidget* w, QEvent* event);
    bool isEditorShortcut(QEvent* event) const;
    // Whether a copy or paste key pressed in `watched` means whole segments rather than the text
    // of the box.
    bool isSegmentClipboardKey(QObject* watched, QEvent* event) const;
    // The selected segments onto the clipboard as text lines; the clipboard's lines as segments.
    void copySegments();
    void pasteSegments();
    std::optional<PopupItem> runPopup(const PopupMenuModel& model);
    void placeSliderPanel();
    // An open slider follows the value being typed into its box.
    void followTypedValue(FieldCode field, int index, const QString& text);
    void mirrorBoxes();
    void mirrorNavigation();
    void setBoxColour(QWidget* w, bool highlighted, const Rgb& colour);

    TextEditor& editor_;
    EditorState& state_;
    static constexpr int SliderPanelHeight = 40;
    bool mirroring_ = false;
    bool refreshAgain_ = false;

    std::array<std::array<QLineEdit*, LedSlots>, 5> ledBoxes_{};
    std::array<QLineEdit*, SoundSlots> pitchBoxes_{};
    std::array<QLineEdit*, SoundSlots> volumeBoxes_{};
    std::array<QLineEdit*, SoundSides> modulationPhaseBoxes_{};
    std::array<QComboBox*, LedChannels> waveformLists_{};
    std::array<QComboBox*, SoundSides> modulationLists_{};
    std::array<QCheckBox*, LedChannels> channelSwitches_{};
    std::array<QGroupBox*, LedChannels> channelFrames_{};
    std::array<bool, LedChannels> captionMarked_{};
    std::array<QList<QLabel*>, LedChannels> channelCaptions_{};
    QGroupBox* soundFrame_ = nullptr;
    QList<QLabel*> soundCaptions_;
    QCheckBox* soundSwitch_ = nullptr;
    QLineEdit* segmentTimeBox_ = nullptr;
    QLabel* segmentTimeCaption_ = nullptr;
    std::array<QLineEdit*, 2> segmentBoxes_{};
    QSlider* segmentSlider_ = nullptr;
    QFrame* sliderPanel_ = nullptr;
    QLabel* sliderCaption_ = nullptr;
    QSlider* adjustSlider_ = nullptr;
    std::unique_ptr<SegmentPopupMenu> popup_;
    QPoint popupAnchor_;

    QHash<QObject*, BoxId> boxes_;

    QAction* insertSegmentAction_ = nullptr;
    QAction* deleteSegmentAction_ = nullptr;
    QAction* swapRedGreenAction_ = nullptr;
    QAction* swapRedBlueAction_ = nullptr;
    QAction* swapGreenBlueAction_ = nullptr;
    QAction* copySegmentsAction_ = nullptr;
    QAction* pasteSegmentsAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
};

} // namespace quorvel
