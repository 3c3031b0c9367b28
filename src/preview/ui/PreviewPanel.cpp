/*
 * Builds the controls and wires them. Pause, Stop and the speed options go straight to the player,
 * while Play and Close only raise signals for the owner to act on. The player's stateChanged
 * refreshes the buttons, the checked speed and the sound note. The player's moved refreshes the
 * position text and feeds the light view, which throttles its own redraws. The constructor calls
 * both handlers once so the panel is correct before the first signal.
 */
#include "preview/ui/PreviewPanel.h"

#include "compiler/SessionTime.h"
#include "preview/PreviewPlayer.h"
#include "preview/ui/LightView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace quorvel {

namespace {

// Floors to tenths of a second: 12.34 s gives 123. The 1e-6 keeps a value like 0.3 s, whose
// product can fall just below 3, from dropping to 2. trimmed drops any surrounding spaces.
QString timeText(double seconds) {
    return sessionTimeText(static_cast<int64_t>(std::floor(seconds * 10 + 1e-6))).trimmed();
}

} // namespace

PreviewPanel::PreviewPanel(PreviewPlayer& player, QWidget* parent)
    : QGroupBox("Preview Player", parent), player_(player) {
    setObjectName("previewPanel");
    auto* column = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    // Creates a named button and adds it to the button row.
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    play_ = button("Play", "previewPlay");
    pause_ = button("Pause", "previewPause");
    stop_ = button("Stop", "previewStop");
    column->addLayout(buttons);
    connect(play_, &QPushButton::clicked, this, &PreviewPanel::playRequested);
    connect(pause_, &QPushButton::clicked, &player_, &PreviewPlayer::pause);
    connect(stop_, &QPushButton::clicked, &player_, &PreviewPlayer::stop);

    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(new QLabel("Speed:", this));
    auto* speedGroup = new QButtonGroup(this);
    // Each option's id is its speed (x10 has id 10), so idClicked hands the speed straight to
    // setSpeed.
    for (const int speed : PreviewPlayer::Speeds) {
        auto* option = new QRadioButton("x" + QString::number(speed), this);
        option->setObjectName("previewSpeed" + QString::number(speed));
        speedGroup->addButton(option, speed);
        speedRow->addWidget(option);
        speeds_ << option;
    }
    speedRow->addStretch(1);
    column->addLayout(speedRow);
    connect(speedGroup, &QButtonGroup::idClicked, &player_, &PreviewPlayer::setSpeed);

    position_ = new QLabel(this);
    position_->setObjectName("previewPosition");
    column->addWidget(position_);
    sound_ = new QLabel(this);
    sound_->setObjectName("previewSound");
    sound_->setWordWrap(true);
    column->addWidget(sound_);
    lightView_ = new LightView(this);
    column->addWidget(lightView_);

    auto* close = new QPushButton("Close", this);
    close->setObjectName("previewClose");
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(close);
    column->addLayout(closeRow);
    connect(close, &QPushButton::clicked, this, &PreviewPanel::closeRequested);

    connect(&player_, &PreviewPlayer::stateChanged, this, &PreviewPanel::showState);
    connect(&player_, &PreviewPlayer::moved, this, &PreviewPanel::showPosition);
    showState();
    showPosition(player_.position());
}

void PreviewPanel::showState() {
    const bool playing = player_.state() == PreviewPlayer::State::Playing;
    play_->setEnabled(!playing);
    pause_->setEnabled(playing);
    stop_->setEnabled(player_.state() != PreviewPlayer::State::Stopped);
    // Checks the option whose object name carries the player's current speed, so a speed set
    // elsewhere also shows here.
    for (QRadioButton* option : speeds_)
        option->setChecked(option->objectName() ==
                           "previewSpeed" + QString::number(player_.speed()));
    QString note;
    // A lost output takes precedence over a missing one, and both over the fast-speed note; an
    // empty note hides the label.
    if (player_.outputLost())
        note = AudioOutputLostText;
    else if (!player_.hasOutput())
        note = NoAudioOutputText;
    else if (player_.speed() > 1)
        note = "At x" + QString::number(player_.speed()) + " the sound is off: skimming only.";
    sound_->setText(note);
    sound_->setVisible(!note.isEmpty());
}

void PreviewPanel::showPosition(double seconds) {
    const auto& session = player_.session();
    // Unplayable: the light view gets an empty state, whose segment 0 draws every row unlit with
    // just its name.
    if (!player_.playable()) {
        position_->setText("Nothing to play");
        lightView_->setState({});
        return;
    }
    const PlayState now = session->stateAt(seconds);
    QString text = timeText(seconds) + " / " + timeText(session->seconds());
    // The segment count appears only while a segment is playing.
    if (now.play.segment > 0)
        text += "   Segment " + QString::number(now.play.segment) + " of " +
                QString::number(session->segmentCount());
    position_->setText(text);
    // Sent on every move; the light view decides when to redraw.
    lightView_->setState(now);
}

} // namespace quorvel
