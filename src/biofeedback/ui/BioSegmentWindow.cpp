/*
 * Builds the Bio-Sense Segment dialog's widgets and mirrors BioSegmentForm's view onto them.
 * Presses on markers, fields and sensitivity boxes reach the form through eventFilter. Each form
 * call is followed by refresh, which copies the whole view back to the widgets. mirroring_ stops
 * refresh's own slider update from feeding back into the form. Field object names carry an index
 * suffix, which showSegment reads to find the SegmentView slot each field shows.
 */
#include "biofeedback/ui/BioSegmentWindow.h"

#include "audio/ui/PanelStyle.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace quorvel {

namespace {

const char* const channelTitles[] = {"Red", "Green", "Blue", "White"};
const char* const ledCaptions[] = {"Frequency (Hz)", "Amplitude", "DC offset",
                                   "Duty cycle",     "Phase",     "Waveform"};
const char* const ledFieldNames[] = {"txtFreq", "txtAmplitude", "txtDC_off", "txtDutyCycle",
                                     "txtPhase"};
// These must equal the constants in SensorMarkers.cpp, or the marker numbering here and the
// selector tints there would disagree.
constexpr int MarkersPerLedChannel = 6;
constexpr int FirstSoundMarker = 24;

} // namespace

BioSegmentWindow::BioSegmentWindow(BioSegmentForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName("frmBioSeg");
    setWindowTitle("Bio-Sense Segment");
    setModal(true);
    auto* v = new QVBoxLayout(this);
    // All four LED channels are built, white included; refresh hides white unless the view shows
    // it.
    for (int c = 0; c < 4; ++c)
        v->addWidget(buildLedChannel(c));
    auto* sound = new QHBoxLayout;
    sound->addWidget(buildSoundChannel(0));
    sound->addWidget(buildSoundChannel(1));
    v->addLayout(sound);
    v->addWidget(buildSensitivity());

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton("Insert into Session", this);
    add->setObjectName("cmndAdd");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("cmndCloseBioSeg");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(close);
    v->addLayout(buttons);

    // One selector for every marker; it appears beside the marker being assigned.
    selector_ = new QComboBox(this);
    selector_->setObjectName("cmboSensrCtrl");
    selector_->addItems(sensorSelectorEntries());
    selector_->hide();
    // Picking an entry closes the selector at once, so the marker takes its text before refresh
    // hides the list.
    connect(selector_, &QComboBox::activated, this, [this](int entry) {
        form_.chooseSelectorEntry(entry);
        form_.closeSelector();
        refresh();
    });
    // The first refresh fills the markers and hides the selector and the slider, as the view
    // starts.
    refresh();
}

QLabel* BioSegmentWindow::marker(int index, QWidget* parent) {
    auto* l = new QLabel("x", parent);
    l->setObjectName("Label4_" + QString::number(index));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    // Wide enough for "#4", the widest marker text.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance("#4") + 8);
    l->setCursor(Qt::PointingHandCursor);
    // Presses on the marker reach eventFilter, which opens the selector for it.
    l->installEventFilter(this);
    markers_[index] = l;
    return l;
}

QLineEdit* BioSegmentWindow::field(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance("000.000") + 14);
    e->installEventFilter(this);
    // fields_ keeps every parameter field so that showSegment can fill them by name.
    fields_ << e;
    return e;
}

QGroupBox* BioSegmentWindow::buildLedChannel(int c) {
    auto* frame = new QGroupBox(channelTitles[c], this);
    frame->setObjectName("fraLEDctrl_" + QString::number(c));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel("Start", frame), 1, 0);
    grid->addWidget(new QLabel("End", frame), 2, 0);
    for (int f = 0; f < MarkersPerLedChannel; ++f) {
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel(ledCaptions[f], frame));
        // Marker index c × 6 + f: the blue channel's (2) waveform (5) is marker 17.
        head->addWidget(marker(c * MarkersPerLedChannel + f, frame));
        head->addStretch(1);
        grid->addLayout(head, 0, 1 + f);
        // The five numeric parameters get a start field in row 1 and an end field in row 2; the
        // waveform gets only a list.
        if (f < 5) {
            for (int end = 0; end < 2; ++end)
                grid->addWidget(
                    field(QString(ledFieldNames[f]) + "_" + QString::number(c + 4 * end), frame),
                    1 + end, 1 + f);
        } else {
            auto* wave = new QComboBox(frame);
            wave->setObjectName("Combo1_" + QString::number(c));
            wave->addItems({"Sine", "Square", "Triangular", "User"});
            wave->installEventFilter(this);
            waveforms_[c] = wave;
            grid->addWidget(wave, 1, 1 + f);
        }
    }
    // The white frame is kept so that refresh can show or hide it.
    if (c == 3) whiteChannel_ = frame;
    return frame;
}

QGroupBox* BioSegmentWindow::buildSoundChannel(int side) {
    auto* frame = new QGroupBox(side == 0 ? "Left sound" : "Right sound", this);
    frame->setObjectName("fraSoundBio_" + QString::number(side));
    auto* grid = new QGridLayout(frame);
    // The left side gets markers 24..26 and the right side 27..29: pitch, volume, modulation.
    const int first = FirstSoundMarker + 3 * side;
    // Pitch and volume: start and end fields (slots 0 left, 1 right start; 2, 3 the ends).
    const char* rows[] = {"Pitch (Hz)", "Volume"};
    const char* names[] = {"txtPitch", "txtVolm"};
    for (int r = 0; r < 2; ++r) {
        grid->addWidget(new QLabel(rows[r], frame), r, 0);
        grid->addWidget(field(QString(names[r]) + "_" + QString::number(side), frame), r, 1);
        grid->addWidget(field(QString(names[r]) + "_" + QString::number(side + 2), frame), r, 2);
        grid->addWidget(marker(first + r, frame), r, 3);
    }
    grid->addWidget(new QLabel("Modulation", frame), 2, 0);
    modulation_[side] = new QComboBox(frame);
    modulation_[side]->setObjectName("cmboSndMod_" + QString::number(side));
    modulation_[side]->installEventFilter(this);
    grid->addWidget(modulation_[side], 2, 1);
    // The modulation phase has one field per side, suffixed by the side alone.
    grid->addWidget(field("txtSndModPhs_" + QString::number(side), frame), 2, 2);
    grid->addWidget(marker(first + 2, frame), 2, 3);
    return frame;
}

