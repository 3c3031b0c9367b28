/*
 * Builds the Lumaflare setup dialog and keeps its widgets in step with BiofeedbackSetup. Each user
 * action calls one setup method and then refresh(), which rewrites every widget from
 * setup_.view(). While refresh writes, mirroring_ is set, so the valueChanged signals its own
 * setValue calls raise are ignored instead of being sent back as moves. The arrays sliders_ and
 * labels_ are indexed [range kind][channel] and are filled by buildChannel before the
 * constructor's final refresh(). Closing the window through done() tells the setup it was closed.
 */
#include "biofeedback/ui/BiofeedbackSetupWindow.h"

#include "audio/ui/PanelStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// sliderNames, labelNames and captions are indexed by range kind, channelNames and channelTints by
// channel; object names get the channel appended, e.g. kind 3 in channel 2 gives sldrMinBrite_2.
const char* const sliderNames[] = {"sldrMaxFreq",  "sldrMinFreq",      "sldrMaxBrite",
                                   "sldrMinBrite", "sldrMaxDutyCycle", "sldrMinDutyCycle"};
const char* const labelNames[] = {"lblMaxFreq",  "lblMinFreq", "lblMaxBrite",
                                  "lblMinBrite", "lblMaxDoot", "lblMinDoot"};
const char* const captions[] = {"Maximum Frequency",  "Minimum Frequency",  "Maximum Brightness",
                                "Minimum Brightness", "Maximum Duty Cycle", "Minimum Duty Cycle"};
const char* const channelNames[] = {"Red", "Green", "Blue"};
// Light red, light green, light blue (0xBBGGRR).
constexpr uint32_t channelTints[] = {0xD0D0FF, 0xD0FFD0, 0xFFD0D0};

} // namespace

