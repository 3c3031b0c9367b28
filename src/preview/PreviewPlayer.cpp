#include "preview/PreviewPlayer.h"

#include "preview/WavFile.h"

#include <algorithm>

namespace quorvel {

namespace {

// The most the output gets per read: a few milliseconds of work at most.
constexpr int SourceBlockFrames = 4096;
// How often the position is told on: a cursor that moves smoothly.
constexpr int TickMilliseconds = 40;

} // namespace

SynthSource::SynthSource(SessionSynth& synth, QObject* parent)
    : QIODevice(parent), synth_(synth), left_(SourceBlockFrames), right_(SourceBlockFrames) {
    // Unbuffered: what the output reads is rendered for that read, so an edit is heard from the
    // next read on, not after a buffer of older sound.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 SynthSource::bytesAvailable() const {
    // A source that never runs dry: past the end of the session it gives silence.
    return QIODevice::bytesAvailable() + SourceBlockFrames * WavFrameBytes;
}

qint64 SynthSource::readData(char* data, qint64 maxSize) {
    const int frames =
        static_cast<int>(std::min<qint64>(SourceBlockFrames, maxSize / WavFrameBytes));
    if (frames <= 0) return 0;
    synth_.render(left_.data(), right_.data(), frames);
    block_.clear();
    appendWavFrames(block_, left_.data(), right_.data(), frames);
    std::copy(block_.cbegin(), block_.cend(), data);
    return block_.size();
}

PreviewPlayer::PreviewPlayer(AudioOutput& output, QObject* parent)
    : QObject(parent), output_(output), hasOutput_(output.available()),
      synth_(nullptr, output.sampleRate()), source_(synth_, this) {
    ticker_.setInterval(TickMilliseconds);
    connect(&ticker_, &QTimer::timeout, this, &PreviewPlayer::tick);
}

void PreviewPlayer::setSession(std::shared_ptr<const PreviewSession> session) {
    session_ = std::move(session);
    synth_.setSession(session_);
    if (!playable()) {
        stop();
        return;
    }
    if (position() >= length())
        restartFrom(length());
    else
        emit moved(position());
}

double PreviewPlayer::position() const {
    if (state_ != State::Playing) return anchor_;
    const double since =
        sounding_ ? output_.playedMicroseconds() / 1e6 : clock_.elapsed() / 1000.0 * speed_;
    return std::min(anchor_ + since, length());
}

void PreviewPlayer::play() {
    if (state_ == State::Playing || !playable()) return;
    if (anchor_ >= length()) anchor_ = 0;
    state_ = State::Playing;
    restartFrom(anchor_);
    ticker_.start();
    emit stateChanged();
}

void PreviewPlayer::pause() {
    if (state_ != State::Playing) return;
    anchor_ = position();
    stopSound();
    ticker_.stop();
    state_ = State::Paused;
    emit stateChanged();
    emit moved(anchor_);
}

void PreviewPlayer::stop() {
    stopSound();
    ticker_.stop();
    anchor_ = 0;
    const bool changed = state_ != State::Stopped;
    state_ = State::Stopped;
    if (changed) emit stateChanged();
    emit moved(anchor_);
}

void PreviewPlayer::seek(double seconds) {
    if (!playable()) return;
    restartFrom(std::clamp(seconds, 0.0, length()));
}

void PreviewPlayer::setSpeed(int speed) {
    if (std::find(Speeds.begin(), Speeds.end(), speed) == Speeds.end() || speed == speed_) return;
    const double at = position();
    speed_ = speed;
    restartFrom(at);
    emit stateChanged();
}

// The clock and the sound start again from `seconds`.
void PreviewPlayer::restartFrom(double seconds) {
    stopSound();
    anchor_ = seconds;
    if (state_ == State::Playing) {
        clock_.restart();
        if (speed_ == 1 && hasOutput_) startSound();
    }
    emit moved(anchor_);
}

void PreviewPlayer::tick() {
    if (sounding_ && !output_.running()) {
        // Its position would stand still: the clock takes over from where the sound stopped.
        anchor_ = position();
        stopSound();
        hasOutput_ = false;
        outputLost_ = true;
        clock_.restart();
        emit stateChanged();
    }
    const double at = position();
    if (at >= length()) {
        stop();
        return;
    }
    emit moved(at);
}

void PreviewPlayer::startSound() {
    synth_.seek(anchor_);
    // A device that refuses leaves the player on the clock, silent.
    sounding_ = output_.start(&source_);
}

void PreviewPlayer::stopSound() {
    if (!sounding_) return;
    output_.stop();
    sounding_ = false;
}

} // namespace quorvel
