// Building the text editor grid: the channel frames, the sound frame, the navigation row, the
// slider panel and the actions the main window puts into its menus.

#include "editor/ui/SegmentPopupMenu.h"
#include "editor/ui/TextEditorGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// One entry of channelLooks: the frame's title, the caption of the channel's active switch and the
// colour of the frame's border and title.
struct ChannelLook {
    const char* title;
    const char* activeCaption;
    QColor colour;
};

// Indexed by channel number, so the entries' order is the channel order (0 red, 1 green, 2 blue, 3
// white), the same numbers buildActions passes to swapChannels.
const ChannelLook channelLooks[] = {
    {"Red", "Red LF active", QColor(196, 32, 32)},
    {"Green", "Grn LF active", QColor(24, 136, 48)},
    {"Blue", "Blu LF active", QColor(36, 72, 208)},
    {"White", "Wht LF active", QColor(112, 112, 112)},
};
// Used only for the sound frame, which is never highlighted as a whole.
const QColor soundColour(96, 64, 144);

// A frame whose border and title carry the channel's colour; the title of a channel highlighted
// as a whole has the highlight's background.
void colourFrame(QGroupBox* frame, const QColor& c, bool highlighted = false) {
    // QColor(196, 32, 32), for instance, becomes "rgb(196, 32, 32)", used for both the border and
    // the title text.
    const QString rgb = QString("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
    // The selectors name the frame by its object name, so the frame must be named before this is
    // called; %3 is empty unless highlighted. Each call replaces the frame's whole style sheet.
    frame->setStyleSheet(QString("QGroupBox#%1 { border: 2px solid %2; border-radius: 5px;"
                                 " margin-top: 1ex; padding-top: 6px; }"
                                 "QGroupBox#%1::title { subcontrol-origin: margin;"
                                 " subcontrol-position: top left; left: 10px; padding: 0 4px;"
                                 " color: %2; font-weight: bold;%3 }")
                             .arg(frame->objectName(), rgb,
                                  highlighted ? " background-color: rgb(255, 255, 128);" : ""));
}

// The label is made without a parent; the layout it is added to places it under that layout's
// widget.
QLabel* caption(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text);
    l->setAlignment(align);
    return l;
}

// A fixed height keeps the headings from taking a share of the stretch the channel rows get.
QLabel* columnHeading(const QString& text) {
    QLabel* l = caption(text, Qt::AlignCenter);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

// Indexed by the LED field number 0..4, the same number cast to FieldCode in buildChannelFrame and
// used as ledBoxes_'s first index; ledCaptions keeps the same order.
const char* const ledFieldNames[] = {"txtFreq", "txtAmplitude", "txtDC_off", "txtDutyCycle",
                                     "txtPhase"};
const char* const ledCaptions[] = {"Frequency (Hz)", "Amplitude", "DC offset", "Duty cycle",
                                   "Phase"};

} // namespace

// The boxes that carry a FieldCode; the segment number boxes are made separately in
// buildNavigationRow.
QLineEdit* TextEditorGrid::makeBox(FieldCode field, int index, const QString& name) {
    auto* e = new QLineEdit(this);
    // Name "txtFreq" with index 5 gives "txtFreq_5"; a negative index, as for the segment time
    // box, leaves the bare name "txtSeshnTime".
    e->setObjectName(index < 0 ? name : name + "_" + QString::number(index));
    e->setAlignment(Qt::AlignRight);
    e->setMouseTracking(true);
    // The boxes grow with the window, up to twice the room their values need.
    const int needed = e->fontMetrics().horizontalAdvance("00.000") + 14;
    e->setMinimumWidth(needed);
    e->setMaximumWidth(needed * 2);
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The unnumbered segment time box is watched and reported to the editor as index 0.
    const int i = std::max(index, 0);
    watch(e, field, i);
    // textEdited fires only for the user's typing, not for setText, so mirroring EditorState into
    // the box does not come back to the editor as an edit.
    connect(e, &QLineEdit::textEdited, this, [this, field, i](const QString& t) {
        editor_.setBoxText(field, i, t);
        followTypedValue(field, i, t);
    });
    return e;
}

QLineEdit* TextEditorGrid::box(FieldCode field, int index) const {
    // An LED field's enum value is its row in ledBoxes_; the index is the slot, 0..7, and is not
    // range-checked here.
    if (isLedField(field)) return ledBoxes_[static_cast<int>(field)][index];
    switch (field) {
    case FieldCode::Pitch:
        return pitchBoxes_[index];
    case FieldCode::Volume:
        return volumeBoxes_[index];
    case FieldCode::SegmentTime:
        return segmentTimeBox_;
    case FieldCode::SoundModulationPhase:
        return modulationPhaseBoxes_[index];
    default:
        // Fields shown by combo boxes (Waveform, SoundModulation) have no line edit.
        return nullptr;
    }
}

