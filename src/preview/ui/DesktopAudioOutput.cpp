#include "preview/ui/DesktopAudioOutput.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>

namespace quorvel {

namespace {

// Enough sound queued to ride over a busy moment of the window; an edit is heard this much later.
constexpr qint64 BufferMicroseconds = 200000;

} // namespace

DesktopAudioOutput::DesktopAudioOutput() {
    format_.setSampleRate(DefaultSampleRate);
    format_.setChannelCount(2);
    format_.setSampleFormat(QAudioFormat::Int16);
}

DesktopAudioOutput::~DesktopAudioOutput() {
    stop();
}

bool DesktopAudioOutput::available() {
    if (!looked_) {
        looked_ = true;
        device_ = QMediaDevices::defaultAudioOutput();
        // A device that cannot take the usual rate plays at its own.
        if (!device_.isNull() && !device_.isFormatSupported(format_))
            format_.setSampleRate(
                std::clamp(device_.preferredFormat().sampleRate(), MinSampleRate, MaxSampleRate));
    }
    return !device_.isNull();
}

bool DesktopAudioOutput::start(QIODevice* source) {
    stop();
    if (!available()) return false;
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    sink_->setBufferSize(format_.bytesForDuration(BufferMicroseconds));
    sink_->start(source);
    if (sink_->error() == QAudio::NoError) return true;
    sink_.reset();
    return false;
}

void DesktopAudioOutput::stop() {
    if (!sink_) return;
    sink_->stop();
    sink_.reset();
}

bool DesktopAudioOutput::running() const {
    // An underrun is only a late block from a busy window; the sink takes the next one.
    return sink_ && (sink_->error() == QAudio::NoError || sink_->error() == QAudio::UnderrunError);
}

qint64 DesktopAudioOutput::playedMicroseconds() const {
    return sink_ ? sink_->processedUSecs() : 0;
}

} // namespace quorvel
