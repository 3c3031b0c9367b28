/*
 * Builds the DAC32 register panel and mirrors Dac32Setup's view: the sample-rate list, the volume
 * sliders with their L/R sync boxes, the mode list and three command buttons, and the free
 * page/register/value write with the line-bypass boxes. Most actions call the setup and then
 * afterAction, which refreshes and emits acted. The page list, the register and value texts and
 * the bypass boxes only write into the view. The command buttons act on press, and an event filter
 * adds right-click and Return. press emits returnRequested when "Return to Main Screen" leaves the
 * view hidden.
 */
#include "audio/ui/Dac32Panel.h"

#include "audio/Dac32Defaults.h"
#include "audio/ui/PanelStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// dacLabel indexes this table: 0 is the sample rate, 1 onward are the slider labels (slider k uses
// k + 1), 7 is the sync caption, and 8..11 are for the mode row.
const char* const labelTexts[] = {"Adjust DAC Sample Rate",
                                  "Adjust Right Input Volume",
                                  "Adjust Left Input Volume",
                                  "Adjust Left AS Volume",
                                  "Adjust Right AS Volume",
                                  "Adjust Left DAC Volume",
                                  "Adjust Right DAC Volume",
                                  "L / R Sync",
                                  "Select which Quorvel mode these settings will affect",
                                  "Settings for",
                                  "mode",
                                  "SES"};

QLabel* dacLabel(int index, QWidget* parent) {
    auto* l = new QLabel(labelTexts[index], parent);
    l->setObjectName("lblAdjDAC32_" + QString::number(index));
    return l;
}

// Example: named(w, "sldAdjDAC32", 2) names the widget "sldAdjDAC32_2". The default index of -1
// keeps the bare name.
template <typename W> W* named(W* w, const QString& name, int index = -1) {
    w->setObjectName(index < 0 ? name : name + "_" + QString::number(index));
    return w;
}

} // namespace

Dac32Panel::Dac32Panel(Dac32Setup& setup, QWidget* parent) : QGroupBox(parent), setup_(setup) {
    setObjectName("fraDAC32");
    setTitle("Adjust DAC32 regisyers");
    auto* v = new QVBoxLayout(this);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(dacLabel(0, this));
    sampleRate_ = named(new QComboBox(this), "cmboAdjDAC32");
    // The list is editable so refresh can show a rate text that is not an entry, through
    // setEditText. NoInsert keeps typed text out of the entries. Only choosing an entry
    // (activated) reaches the setup.
    sampleRate_->setEditable(true);
    sampleRate_->setInsertPolicy(QComboBox::NoInsert);
    connect(sampleRate_, &QComboBox::activated, this, [this](int i) {
        setup_.chooseSampleRate(i);
        afterAction();
    });
    rateRow->addWidget(sampleRate_, 1);
    v->addLayout(rateRow);
    v->addLayout(buildVolumes());
    v->addLayout(buildModes());
    v->addLayout(buildFreeWrite());
    refresh();
}

QLayout* Dac32Panel::buildVolumes() {
    auto* grid = new QGridLayout;
    // The sync column's caption has a row of its own above the boxes it names.
    constexpr int FirstSliderRow = 1;
    grid->addWidget(dacLabel(7, this), 0, 2, Qt::AlignCenter);
    for (int k = 0; k < Dac32Sliders; ++k) {
        // Slider k sits in grid row k + 1, because row 0 holds the sync caption.
        grid->addWidget(dacLabel(k + 1, this), FirstSliderRow + k, 0);
        QSlider* s = named(new QSlider(Qt::Horizontal, this), "sldAdjDAC32", k);
        s->setRange(Dac32SliderMinimum, Dac32SliderMaximum);
        s->setSingleStep(1);
        s->setPageStep(Dac32SliderLargeStep);
        s->setMinimumWidth(180);
        // The unit hears of a slider once it is let go, not at every step of the drag.
        s->setTracking(false);
        showTextWhileDragged(s, [k](int value) { return dacVolumeLabel(k, value); });
        // With tracking off, a drag reports one value on release. mirroring_ skips the
        // valueChanged that refresh raises through setValue.
        connect(s, &QSlider::valueChanged, this, [this, k](int value) {
            if (mirroring_) return;
            setup_.moveSlider(k, value);
            afterAction();
        });
        sliders_[k] = s;
        grid->addWidget(s, FirstSliderRow + k, 1);
    }
    for (int i = 0; i < 3; ++i) {
        QCheckBox* box = named(new QCheckBox(this), "chkLRsync", i);
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
            // The sync choice goes straight into the view. The refresh that follows only redraws
            // it.
            setup_.view().sync[i] = on;
            afterAction();
        });
        sync_[i] = box;
        // Sync box i spans rows 1 + 2i and 2 + 2i, so it sits beside a pair of sliders. Example:
        // box 1 covers rows 3 and 4, which hold sliders 2 and 3.
        grid->addWidget(box, FirstSliderRow + 2 * i, 2, 2, 1, Qt::AlignCenter);
    }
    return grid;
}

