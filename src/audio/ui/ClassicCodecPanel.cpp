/*
 * Builds the classic codec panel and mirrors ClassicCodecSetup's view. Each control writes
 * straight into the view's controls, either through a stored pointer or through its SoundField.
 * The control then tells the setup which register it belongs to, and refresh redraws every widget
 * from the view. Labels, value fields and lists are watched by the panel's event filter, so a
 * click on a label or field, or focus entering a list, also reaches the setup. One slider, shared
 * by all value fields, is placed under the field the view names whenever the view makes it
 * visible.
 */
#include "audio/ui/ClassicCodecPanel.h"

#include "audio/Dac32Rules.h"
#include "audio/ui/PanelStyle.h"
#include "ui/FlowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr uint32_t HighlightColour = 0x80FFFF; // light yellow

// Example: ("chk_Line", 2) gives "chk_Line_2"; an index of -1 gives the bare name.
QString controlName(const QString& name, int index) {
    return index < 0 ? name : name + "_" + QString::number(index);
}

// The view's refused flags use slots 0..3 for the line and headphone fields, by their enum value,
// and slot 4 for the sample rate, whatever SampleRate's own value is.
int refusedIndexOf(SoundField field) {
    return field == SoundField::SampleRate ? 4 : static_cast<int>(field);
}

} // namespace

ClassicCodecPanel::ClassicCodecPanel(ClassicCodecSetup& setup, QWidget* parent)
    : QGroupBox(parent), setup_(setup) {
    setObjectName("fraSndComm");
    setTitle("codex Communication");
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(1, 1);
    buildRows(grid);
    v->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* send = new QPushButton("Send", this);
    send->setObjectName("cmdSendSnd");
    auto* sendAll = new QPushButton("Send All", this);
    sendAll->setObjectName("cmdSendAll");
    connect(send, &QPushButton::clicked, this, [this] {
        setup_.send();
        afterAction();
    });
    connect(sendAll, &QPushButton::clicked, this, [this] {
        setup_.sendAll();
        afterAction();
    });
    // The panel has no other way back to the main screen.
    auto* close = new QPushButton("Close", this);
    close->setObjectName("cmdCloseSnd");
    // The setup is closed and the panel refreshed before closed is emitted, so listeners see the
    // panel already hidden if the view says so.
    connect(close, &QPushButton::clicked, this, [this] {
        setup_.close();
        afterAction();
        emit closed();
    });
    buttons->addWidget(send);
    buttons->addWidget(sendAll);
    buttons->addStretch(1);
    buttons->addWidget(close);
    v->addLayout(buttons);

    // The one slider every value field shares; it floats over the field it edits.
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName("sldrSound");
    // The background is filled so the floating slider covers the field controls under it.
    slider_->setAutoFillBackground(true);
    slider_->hide();
    // Unlike the other controls, a slider move refreshes the panel but does not emit acted.
    // mirroring_ skips the valueChanged that refresh itself raises through setValue.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (mirroring_) return;
        setup_.moveSoundSlider(position);
        refresh();
    });
    refresh();
}

// labels_ is indexed by this number: rows 0.. for the register labels, 11..14 for the labels
// inside rows. eventFilter passes the same index to clickLabel.
QLabel* ClassicCodecPanel::registerLabel(int index, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(controlName("lblCodx", index));
    l->setAutoFillBackground(true);
    l->installEventFilter(this);
    labels_[index] = l;
    return l;
}

QCheckBox* ClassicCodecPanel::box(const QString& name, int index, const QString& caption,
                                  int selection, bool* target) {
    auto* b = new QCheckBox(caption, this);
    b->setObjectName(controlName(name, index));
    // With a null target the box is only made and named, and the caller connects its own handler.
    // Only boxes with a target go into boxes_ for refresh to check.
    if (target) {
        boxes_ << std::pair{b, target};
        // The control in the view is updated first, then the register is selected and the panel
        // refreshed from the updated view.
        connect(b, &QCheckBox::clicked, this, [this, target, selection](bool on) {
            *target = on;
            setup_.selectRegister(selection);
            afterAction();
        });
    }
    return b;
}

QComboBox* ClassicCodecPanel::list(const QString& name, int index, const QStringList& entries,
                                   int selection, int* target) {
    auto* c = new QComboBox(this);
    c->setObjectName(controlName(name, index));
    c->addItems(entries);
    c->installEventFilter(this);
    // The register number is kept as a property so the focus handler in eventFilter can select it
    // without another lookup.
    c->setProperty("selection", selection);
    lists_ << std::pair{c, target};
    // activated fires only on a user choice, not on the setCurrentIndex calls in refresh, so no
    // mirroring_ check is needed.
    connect(c, &QComboBox::activated, this, [this, target, selection](int i) {
        *target = i;
        setup_.selectRegister(selection);
        afterAction();
    });
    return c;
}