void TextEditorGrid::markChannelCaption(int c, bool highlighted) {
    // refresh runs after every editor change; the cached flag spares rebuilding the style sheet
    // when the highlight has not changed.
    if (captionMarked_[c] == highlighted) return;
    captionMarked_[c] = highlighted;
    colourFrame(channelFrames_[c], channelLooks[c].colour, highlighted);
}

QGroupBox* TextEditorGrid::buildChannelFrame(int c) {
    const ChannelLook& look = channelLooks[c];
    auto* frame = new QGroupBox(look.title, this);
    // Set before colourFrame, whose style sheet selects the frame by this name.
    frame->setObjectName("fraLEDctrl_" + QString::number(c));
    colourFrame(frame, look.colour);
    // A click on the channel's caption highlights the whole channel.
    frame->installEventFilter(this);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->addWidget(columnHeading("Start"), 0, 1);
    grid->addWidget(columnHeading("End"), 0, 2);
    for (int f = 0; f < 5; ++f) {
        QLabel* l = caption(ledCaptions[f]);
        channelCaptions_[c] << l;
        grid->addWidget(l, f + 1, 0);
        for (int end = 0; end < 2; ++end) {
            // Start boxes take slots 0..3 and end boxes 4..7: the green end box is 1 + 1 * 4 = 5,
            // named "txtFreq_5", in grid column 2.
            const int slot = c + end * 4;
            QLineEdit* e = makeBox(static_cast<FieldCode>(f), slot, ledFieldNames[f]);
            ledBoxes_[f][slot] = e;
            grid->addWidget(e, f + 1, 1 + end);
        }
    }
    QLabel* waveCaption = caption("Waveform");
    channelCaptions_[c] << waveCaption;
    grid->addWidget(waveCaption, 6, 0);
    auto* combo = new QComboBox(this);
    combo->setObjectName("Combo1_" + QString::number(c));
    // listChosen receives the index in this list, so the items' order is the waveform numbering.
    combo->addItems({"Sine", "Square", "Triangular", "User"});
    waveformLists_[c] = combo;
    watch(combo, FieldCode::Waveform, c);
    // activated fires only when the user picks an item, not when refresh sets the current index.
    connect(combo, &QComboBox::activated, this,
            [this, c](int i) { editor_.listChosen(FieldCode::Waveform, c, i); });
    grid->addWidget(combo, 6, 1, 1, 2);

    auto* active = new QCheckBox(look.activeCaption, this);
    active->setObjectName("chkClrActv_" + QString::number(c));
    channelSwitches_[c] = active;
    // clicked, unlike toggled, is not emitted by setChecked, so mirroring the state does not call
    // setChannelActive.
    connect(active, &QCheckBox::clicked, this,
            [this, c](bool on) { editor_.setChannelActive(c, on); });
    grid->addWidget(active, 7, 0, 1, 3);
    // A taller window spreads the rows evenly rather than leaving a gap under the title.
    for (int row = 1; row <= 7; ++row)
        grid->setRowStretch(row, 1);
    // Kept for markChannelCaption, which recolours the frame's title.
    channelFrames_[c] = frame;
    return frame;
}