QLayout* Dac32Panel::buildModes() {
    auto* v = new QVBoxLayout;
    v->addWidget(dacLabel(8, this));
    auto* row = new QHBoxLayout;
    mode_ = named(new QComboBox(this), "cmboMode2Prog");
    mode_->addItems(defaultVolumeModeEntries());
    connect(mode_, &QComboBox::activated, this, [this](int i) {
        setup_.chooseMode(i);
        afterAction();
    });
    row->addWidget(mode_);
    row->addWidget(dacLabel(9, this));
    // The text of label 11 is replaced at each refresh by the view's mode label.
    modeLabel_ = dacLabel(11, this);
    row->addWidget(modeLabel_);
    row->addWidget(dacLabel(10, this));
    row->addStretch(1);
    v->addLayout(row);

    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"Reset/Reload", "Return to Main Screen", "Set as Quorvel Defaults"};
    for (int i = 0; i < 3; ++i) {
        // press casts i straight to Dac32Setup::Button, so the captions must stay in that enum's
        // order.
        QPushButton* b = named(new QPushButton(captions[i], this), "cmndDAC32", i);
        // The buttons act when pressed (by the mouse, the keyboard or the window's Escape, which
        // clicks "Return to Main Screen"); the right mouse button, which a push button passes
        // over, is caught by the filter, so that the reset button can tell the two apart.
        connect(b, &QPushButton::pressed, this, [this, i] { press(i, false); });
        b->installEventFilter(this);
        buttons_[i] = b;
        buttons->addWidget(b);
    }
    buttons_[0]->setToolTip("Reset DAC32 (pg.0 rg.1)");
    buttons_[1]->setToolTip("Close window");
    v->addLayout(buttons);
    return v;
}

QLayout* Dac32Panel::buildFreeWrite() {
    auto* grid = new QGridLayout;
    page_ = named(new QComboBox(this), "cmboPage");
    page_->addItems({"0", "1"});
    // The page choice is only stored in the view, with no setup call and no refresh.
    connect(page_, &QComboBox::activated, this, [this](int i) { setup_.view().pageEntry = i; });
    register_ = named(new QLineEdit(this), "txtReg");
    value_ = named(new QLineEdit(this), "txtValu");
    connect(register_, &QLineEdit::textEdited, this,
            [this](const QString& t) { setup_.view().registerText = t; });
    connect(value_, &QLineEdit::textEdited, this,
            [this](const QString& t) { setup_.view().valueText = t; });
    auto* send = named(new QPushButton("Send to DAC32", this), "cmndSend");
    connect(send, &QPushButton::clicked, this, [this] {
        setup_.sendFreeWrite();
        afterAction();
    });
    grid->addWidget(new QLabel("Page", this), 0, 0);
    grid->addWidget(page_, 0, 1);
    grid->addWidget(new QLabel("Register", this), 0, 2);
    grid->addWidget(register_, 0, 3);
    grid->addWidget(new QLabel("Value", this), 0, 4);
    grid->addWidget(value_, 0, 5);
    grid->addWidget(send, 0, 6);

    const char* captions[] = {"Enable RIGHT Line Bypass", "Enable LEFT  Line Bypass"};
    for (int i = 0; i < 2; ++i) {
        QCheckBox* box = named(new QCheckBox(captions[i], this), "chkLine2Out", i);
        connect(box, &QCheckBox::clicked, this,
                [this, i](bool on) { setup_.view().lineBypass[i] = on; });
        bypass_[i] = box;
        grid->addWidget(box, 1 + i, 0, 1, 4);
    }
    auto* sendBypass = named(new QPushButton("Send Line2 Bypass Data", this), "cmndSendLine2Out");
    connect(sendBypass, &QPushButton::clicked, this, [this] {
        setup_.sendLineBypass();
        afterAction();
    });
    // The bypass send button spans rows 1 and 2, beside both bypass boxes.
    grid->addWidget(sendBypass, 1, 4, 2, 3);
    codecPage_ = named(new QLabel(this), "lblCodecPage");
    grid->addWidget(codecPage_, 3, 0, 1, 7);
    return grid;
}

