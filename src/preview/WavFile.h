#pragma once
// Sound files in the common RIFF/WAVE form: 16-bit PCM, two channels (left first), little-endian.

#include <QByteArray>
#include <cstdint>

namespace quorvel {

constexpr int WavHeaderSize = 44;
constexpr int WavFrameBytes = 4; // two 16-bit samples
// The RIFF size fields are 32-bit: the sound data may take at most this many bytes.
constexpr int64_t MaxWavDataBytes = 0xFFFFFFFFLL - (WavHeaderSize - 8);

// Whether `frames` frames fit in one file.
bool fitsInWav(int64_t frames);
// The header of a file of `frames` frames at `sampleRate` (frames within fitsInWav).
QByteArray wavHeader(int sampleRate, int64_t frames);
// Appends the frames as 16-bit samples, left then right; -1..1 is full scale, beyond it clipped.
void appendWavFrames(QByteArray& out, const float* left, const float* right, int frames);

} // namespace quorvel