QLineEdit* ClassicCodecPanel::valueField(const QString& name, int index, SoundField field) {
    auto* e = new QLineEdit(this);
    e->setObjectName(controlName(name, index));
    // The field is made just wide enough for the text "-34.5 dB" plus 16 pixels.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance("-34.5 dB") + 16);
    e->installEventFilter(this);
    fields_ << std::pair{e, field};
    // textEdited fires only on typing, never on setText. Line fields have enum values 0 and 1 and
    // index lineText directly; headphone fields have 2 and 3 and are shifted down. Example: field
    // 3 goes to headphoneText[1].
    connect(e, &QLineEdit::textEdited, this, [this, field](const QString& t) {
        ClassicCodecControls& c = setup_.view().controls;
        switch (field) {
        case SoundField::LeftLine:
        case SoundField::RightLine:
            c.lineText[static_cast<int>(field)] = t;
            break;
        case SoundField::LeftHeadphone:
        case SoundField::RightHeadphone:
            c.headphoneText[static_cast<int>(field) - 2] = t;
            break;
        case SoundField::SampleRate:
            c.sampleRateText = t;
            break;
        }
    });
    return e;
}

void ClassicCodecPanel::buildRows(QGridLayout* grid) {
    ClassicCodecControls& c = setup_.view().controls;
    // Each register row gets its label in column 0 and a flow of controls in column 1.
    const QStringList names = classicRegisterLabels();
    for (int r = 0; r < ClassicSelections; ++r)
        grid->addWidget(registerLabel(r, names[r]), r, 0);
    // Each register's controls wrap onto more lines when the side area is narrow.
    auto row = [grid](int r) {
        auto* h = new FlowLayout;
        grid->addLayout(h, r, 1);
        return h;
    };
    // Line box index is i = 2r + k. Example: row 1 holds boxes 2 ("simult. L/R") and 3 ("mute").
    // Their state is kept in c.line through setLineBox, so they are passed no target.
    for (int r = 0; r < 2; ++r) {
        FlowLayout* h = row(r);
        for (int k = 0; k < 2; ++k) {
            const int i = 2 * r + k;
            QCheckBox* b = box("chk_Line", i, k == 0 ? "simult. L/R" : "mute", r, nullptr);
            connect(b, &QCheckBox::clicked, this, [this, i](bool on) {
                setup_.setLineBox(i, on);
                afterAction();
            });
            lineBoxes_[i] = b;
            h->addWidget(b);
        }
        // The line field for row r is SoundField(r), matching the lineText index used in its edit
        // handler.
        h->addWidget(valueField("txt_Line", r, static_cast<SoundField>(r)));
    }
    for (int r = 0; r < 2; ++r) {
        FlowLayout* h = row(r + 2);
        for (int k = 0; k < 2; ++k) {
            const int i = 2 * r + k;
            QCheckBox* b = box("chkHP", i, k == 0 ? "simult. L/R" : "0 X detect", r + 2, nullptr);
            connect(b, &QCheckBox::clicked, this, [this, i](bool on) {
                setup_.setHeadphoneBox(i, on);
                afterAction();
            });
            headphoneBoxes_[i] = b;
            h->addWidget(b);
        }
        // The headphone fields are SoundField(2) and SoundField(3), which the handlers and refresh
        // shift back down by 2.
        h->addWidget(valueField("txt_HP", r, static_cast<SoundField>(r + 2)));
    }
    FlowLayout* analog = row(4);
    const char* analogCaptions[] = {"Mike boost", "Mike mute", "Mike to ADC", "Bypass", "DAC on"};
    for (int k = 0; k < 5; ++k)
        analog->addWidget(box("chk_APC", k, analogCaptions[k], 4, &c.analogPath[k]));
    // Label 11 sits inside row 4. A click on it goes to clickLabel(11) like any register label.
    analog->addWidget(registerLabel(11, "Sidetone Av"));
    analog->addWidget(list("cmboSidetone", -1, sidetoneEntries(), 4, &c.sidetone));

    FlowLayout* digital = row(5);
    digital->addWidget(registerLabel(12, "De-emphasis"));
    digital->addWidget(list("cmboDeEmph", -1, deEmphasisEntries(), 5, &c.deEmphasis));
    digital->addWidget(box("chkDPC", 0, "DAC mute", 5, &c.digitalPath[0]));
    digital->addWidget(box("chkDPC", 1, "ADC HP filter", 5, &c.digitalPath[1]));

    FlowLayout* power = row(6);
    const char* powerCaptions[] = {"Line Input", "Mike",       "ADC",   "DAC",
                                   "Outputs",    "Oscillator", "Clock", "Master"};
    for (int k = 0; k < 8; ++k)
        power->addWidget(box("chkPwrCtrl", k, powerCaptions[k], 6, &c.powered[k]));

    FlowLayout* format = row(7);
    format->addWidget(registerLabel(13, "Data format"));
    format->addWidget(list("cmboDAI", 0, interfaceFormatEntries(), 7, &c.interfaceFormat[0]));
    format->addWidget(registerLabel(14, "In bit length"));
    format->addWidget(list("cmboDAI", 1, bitLengthEntries(), 7, &c.interfaceFormat[1]));
    const char* formatCaptions[] = {"DAC phase", "DAC swap", "Master"};
    for (int k = 0; k < 3; ++k)
        format->addWidget(box("chkDAI", k, formatCaptions[k], 7, &c.interfaceFlags[k]));

    FlowLayout* rate = row(8);
    const char* rateCaptions[] = {"Clk Out 1/2", "Clk In 1/2", "Set BOSR"};
    for (int k = 0; k < 2; ++k)
        rate->addWidget(box("chkSRC", k, rateCaptions[k], 8, &c.sampleRateFlags[k]));
    // The sample-rate field sits between the first two rate flags and "Set BOSR", so flag 2 is
    // added after it.
    rate->addWidget(valueField("Text1", -1, SoundField::SampleRate));
    rate->addWidget(box("chkSRC", 2, rateCaptions[2], 8, &c.sampleRateFlags[2]));
    rate->addWidget(list("cmboClkMode", -1, clockModeEntries(), 8, &c.clockMode));

    FlowLayout* activate = row(9);
    activate->addWidget(box("chkDIA", -1, "Activate Dig. Intr.", 9, &c.activate));
    FlowLayout* reset = row(10);
    // The reset box selects ClassicResetSelection rather than its row number.
    reset->addWidget(box("chkRst", -1, "Reset Codex", ClassicResetSelection, &c.reset));
}