QGroupBox* TextEditorGrid::buildSoundFrame() {
    auto* frame = new QGroupBox("Sound", this);
    frame->setObjectName("fraSound");
    colourFrame(frame, soundColour);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Each side's heading spans its start and end columns, 1-2 and 3-4.
    grid->addWidget(columnHeading("Left"), 0, 1, 1, 2);
    grid->addWidget(columnHeading("Right"), 0, 3, 1, 2);
    for (int col = 0; col < 4; ++col)
        grid->addWidget(columnHeading(col % 2 ? "End" : "Start"), 1, col + 1);
    // Columns: left start, left end, right start, right end; slots 0 left start, 1 right start,
    // 2 left end, 3 right end.
    const int slotOfColumn[] = {0, 2, 1, 3};
    const QString rowCaptions[] = {"Pitch (Hz)", "Volume"};
    for (int row = 0; row < 2; ++row) {
        QLabel* l = caption(rowCaptions[row]);
        soundCaptions_ << l;
        grid->addWidget(l, row + 2, 0);
        for (int col = 0; col < 4; ++col) {
            const int slot = slotOfColumn[col];
            const FieldCode f = row == 0 ? FieldCode::Pitch : FieldCode::Volume;
            QLineEdit* e = makeBox(f, slot, row == 0 ? "txtPitch" : "txtVolm");
            (row == 0 ? pitchBoxes_ : volumeBoxes_)[slot] = e;
            grid->addWidget(e, row + 2, col + 1);
        }
    }
    QLabel* modCaption = caption("Modulation");
    QLabel* phaseCaption = caption("Mod. phase");
    soundCaptions_ << modCaption << phaseCaption;
    grid->addWidget(modCaption, 4, 0);
    grid->addWidget(phaseCaption, 5, 0);
    for (int side = 0; side < SoundSides; ++side) {
        auto* combo = new QComboBox(this);
        combo->setObjectName("cmboSndMod_" + QString::number(side));
        // Editable so a value can be typed; NoInsert keeps typed text out of the item list. Typing
        // goes to setBoxText, picking an item to listChosen.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        modulationLists_[side] = combo;
        watch(combo, FieldCode::SoundModulation, side);
        connect(combo, &QComboBox::activated, this,
                [this, side](int i) { editor_.listChosen(FieldCode::SoundModulation, side, i); });
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, side](const QString& t) {
            editor_.setBoxText(FieldCode::SoundModulation, side, t);
        });
        grid->addWidget(combo, 4, 1 + side * 2, 1, 2);

        // Read-only with a pointing-hand cursor, the phase box is for clicking rather than typing;
        // being made by makeBox, it is still watched under its FieldCode.
        QLineEdit* phase = makeBox(FieldCode::SoundModulationPhase, side, "txtSndModPhs");
        phase->setReadOnly(true);
        phase->setAlignment(Qt::AlignCenter);
        // setFixedWidth sets both limits to the largest width, and the minimum of 0 then frees it
        // from makeBox's limits, so it fills its two columns.
        phase->setFixedWidth(QWIDGETSIZE_MAX);
        phase->setMinimumWidth(0);
        phase->setCursor(Qt::PointingHandCursor);
        modulationPhaseBoxes_[side] = phase;
        grid->addWidget(phase, 5, 1 + side * 2, 1, 2);
    }
    soundSwitch_ = new QCheckBox("Sound Active", this);
    soundSwitch_->setObjectName("chkSndActv");
    connect(soundSwitch_, &QCheckBox::clicked, this,
            [this](bool on) { editor_.setSoundActive(on); });
    grid->addWidget(soundSwitch_, 6, 0, 1, 5);
    // The empty row below the switch takes any spare height, keeping the rows packed under the
    // title.
    grid->setRowStretch(7, 1);
    soundFrame_ = frame;
    return frame;
}

QWidget* TextEditorGrid::buildNavigationRow() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(caption("Segment"));
    for (int i = 0; i < 2; ++i) {
        // These boxes have no FieldCode; their events go straight to eventFilter and their text to
        // the segment box methods.
        auto* e = new QLineEdit(this);
        e->setObjectName("txtSegNo_" + QString::number(i));
        e->setAlignment(Qt::AlignCenter);
        // Room for four digits plus 16 pixels of frame.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance("0000") + 16);
        e->setAutoFillBackground(true);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this,
                [this, i](const QString& t) { editor_.setSegmentBoxText(i, t); });
        connect(e, &QLineEdit::returnPressed, this, [this, i] { editor_.activateSegmentBox(i); });
        // Leaving an edited box (Tab, a click elsewhere) applies it too.
        connect(e, &QLineEdit::editingFinished, this, [this] { editor_.applySegmentBoxes(); });
        segmentBoxes_[i] = e;
        h->addWidget(e);
        if (i == 0) h->addWidget(caption("to"));
    }
    segmentSlider_ = new QSlider(Qt::Horizontal, this);
    segmentSlider_->setObjectName("sldrSeg");
    // Segments are numbered from 1; the maximum is set when the state is mirrored.
    segmentSlider_->setMinimum(1);
    // Without tracking, valueChanged comes only on release (or a click or key step), while
    // sliderMoved reports each position during a drag. The mirroring_ check drops values set by
    // refresh itself.
    segmentSlider_->setTracking(
        false); // a change is the end of a drag; moves in between are scrolls
    segmentSlider_->setTickPosition(QSlider::TicksBelow);
    segmentSlider_->installEventFilter(this);
    connect(segmentSlider_, &QSlider::valueChanged, this, [this](int v) {
        if (!mirroring_) editor_.onSegmentSliderChanged(v);
    });
    connect(segmentSlider_, &QSlider::sliderMoved, this,
            [this](int v) { editor_.onSegmentSliderMoved(v); });
    // A one-segment session hides the slider; its room stays, so the boxes keep their places.
    QSizePolicy keepRoom = segmentSlider_->sizePolicy();
    // Hiding the slider would otherwise let the segment time caption and box slide left into its
    // place.
    keepRoom.setRetainSizeWhenHidden(true);
    segmentSlider_->setSizePolicy(keepRoom);
    h->addWidget(segmentSlider_, 1);
    h->addSpacing(16);
    segmentTimeCaption_ = caption("Segment Time");
    // The caption carries the editor's name for the segment time.
    segmentTimeCaption_->setObjectName("fraSegTime");
    h->addWidget(segmentTimeCaption_);
    // Index -1 leaves the name bare; makeBox watches the box as slot 0.
    segmentTimeBox_ = makeBox(FieldCode::SegmentTime, -1, "txtSeshnTime");
    h->addWidget(segmentTimeBox_);
    return row;
}