BiofeedbackSetupWindow::BiofeedbackSetupWindow(BiofeedbackSetup& setup, QWidget* parent)
    : QDialog(parent), setup_(setup) {
    setObjectName("formBFSetup");
    setWindowTitle("Lumaflare Setup");
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* channels = new QHBoxLayout;
    for (int c = 0; c < BioChannels; ++c)
        channels->addWidget(buildChannel(c));
    v->addLayout(channels);

    auto* options = new QGridLayout;
    colourChange_ = new QCheckBox("Allow Color Changes", this);
    colourChange_->setObjectName("chkColorChange");
    colourList_ = new QComboBox(this);
    colourList_->setObjectName("cmboColorChange");
    colourList_->addItems(colourChangeEntries());
    // The filter lets eventFilter see the list lose focus.
    colourList_->installEventFilter(this);
    // clicked fires only on user clicks, not on refresh's setChecked, so mirroring the view never
    // calls back into the setup.
    connect(colourChange_, &QCheckBox::clicked, this, [this](bool on) {
        setup_.setColourChange(on);
        refresh();
    });
    // activated is emitted only for a user's choice, not for setCurrentIndex in refresh.
    connect(colourList_, &QComboBox::activated, this, [this](int i) {
        setup_.chooseColourEntry(i);
        refresh();
    });
    options->addWidget(colourChange_, 0, 0);
    options->addWidget(colourList_, 0, 1);

    repeat_ = new QCheckBox("Allow repeating periods", this);
    repeat_->setObjectName("chkMultiRepeat");
    repeats_ = new QSlider(Qt::Horizontal, this);
    repeats_->setObjectName("sldrReps");
    repeats_->setRange(RepeatSliderMinimum, RepeatSliderMaximum);
    repeatsLabel_ = new QLabel(this);
    repeatsLabel_->setObjectName("lblReps");
    repeatsLabel_->setMinimumWidth(repeatsLabel_->fontMetrics().horizontalAdvance("0000"));
    connect(repeat_, &QCheckBox::clicked, this, [this](bool on) {
        setup_.setRepeat(on);
        refresh();
    });
    connect(repeats_, &QSlider::valueChanged, this, [this](int value) {
        if (mirroring_) return;
        setup_.moveRepeats(value);
        refresh();
    });
    options->addWidget(repeat_, 1, 0);
    options->addWidget(repeats_, 1, 1);
    options->addWidget(repeatsLabel_, 1, 2);
    v->addLayout(options);

    auto* buttons = new QHBoxLayout;
    auto* program = new QPushButton("Program Lumaflare Defaults", this);
    program->setObjectName("Command1");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Command2");
    connect(program, &QPushButton::clicked, this, [this] {
        setup_.programDefaults();
        refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(program);
    buttons->addStretch(1);
    buttons->addWidget(close);
    v->addLayout(buttons);
    refresh();
}

// Kind k takes grid rows 2k (caption across both columns) and 2k+1 (slider, value label); for
// example, kind 2 uses rows 4 and 5.
QWidget* BiofeedbackSetupWindow::buildChannel(int c) {
    auto* frame = new QGroupBox(channelNames[c], this);
    frame->setObjectName("Frame1_" + QString::number(c));
    // The selector names this box alone, so the tint stays on this group box.
    frame->setStyleSheet(tintStyle("QGroupBox#" + frame->objectName(), channelTints[c]));
    auto* grid = new QGridLayout(frame);
    for (int k = 0; k < RangeKinds; ++k) {
        const auto kind = static_cast<RangeKind>(k);
        auto* slider = new QSlider(Qt::Horizontal, frame);
        slider->setObjectName(QString(sliderNames[k]) + "_" + QString::number(c));
        // Kinds that isFrequency accepts get the frequency slider range; the rest run from 0 to
        // PercentSliderMaximum.
        if (isFrequency(kind))
            slider->setRange(FrequencySliderMinimum, FrequencySliderMaximum);
        else
            slider->setRange(0, PercentSliderMaximum);
        slider->setMinimumWidth(150);
        auto* label = new QLabel(frame);
        label->setObjectName(QString(labelNames[k]) + "_" + QString::number(c));
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance("00.00 Hz") + 4);
        // kind and c are captured by value, so each slider reports its own cell to the setup.
        connect(slider, &QSlider::valueChanged, this, [this, kind, c](int value) {
            if (mirroring_) return;
            setup_.moveSlider(kind, c, value);
            refresh();
        });
        sliders_[k][c] = slider;
        labels_[k][c] = label;
        grid->addWidget(new QLabel(captions[k], frame), 2 * k, 0, 1, 2);
        grid->addWidget(slider, 2 * k + 1, 0);
        grid->addWidget(label, 2 * k + 1, 1);
    }
    return frame;
}

void BiofeedbackSetupWindow::done(int result) {
    // Closing by the button or the window's frame keeps the colour-change choice.
    setup_.close();
    QDialog::done(result);
}

bool BiofeedbackSetupWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on to QDialog, so focus handling proceeds as usual after the setup
    // is told.
    if (watched == colourList_ && event->type() == QEvent::FocusOut) {
        setup_.leaveColourList();
        refresh();
    }
    return QDialog::eventFilter(watched, event);
}

void BiofeedbackSetupWindow::refresh() {
    mirroring_ = true;
    const BiofeedbackSetupView& v = setup_.view();
    for (int k = 0; k < RangeKinds; ++k)
        for (int c = 0; c < BioChannels; ++c) {
            sliders_[k][c]->setValue(v.sliders[k][c]);
            labels_[k][c]->setText(v.labels[k][c]);
        }
    colourChange_->setChecked(v.colourChange);
    colourList_->setEnabled(v.colourChange);
    colourList_->setCurrentIndex(v.colourEntry);
    repeat_->setChecked(v.repeat);
    repeats_->setEnabled(v.repeat);
    repeats_->setValue(v.repeats);
    repeatsLabel_->setText(v.repeatsLabel);
    mirroring_ = false;
}

} // namespace quorvel
