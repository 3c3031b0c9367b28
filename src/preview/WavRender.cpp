/*
 * Drives a SessionSynth into a StreamingFileWriter: the constructor seeks to the first frame, open
 * writes a header sized for the whole stretch, and each writeBlock renders the next block into
 * reused buffers and appends it.
 */
#include "preview/WavRender.h"

#include "preview/WavFile.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr int BlockFrames = 16384;

} // namespace

WavRender::WavRender(SessionSynth synth, int64_t firstFrame, int64_t frames, const QString& path)
    : synth_(std::move(synth)), frames_(std::max<int64_t>(0, frames)), file_(path),
      left_(BlockFrames), right_(BlockFrames) {
    synth_.seekFrame(firstFrame);
}

bool WavRender::open() {
    return file_.open() && file_.write(wavHeader(synth_.sampleRate(), frames_));
}

bool WavRender::writeBlock() {
    // The last block is shorter; once complete, n is 0 and further calls do nothing.
    const int n = static_cast<int>(std::min<int64_t>(BlockFrames, frames_ - done_));
    if (n <= 0) return true;
    synth_.render(left_.data(), right_.data(), n);
    block_.clear();
    appendWavFrames(block_, left_.data(), right_.data(), n);
    if (!file_.write(block_)) return false;
    // Counted only after a successful write, so percent never runs ahead of the file.
    done_ += n;
    return true;
}

int WavRender::percent() const {
    // An empty stretch reports 100.
    return frames_ > 0 ? static_cast<int>(done_ * 100 / frames_) : 100;
}

} // namespace quorvel