// A child of the grid that no layout holds, so it floats over the frames; placeSliderPanel
// positions it and it stays hidden until a value's slider is opened.
void TextEditorGrid::buildSliderPanel() {
    sliderPanel_ = new QFrame(this);
    sliderPanel_->setObjectName("fraDeSlider");
    sliderPanel_->setFrameShape(QFrame::StyledPanel);
    sliderPanel_->setAutoFillBackground(true);
    auto* h = new QHBoxLayout(sliderPanel_);
    h->setContentsMargins(6, 2, 6, 2);
    sliderCaption_ = new QLabel(sliderPanel_);
    h->addWidget(sliderCaption_);
    adjustSlider_ = new QSlider(Qt::Horizontal, sliderPanel_);
    adjustSlider_->setObjectName("sldrAdj");
    adjustSlider_->setTickPosition(QSlider::TicksBelow);
    adjustSlider_->setMinimumWidth(160);
    // With the default tracking every move reaches the editor; mirroring_ keeps values set by
    // refresh from doing so.
    connect(adjustSlider_, &QSlider::valueChanged, this, [this](int v) {
        if (!mirroring_) editor_.onAdjustSliderMoved(v);
    });
    h->addWidget(adjustSlider_, 1);
    sliderPanel_->hide();
}

void TextEditorGrid::buildActions() {
    // Each action belongs to the grid and is added to it, so its shortcut works in the grid's
    // window; slot is each caller's own lambda type.
    auto make = [this](const QString& name, const QString& text, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    insertSegmentAction_ =
        make("mnuInsertSeg", "Insert Segment", [this] { editor_.insertSegment(); });
    deleteSegmentAction_ =
        make("mnuDeleteSeg", "Delete Segment", [this] { editor_.deleteSegment(); });
    // Channel numbers as in channelLooks: 0 red, 1 green, 2 blue; white is never swapped.
    swapRedGreenAction_ =
        make("mnuSwapRG", "Red and Green", [this] { editor_.swapChannels(0, 1); });
    swapRedBlueAction_ = make("mnuSwapRB", "Red and Blue", [this] { editor_.swapChannels(0, 2); });
    swapGreenBlueAction_ =
        make("mnuSwapGB", "Green and Blue", [this] { editor_.swapChannels(1, 2); });
    copySegmentsAction_ = make("mnuCopySegments", "Copy Segments", [this] { copySegments(); });
    // Ctrl+C and Ctrl+V are also a line edit's own copy and paste keys; isSegmentClipboardKey
    // decides which a press means.
    copySegmentsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pasteSegmentsAction_ = make("mnuPasteSegments", "Paste Segments", [this] { pasteSegments(); });
    pasteSegmentsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    undoAction_ = make("mnuUndo", "Undo", [this] { editor_.undo(); });
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction_ = make("mnuRedo", "Redo", [this] { editor_.redo(); });
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
}

void TextEditorGrid::buildGrid() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(6);
    // Red and green above blue and white, the sound frame beside them; the frames share the
    // room the window gives. The slider panel floats over them by the value it adjusts.
    auto* frames = new QGridLayout;
    frames->setSpacing(8);
    for (int c = 0; c < LedChannels; ++c)
        frames->addWidget(buildChannelFrame(c), c / 2, c % 2);
    // The sound frame takes column 2 across both rows; the equal column stretches give the three
    // columns equal shares of extra width.
    frames->addWidget(buildSoundFrame(), 0, 2, 2, 1);
    for (int column = 0; column < 3; ++column)
        frames->setColumnStretch(column, 1);
    // Stretch 1 gives the frames all spare height; the navigation row keeps its natural height.
    v->addLayout(frames, 1);
    v->addWidget(buildNavigationRow());
    // Built after the layout so it is not placed in it and stacks above the frames.
    buildSliderPanel();
    buildActions();
    // The popup is made last, when the grid's widgets already exist.
    popup_ = std::make_unique<SegmentPopupMenu>(this);
}

} // namespace quorvel
