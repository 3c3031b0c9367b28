#pragma once
// The desktop's default audio output, through Qt Multimedia. The device is looked for once, the
// first time the player asks; without one the player runs silently.

#include "preview/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <memory>

class QAudioSink;

namespace quorvel {

class DesktopAudioOutput : public AudioOutput {
  public:
    DesktopAudioOutput();
    ~DesktopAudioOutput() override;

    bool available() override;
    int sampleRate() const override { return format_.sampleRate(); }
    bool start(QIODevice* source) override;
    void stop() override;
    bool running() const override;
    qint64 playedMicroseconds() const override;

  private:
    bool looked_ = false;
    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace quorvel
