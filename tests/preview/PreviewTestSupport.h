#pragma once
// Sessions built in code for the preview tests, and what the tests measure of rendered sound.

#include "preview/SessionSynth.h"

#include <memory>
#include <vector>

class QIODevice;

namespace quorvel::test {

// Segment n of the default kind (every channel 1 Hz square, sound 175 Hz at full volume) lasting
// `tenths`, with one pitch and volume on both sides from start to end.
SegmentRecord soundSegment(int n, int tenths, float pitch, uint8_t volume = 255);

std::shared_ptr<const PreviewSession> previewOf(const std::vector<SegmentRecord>& records);

struct Stereo {
    std::vector<float> left, right;
};
// Renders `frames` frames in blocks of `block`.
Stereo renderFrames(SessionSynth& synth, int frames, int block = 4096);

// The amplitude of the tone at `hz` in frames [first, first + count) (Goertzel); a full-scale
// sine of a whole number of cycles gives 1.
double toneAmplitude(const std::vector<float>& x, int first, int count, double hz, int rate);

// The left side of the next `frames` frames a sound output would read from a player's source
// (16-bit stereo, little-endian), from -1 to 1.
std::vector<float> pullLeft(QIODevice& source, int frames);

} // namespace quorvel::test
