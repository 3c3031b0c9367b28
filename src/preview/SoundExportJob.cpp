#include "preview/SoundExportJob.h"

#include <QElapsedTimer>

namespace quorvel {

namespace {

// Long enough to keep the disk busy, short enough that a click is answered at once.
constexpr int SliceMilliseconds = 20;

} // namespace

SoundExportJob::SoundExportJob(std::shared_ptr<const PreviewSession> session, int sampleRate,
                               const QString& path, QObject* parent)
    : Job(parent), session_(std::move(session)), rate_(sampleRate), path_(path) {
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &SoundExportJob::writeSlice);
}

void SoundExportJob::begin() {
    SessionSynth synth(session_, rate_);
    const int64_t frames = synth.totalFrames();
    render_ = std::make_unique<WavRender>(std::move(synth), 0, frames, path_);
    if (!render_->open()) return failWriting();
    progress(ExportSoundCaption, 0);
    slices_.start();
}

void SoundExportJob::writeSlice() {
    QElapsedTimer slice;
    slice.start();
    while (!render_->complete() && slice.elapsed() < SliceMilliseconds)
        if (!render_->writeBlock()) return failWriting();
    progress(ExportSoundCaption, render_->percent());
    if (!render_->complete()) return;
    if (!render_->commit()) return failWriting();
    finish(Result::Done, "Sound exported to " + path_);
}

void SoundExportJob::failWriting() {
    finish(Result::Failed,
           "The sound could not be written to " + path_ + ".\n" + render_->errorString());
}

void SoundExportJob::ending() {
    // A render dropped before its commit takes its temporary file with it.
    slices_.stop();
    render_.reset();
}

} // namespace quorvel
