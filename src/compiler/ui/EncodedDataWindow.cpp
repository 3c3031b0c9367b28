/*
 * Lays out a fixed grid of read-only fields for one compiled segment and fills them from the text
 * that describeCompiled produces. From top to bottom the rows are: the segment number, the time
 * split into two boxes, and one row per bit row. Then come channel headings, five LED parameters
 * across four channel columns, and left/right pitch and volume. The white-channel column (its
 * heading and five boxes) is collected in whiteOnly_ so setWhiteEnabled can show or hide it as a
 * group. showSegment overwrites every field each time it runs.
 */
#include "compiler/ui/EncodedDataWindow.h"

#include "compiler/EncodedDataText.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// With index below zero the box keeps name as given; otherwise the index is appended and stored as
// "index". For example, ("txtEncFrq", frame, 2) gives "txtEncFrq_2" with index 2.
QLineEdit* valueBox(const QString& name, QWidget* parent, int index = -1) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setObjectName(index < 0 ? name : name + "_" + QString::number(index));
    if (index >= 0) box->setProperty("index", index);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return box;
}

} // namespace

EncodedDataWindow::EncodedDataWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("frmEncoData");
    setWindowTitle("Quorvel encoded segment data");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto* frame = new QGroupBox("Encoded Segment Data", this);
    auto* grid = new QGridLayout(frame);
    // row is advanced with row++ after each finished grid row, so inserted legend rows push
    // everything below them down.
    int row = 0;
    grid->addWidget(new QLabel("Segment", frame), row, 0);
    segNum_ = valueBox("txtSegNum", frame);
    grid->addWidget(segNum_, row++, 1);
    grid->addWidget(new QLabel("Time", frame), row, 0);
    timeHi_ = valueBox("txtTimeHi", frame);
    timeLo_ = valueBox("txtTimeLo", frame);
    grid->addWidget(timeHi_, row, 1);
    grid->addWidget(timeLo_, row++, 2);

    // bits_ holds nine labels, and the loop indexes it up to BitRowCount, so the two counts must
    // agree.
    for (int i = 0; i < BitRowCount; ++i) {
        const BitRow bitRow = BitRow(i);
        // Only the MasterControl and FrequencySound rows get a legend line above them. The legend
        // spans columns 1 to 4 and takes a grid row of its own.
        const QString legend = bitRow == BitRow::MasterControl    ? MasterControlBitLegend
                               : bitRow == BitRow::FrequencySound ? FrequencySoundBitLegend
                                                                  : QString();
        if (!legend.isEmpty()) {
            auto* legendLabel = new QLabel(legend, frame);
            legendLabel->setFont(fixed);
            grid->addWidget(legendLabel, row++, 1, 1, 4);
        }
        grid->addWidget(new QLabel(bitRowCaption(bitRow), frame), row, 0);
        // Each bit row starts with bitRowText(0) until the first showSegment.
        bits_[i] = new QLabel(bitRowText(0), frame);
        bits_[i]->setObjectName("txtEncBits_" + QString::number(i));
        bits_[i]->setProperty("index", i);
        bits_[i]->setFont(fixed);
        grid->addWidget(bits_[i], row++, 1, 1, 4);
    }

    const char* channels[] = {"Red", "Green", "Blue", "White"};
    for (int c = 0; c < 4; ++c) {
        auto* heading = new QLabel(channels[c], frame);
        // The headings sit in columns 1 to 4, matching the c + 1 columns of the LED boxes below
        // them.
        grid->addWidget(heading, row, c + 1);
        if (c == 3) whiteOnly_.push_back(heading);
    }
    ++row;
    const char* ledCaptions[] = {"Frequency", "Amplitude", "DC offset", "Duty cycle", "Phase"};
    const char* ledNames[] = {"txtEncFrq", "txtEncAmp", "txtEncDC", "txtEncDuty", "txtEncPhase"};
    for (int p = 0; p < 5; ++p, ++row) {
        grid->addWidget(new QLabel(ledCaptions[p], frame), row, 0);
        for (int c = 0; c < 4; ++c) {
            led_[p][c] = valueBox(ledNames[p], frame, c);
            grid->addWidget(led_[p][c], row, c + 1);
            // For each parameter the white box (c == 3) joins whiteOnly_, along with the white
            // heading.
            if (c == 3) whiteOnly_.push_back(led_[p][c]);
        }
    }
    // The Left/Right captions reuse columns 1 and 2, under the red and green columns.
    grid->addWidget(new QLabel("Left", frame), row, 1);
    grid->addWidget(new QLabel("Right", frame), row++, 2);
    grid->addWidget(new QLabel("Pitch", frame), row, 0);
    for (int s = 0; s < 2; ++s) {
        pitch_[s] = valueBox("txtEncPitch", frame, s);
        grid->addWidget(pitch_[s], row, s + 1);
    }
    ++row;
    grid->addWidget(new QLabel("Volume", frame), row, 0);
    for (int s = 0; s < 2; ++s) {
        volume_[s] = valueBox("txtEncVolm", frame, s);
        grid->addWidget(volume_[s], row, s + 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
}

void EncodedDataWindow::showSegment(const CompiledSegment& segment) {
    const EncodedDataText t = describeCompiled(segment);
    segNum_->setText(t.segmentNumber);
    timeHi_->setText(t.timeHi);
    timeLo_->setText(t.timeLo);
    for (int i = 0; i < BitRowCount; ++i)
        bits_[i]->setText(t.bits[i]);
    // The pointers are in the same order as ledCaptions and led_'s rows, so index p pairs each
    // text array with its row of boxes.
    const std::array<const std::array<QString, 4>*, 5> led = {&t.frequency, &t.amplitude,
                                                              &t.dcOffset, &t.dutyCycle, &t.phase};
    for (int p = 0; p < 5; ++p)
        for (int c = 0; c < 4; ++c)
            led_[p][c]->setText((*led[p])[c]);
    for (int s = 0; s < 2; ++s) {
        pitch_[s]->setText(t.pitch[s]);
        volume_[s]->setText(t.volume[s]);
    }
}

void EncodedDataWindow::setWhiteEnabled(bool enabled) {
    // Toggles six widgets: the white heading and its five parameter boxes.
    for (QWidget* w : whiteOnly_)
        w->setVisible(enabled);
}

} // namespace quorvel
