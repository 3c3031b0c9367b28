#pragma once
// The text editor grid the main window embeds: per colour channel a frame of start and end boxes,
// the sound frame, the segment time and navigation row, the slider panel fraDeSlider and the
// pop-up menu. Every control is named as the editor's vocabulary has it ("txtFreq_5",
// "txtSegNo_1", "txtSeshnTime"); the widgets only mirror EditorState and report user actions
// to the TextEditor.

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
    QAction* insertSegmentAction() const { return mnuInsertSeg_; }
    QAction* deleteSegmentAction() const { return mnuDeleteSeg_; }
    QAction* swapRedGreenAction() const { return mnuSwapRG_; }
    QAction* swapRedBlueAction() const { return mnuSwapRB_; }
    QAction* swapGreenBlueAction() const { return mnuSwapGB_; }
    QAction* undoAction() const { return mnuUndo_; }
    QAction* redoAction() const { return mnuRedo_; }
    SegmentPopupMenu& popupMenu() const { return *popup_; }

  public slots:
    // Before save, open, compile and upload.
    void commitPendingEdit();
    // The window is closing: the pending edit is dropped.
    void closingDown();
    // Mirrors EditorState into the widgets (also run after every editor change).
    void refresh();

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
    QGroupBox* buildSoundFrame();
    QWidget* buildNavigationRow();
    void buildSliderPanel();
    void buildActions();
    QLineEdit* makeBox(FieldCode field, int index, const QString& name);
    QLineEdit* box(FieldCode field, int index) const;

    void watch(QWidget* w, FieldCode field, int index);
    bool boxEvent(const BoxId& id, QWidget* w, QEvent* event);
    bool isEditorShortcut(QEvent* event) const;
    std::optional<PopupItem> runPopup(const PopupMenuModel& model);
    void placeSliderPanel();
    void mirrorBoxes();
    void mirrorNavigation();
    void setBoxColour(QWidget* w, bool highlighted, const Rgb& colour);

    TextEditor& editor_;
    EditorState& state_;
    bool mirroring_ = false;
    bool refreshAgain_ = false;

    std::array<std::array<QLineEdit*, LedSlots>, 5> ledBoxes_{};
    std::array<QLineEdit*, SoundSlots> txtPitch_{};
    std::array<QLineEdit*, SoundSlots> txtVolm_{};
    std::array<QLineEdit*, SoundSides> txtSndModPhs_{};
    std::array<QComboBox*, LedChannels> Combo1_{};
    std::array<QComboBox*, SoundSides> cmboSndMod_{};
    std::array<QCheckBox*, LedChannels> chkClrActv_{};
    std::array<QGroupBox*, LedChannels> fraLEDctrl_{};
    std::array<QList<QLabel*>, LedChannels> channelCaptions_{};
    QGroupBox* fraSound_ = nullptr;
    QList<QLabel*> soundCaptions_;
    QCheckBox* chkSndActv_ = nullptr;
    QLineEdit* txtSeshnTime_ = nullptr;
    std::array<QLineEdit*, 2> txtSegNo_{};
    QSlider* sldrSeg_ = nullptr;
    QWidget* sliderStrip_ = nullptr;
    QFrame* fraDeSlider_ = nullptr;
    QLabel* sliderCaption_ = nullptr;
    QSlider* sldrAdj_ = nullptr;
    std::unique_ptr<SegmentPopupMenu> popup_;
    QPoint popupAnchor_;

    QHash<QObject*, BoxId> boxes_;

    QAction* mnuInsertSeg_ = nullptr;
    QAction* mnuDeleteSeg_ = nullptr;
    QAction* mnuSwapRG_ = nullptr;
    QAction* mnuSwapRB_ = nullptr;
    QAction* mnuSwapGB_ = nullptr;
    QAction* mnuUndo_ = nullptr;
    QAction* mnuRedo_ = nullptr;
};

} // namespace quorvel
