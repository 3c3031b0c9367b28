#pragma once
// Plays a session before it goes into the unit: play, pause, stop, seek and three speeds. At x1
// the sound goes to the audio output (when there is one) and the position follows what the
// output has taken; at x10 and x60, and without an output, the position follows the clock and
// nothing sounds. A new session (after an edit) is heard from the next block the output pulls,
// from the same position on.

#include "preview/AudioOutput.h"
#include "preview/SessionSynth.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QTimer>
#include <array>
#include <memory>

namespace quorvel {

// The player's sound as the output pulls it: 16-bit stereo frames, little-endian, rendered on
// demand a block at a time, never more than one block per read.
class SynthSource : public QIODevice {
    Q_OBJECT
  public:
    explicit SynthSource(SessionSynth& synth, QObject* parent = nullptr);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    SessionSynth& synth_;
    std::vector<float> left_, right_;
    QByteArray block_;
};

class PreviewPlayer : public QObject {
    Q_OBJECT
  public:
    enum class State { Stopped, Playing, Paused };
    static constexpr std::array<int, 3> Speeds = {1, 10, 60};

    explicit PreviewPlayer(AudioOutput& output, QObject* parent = nullptr);

    // Plays `session` from the same position on (its end, when it is shorter).
    void setSession(std::shared_ptr<const PreviewSession> session);
    const std::shared_ptr<const PreviewSession>& session() const { return session_; }
    bool playable() const { return session_ && session_->playable(); }

    State state() const { return state_; }
    int speed() const { return speed_; }
    // Seconds from the start of the session.
    double position() const;
    double length() const { return session_ ? session_->seconds() : 0; }
    // Whether the sound goes to the output now: playing at x1 on a device.
    bool sounding() const { return sounding_; }
    bool hasOutput() const { return hasOutput_; }
    // The output stopped by itself while playing; the player went on without sound.
    bool outputLost() const { return outputLost_; }
    QIODevice& source() { return source_; }

  public slots:
    void play();
    void pause();
    void stop();
    void seek(double seconds);
    // One of Speeds.
    void setSpeed(int speed);

  signals:
    // The position, as the player moves on (many times a second) and after a seek or stop.
    void moved(double seconds);
    void stateChanged();

  private:
    void tick();
    void restartFrom(double seconds);
    void startSound();
    void stopSound();

    AudioOutput& output_;
    bool hasOutput_;
    std::shared_ptr<const PreviewSession> session_;
    SessionSynth synth_;
    SynthSource source_;
    State state_ = State::Stopped;
    int speed_ = 1;
    double anchor_ = 0; // the position when the clock or the sound last started
    QElapsedTimer clock_;
    bool sounding_ = false;
    bool outputLost_ = false;
    QTimer ticker_;
};

} // namespace quorvel