bool ClassicCodecPanel::eventFilter(QObject* watched, QEvent* event) {
    // A press on a label is consumed. A press on a value field is reported and then passed on, so
    // the line edit still takes focus and places its cursor.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < int(labels_.size()); ++i)
            if (watched == labels_[i]) {
                setup_.clickLabel(i);
                afterAction();
                return true;
            }
        for (const auto& [field, which] : fields_)
            if (watched == field) {
                setup_.clickValueField(which);
                afterAction();
                break;
            }
    }
    // Focus entering a list, whether by mouse or keyboard, selects its register. The event still
    // goes on to the list.
    if (event->type() == QEvent::FocusIn) {
        for (const auto& [combo, target] : lists_)
            if (watched == combo) {
                setup_.selectRegister(combo->property("selection").toInt());
                afterAction();
                break;
            }
    }
    return QGroupBox::eventFilter(watched, event);
}

void ClassicCodecPanel::afterAction() {
    refresh();
    emit acted();
}

void ClassicCodecPanel::placeSlider() {
    const ClassicCodecView& v = setup_.view();
    for (const auto& [field, which] : fields_) {
        if (which != v.sliderField) continue;
        // The field's bottom-left corner is mapped into panel coordinates, so the 200-pixel slider
        // sits just below the field.
        const QPoint at = field->mapTo(this, QPoint(0, field->height()));
        slider_->setGeometry(at.x(), at.y(), 200, slider_->sizeHint().height());
        break;
    }
    // Raising puts the slider above sibling widgets that were added after it.
    slider_->raise();
}

void ClassicCodecPanel::refresh() {
    mirroring_ = true;
    const ClassicCodecView& v = setup_.view();
    const ClassicCodecControls& c = v.controls;
    setVisible(v.visible);
    // The four line and four headphone boxes are read from c.line and c.headphone, since they are
    // not in boxes_.
    for (int i = 0; i < 4; ++i) {
        lineBoxes_[i]->setChecked(c.line[i]);
        headphoneBoxes_[i]->setChecked(c.headphone[i]);
    }
    for (const auto& [b, target] : boxes_)
        b->setChecked(*target);
    for (const auto& [combo, target] : lists_)
        combo->setCurrentIndex(*target);
    for (const auto& [field, which] : fields_) {
        const QString text = which == SoundField::SampleRate ? c.sampleRateText
                             : static_cast<int>(which) < 2
                                 ? c.lineText[static_cast<int>(which)]
                                 : c.headphoneText[static_cast<int>(which) - 2];
        // The text is set only when it differs, so a field the user is typing in keeps its cursor;
        // textEdited has already put the same text in the view.
        if (field->text() != text) field->setText(text);
        setTint(field, "QLineEdit", v.fieldRefused[refusedIndexOf(which)] ? RefusedFieldColour : 0);
    }
    for (int i = 0; i < int(labels_.size()); ++i)
        setTint(labels_[i], "QLabel", i == v.highlightedLabel ? HighlightColour : 0);
    // The range is set before the value so the value is not clamped to the previous field's range.
    slider_->setRange(v.sliderMinimum, v.sliderMaximum);
    slider_->setValue(v.sliderValue);
    // The slider is placed before it is shown, so it never appears at its old position.
    if (v.sliderVisible) placeSlider();
    slider_->setVisible(v.sliderVisible);
    mirroring_ = false;
}

} // namespace quorvel
