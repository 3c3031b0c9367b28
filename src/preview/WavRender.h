#pragma once
// A stretch of a session's sound written into a WAV file block by block, as the command line's
// render and the window's Export Sound both write it. The file goes into a temporary file beside
// its name and takes that name only at commit(): until then, and when the render is dropped, an
// existing file of that name stays as it was and no partial file is left behind.

#include "platform/LocalFile.h"
#include "preview/SessionSynth.h"

#include <vector>

namespace quorvel {

class WavRender {
  public:
    // `frames` frames from `firstFrame` on, at the synthesiser's rate (frames within fitsInWav).
    WavRender(SessionSynth synth, int64_t firstFrame, int64_t frames, const QString& path);

    // Creates the temporary file and writes the header.
    bool open();
    // Renders and writes the next block; false when the file could not be written.
    bool writeBlock();
    bool complete() const { return done_ >= frames_; }
    int percent() const;
    // The complete file in place of the old one.
    bool commit() { return file_.commit(); }
    const QString& errorString() const { return file_.errorString(); }

  private:
    SessionSynth synth_;
    int64_t frames_;
    int64_t done_ = 0;
    StreamingFileWriter file_;
    std::vector<float> left_, right_;
    QByteArray block_;
};

} // namespace quorvel