QWidget* BioSegmentWindow::buildSensitivity() {
    auto* box = new QGroupBox("Sensor sensitivity", this);
    auto* h = new QHBoxLayout(box);
    for (int i = 0; i < SensitivityFields; ++i) {
        auto* e = new QLineEdit(box);
        e->setObjectName("txtSnsrSens_" + QString::number(i));
        e->setReadOnly(true);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance("0000") + 14);
        e->installEventFilter(this);
        sensitivityFields_[i] = e;
        h->addWidget(new QLabel("#" + QString::number(i + 1), box));
        h->addWidget(e);
        h->addSpacing(12);
    }
    sensitivity_ = new QSlider(Qt::Horizontal, box);
    sensitivity_->setObjectName("sldrSnsrSens");
    sensitivity_->setRange(0, SensitivityMaximum);
    // refresh's setValue also emits valueChanged; the guard drops those calls.
    connect(sensitivity_, &QSlider::valueChanged, this, [this](int value) {
        if (mirroring_) return;
        form_.moveSensitivity(value);
        refresh();
    });
    h->addWidget(sensitivity_, 1);
    h->addStretch(0);
    return box;
}

void BioSegmentWindow::showSegment(const SegmentView& segment) {
    for (QLineEdit* e : std::as_const(fields_)) {
        const QString name = e->objectName();
        // Splits at the last '_': "txtPitch_3" gives base "txtPitch" and index 3.
        const int cut = int(name.lastIndexOf('_'));
        const QString base = name.left(cut);
        const int index = name.mid(cut + 1).toInt();
        // The position in ledFieldNames is segment.led's first index.
        for (int f = 0; f < 5; ++f)
            if (base == ledFieldNames[f]) e->setText(segment.led[f][index]);
        if (base == "txtPitch") e->setText(segment.pitch[index]);
        if (base == "txtVolm") e->setText(segment.volume[index]);
        if (base == "txtSndModPhs") e->setText(segment.modulationPhase[index]);
    }
    for (int c = 0; c < 4; ++c)
        waveforms_[c]->setCurrentIndex(segment.waveform[c]);
    for (int side = 0; side < 2; ++side)
        modulation_[side]->setCurrentIndex(segment.modulationSource[side]);
}

bool BioSegmentWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses are handled here; every other event goes on to QDialog.
    if (event->type() != QEvent::MouseButtonPress) return QDialog::eventFilter(watched, event);
    for (int i = 0; i < SensorMarkerCount; ++i)
        if (watched == markers_[i]) {
            form_.clickMarker(i);
            refresh();
            // A marker press is consumed, so the label does nothing else with it.
            return true;
        }
    for (QLineEdit* e : sensitivityFields_)
        if (watched == e) {
            form_.clickSensitivityField();
            refresh();
            // A sensitivity box shows the slider but still passes the press on.
            return QDialog::eventFilter(watched, event);
        }
    // Any parameter field closes the selector first.
    form_.clickField();
    // The waveform and modulation lists reach this branch too, as they carry the same filter.
    refresh();
    return QDialog::eventFilter(watched, event);
}

void BioSegmentWindow::refresh() {
    mirroring_ = true;
    const BioSegmentView& v = form_.view();
    whiteChannel_->setVisible(v.whiteChannelVisible);
    for (int side = 0; side < 2; ++side) {
        // Rebuilt only when the count differs, for example when "White" is added, and the selected
        // index is kept.
        if (modulation_[side]->count() != v.modulationEntries.size()) {
            const int current = modulation_[side]->currentIndex();
            modulation_[side]->clear();
            modulation_[side]->addItems(v.modulationEntries);
            modulation_[side]->setCurrentIndex(current);
        }
    }
    for (int i = 0; i < SensorMarkerCount; ++i)
        markers_[i]->setText(v.markers[i]);
    if (v.selectorVisible) {
        QLabel* m = markers_[v.sensorLabelIndex];
        // Placed just right of the marker with a 2-pixel gap, in the dialog's coordinates, since
        // the selector is the dialog's child.
        const QPoint at = m->mapTo(this, QPoint(m->width() + 2, 0));
        selector_->setCurrentIndex(v.selectorEntry);
        selector_->adjustSize();
        selector_->move(at);
        // Tinted by the marker's row: an LED channel's colour, or orange for sound.
        setTint(selector_, "QComboBox", selectorTint(v.sensorLabelIndex));
        // Raised so that it shows above the group boxes it overlaps.
        selector_->raise();
    }
    selector_->setVisible(v.selectorVisible);
    sensitivity_->setVisible(v.sensitivitySliderVisible);
    // Runs while mirroring_ is set, so the signal this emits does not go back into the form.
    sensitivity_->setValue(v.sensitivity);
    for (int i = 0; i < SensitivityFields; ++i)
        sensitivityFields_[i]->setText(v.sensitivityTexts[i]);
    mirroring_ = false;
}

} // namespace quorvel