bool Dac32Panel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (int i = 0; i < 3; ++i)
            if (watched == buttons_[i]) press(i, true);
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        // Outside a dialog a push button leaves Return alone.
        for (int i = 0; i < 3; ++i)
            if (watched == buttons_[i]) {
                // Return is consumed once the button has acted, so the key is not handled a second
                // time.
                press(i, false);
                return true;
            }
    }
    return QGroupBox::eventFilter(watched, event);
}

void Dac32Panel::press(int button, bool right) {
    setup_.pressButton(static_cast<Dac32Setup::Button>(button), right);
    afterAction();
    // returnRequested is emitted only when the setup has actually hidden the view. AudioPart turns
    // it into dac32PanelShown(false).
    if (button == static_cast<int>(Dac32Setup::Button::ReturnToMainScreen) &&
        !setup_.view().visible)
        emit returnRequested();
}

void Dac32Panel::afterAction() {
    refresh();
    emit acted();
}

void Dac32Panel::refresh() {
    // This also covers the sliders: setValue emits valueChanged even with tracking off.
    mirroring_ = true;
    const Dac32View& v = setup_.view();
    setVisible(v.visible);
    // The entries are rebuilt only when the count or the first entry differs. A list with the same
    // length and first entry is left as it is, which keeps its edit text.
    if (sampleRate_->count() != v.sampleRateItems.size() ||
        (sampleRate_->count() > 0 && sampleRate_->itemText(0) != v.sampleRateItems.first())) {
        sampleRate_->clear();
        sampleRate_->addItems(v.sampleRateItems);
    }
    // A negative entry means the rate is shown as text in the edit field rather than as a list
    // entry.
    if (v.sampleRateEntry >= 0)
        sampleRate_->setCurrentIndex(v.sampleRateEntry);
    else
        sampleRate_->setEditText(v.sampleRateText);
    for (int k = 0; k < Dac32Sliders; ++k) {
        sliders_[k]->setValue(v.sliders[k]);
        // slidersEnabled switches the sliders and the sync boxes together.
        sliders_[k]->setEnabled(v.slidersEnabled);
        sliders_[k]->setToolTip(dacVolumeLabel(k, v.sliders[k]));
    }
    for (int i = 0; i < 3; ++i) {
        sync_[i]->setChecked(v.sync[i]);
        sync_[i]->setEnabled(v.slidersEnabled);
    }
    mode_->setCurrentIndex(v.modeEntry);
    modeLabel_->setText(v.modeLabel);
    page_->setCurrentIndex(v.pageEntry);
    // The texts are set only when they differ, so a field being typed in keeps its cursor.
    if (register_->text() != v.registerText) register_->setText(v.registerText);
    if (value_->text() != v.valueText) value_->setText(v.valueText);
    setTint(register_, "QLineEdit", v.registerRefused ? RefusedFieldColour : 0);
    setTint(value_, "QLineEdit", v.valueRefused ? RefusedFieldColour : 0);
    for (int i = 0; i < 2; ++i)
        bypass_[i]->setChecked(v.lineBypass[i]);
    codecPage_->setText(codecPageText(v.codecPage));
    mirroring_ = false;
}

} // namespace quorvel
