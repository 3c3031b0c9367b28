/*
 * Builds the audio-strobe balance panel and keeps its widgets in step with AudioStrobeSetup. Each
 * user change goes to the setup, and refresh copies the setup's view back into every widget. Check
 * boxes and buttons go through afterAction, which refreshes and emits acted; slider moves reach
 * the setup with no refresh. mirroring_ is set while refresh writes values, so the sliders'
 * valueChanged signals raised by refresh are not passed back to the setup as user changes.
 */
#include "audio/ui/AudioStrobePanel.h"

#include "audio/ui/PanelStyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace quorvel {

AudioStrobePanel::AudioStrobePanel(AudioStrobeSetup& setup, AudioContext& context, QWidget* parent)
    : QGroupBox(parent), setup_(setup), context_(context) {
    setObjectName("fraAS_Bal");
    setTitle("Adjust Tonaflicker Colors and Balance");
    auto* v = new QVBoxLayout(this);
    auto* channels = new QHBoxLayout;
    // The captions are indexed by box number k, so the left channel's boxes 4..6 reuse the colour
    // names and get the object names chkASclr_4..6.
    const char* captions[] = {"Red", "Green", "Blue", "xtra", "Red", "Green", "Blue"};
    // Right channel: boxes 0..3 and gain 0; left channel: boxes 4..6 and gain 1.
    for (int side = 0; side < 2; ++side) {
        auto* frame = new QGroupBox(side == 0 ? "Right channel" : "Left channel", this);
        auto* grid = new QGridLayout(frame);
        const int first = side == 0 ? 0 : 4;
        const int last = side == 0 ? 3 : 6;
        // Example: for side 1, first is 4 and last is 6, so the boxes go into grid rows 0..2.
        for (int k = first; k <= last; ++k) {
            auto* box = new QCheckBox(captions[k], frame);
            box->setObjectName("chkASclr_" + QString::number(k));
            // clicked is emitted only on a user click and not on setChecked, so the boxes need no
            // mirroring_ check when refresh checks them.
            connect(box, &QCheckBox::clicked, this, [this, k](bool on) {
                setup_.setColourBox(k, on);
                afterAction();
            });
            colours_[k] = box;
            grid->addWidget(box, k - first, 0);
        }
        auto* gain = new QSlider(Qt::Vertical, frame);
        gain->setObjectName("sldrASgain_" + QString::number(side));
        gain->setSingleStep(1);
        // The tip is built from the unit's core version as read during the drag, so the same gain
        // can read differently on another core.
        showTextWhileDragged(gain, [this](int g) { return gainText(g, context_.unitVersion()); });
        connect(gain, &QSlider::valueChanged, this, [this, side](int g) {
            if (!mirroring_) setup_.setGain(side, g);
        });
        gains_[side] = gain;
        grid->addWidget(new QLabel("Gain", frame), 0, 1, Qt::AlignHCenter);
        // The slider spans rows 1..3 of column 1, under the "Gain" label in row 0.
        grid->addWidget(gain, 1, 1, 3, 1, Qt::AlignHCenter);
        channels->addWidget(frame);
    }
    v->addLayout(channels);

    auto* noiseRow = new QHBoxLayout;
    noiseRow->addWidget(new QLabel("Noise floor", this));
    noiseFloor_ = new QSlider(Qt::Horizontal, this);
    noiseFloor_->setObjectName("sldrNoiseFloor");
    // The noise-floor range is fixed here. The gain ranges are set at each refresh from the view's
    // gainRange.
    noiseFloor_->setRange(0, NoiseFloorMaximum);
    noiseFloor_->setSingleStep(1);
    noiseFloor_->setPageStep(5);
    showTextWhileDragged(noiseFloor_, [](int nf) { return noiseFloorTip(nf); });
    connect(noiseFloor_, &QSlider::valueChanged, this, [this](int nf) {
        if (!mirroring_) setup_.setNoiseFloor(nf);
    });
    noiseRow->addWidget(noiseFloor_, 1);
    v->addLayout(noiseRow);

    auto* buttons = new QHBoxLayout;
    const char* buttonCaptions[] = {"Test", "Save as default", "Close"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(buttonCaptions[i], this);
        b->setObjectName("cmdAS_bal_" + QString::number(i));
        // The button index picks the action: 0 is Test, 1 is Save as default, 2 is Close.
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (i == 0) setup_.test();
            if (i == 1) setup_.saveAsDefault();
            if (i == 2) setup_.close();
            afterAction();
        });
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    // This first refresh also sets visibility and the gain ranges; until then the gain sliders
    // keep QSlider's default range of 0..99.
    refresh();
}

void AudioStrobePanel::afterAction() {
    refresh();
    emit acted();
}

void AudioStrobePanel::refresh() {
    mirroring_ = true;
    const AudioStrobeView& v = setup_.view();
    setVisible(v.visible);
    for (int k = 0; k < ColourBoxes; ++k)
        colours_[k]->setChecked(v.colours[k]);
    for (int side = 0; side < 2; ++side) {
        QSlider* s = gains_[side];
        // The range is set before the value so the new gain is not clamped to the old range.
        // Example: with the default 0..99 range, setting 120 first would leave 99.
        s->setRange(v.gainRange.minimum, v.gainRange.maximum);
        s->setPageStep(v.gainRange.largeStep);
        s->setValue(v.gains[side]);
        s->setToolTip(gainText(v.gains[side], context_.unitVersion()));
    }
    noiseFloor_->setValue(v.noiseFloor);
    noiseFloor_->setToolTip(noiseFloorTip(v.noiseFloor));
    mirroring_ = false;
}

} // namespace quorvel
