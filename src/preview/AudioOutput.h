#pragma once
// Where the preview player's sound goes: the desktop's audio output, or nowhere. The player pulls
// nothing itself; the output pulls 16-bit stereo frames from the player's source as it needs them.

#include "preview/SessionSynth.h"

#include <QtGlobal>

class QIODevice;

namespace quorvel {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Whether there is a device to play on; without one the player runs silently.
    virtual bool available() = 0;
    virtual int sampleRate() const = 0;
    // Plays what `source` gives from now on, pulling it as the device needs it; false when the
    // device refused.
    virtual bool start(QIODevice* source) = 0;
    virtual void stop() = 0;
    // False once a started device has stopped by itself (unplugged, taken away by the system).
    virtual bool running() const = 0;
    // How much sound the device has taken since start().
    virtual qint64 playedMicroseconds() const = 0;
};

// No device: the player shows the lights and the cursor without sound.
class SilentOutput : public AudioOutput {
  public:
    bool available() override { return false; }
    int sampleRate() const override { return DefaultSampleRate; }
    bool start(QIODevice*) override { return false; }
    void stop() override {}
    bool running() const override { return false; }
    qint64 playedMicroseconds() const override { return 0; }
};

} // namespace quorvel
