/*
 * Builds the bytes of a 16-bit stereo PCM WAV file. put16 and put32 write values low byte first,
 * wavHeader gives the 44-byte header for a known frame count, and appendWavFrames adds interleaved
 * samples, so a writer emits the header once and then one append per block.
 */
#include "preview/WavFile.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

void put16(QByteArray& out, uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

int16_t sample16(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

bool fitsInWav(int64_t frames) {
    // (0xFFFFFFFF - 36) / 4 rounds down to 1073741814 frames, about 6.2 hours at 48000 Hz.
    return frames >= 0 && frames <= MaxWavDataBytes / WavFrameBytes;
}

QByteArray wavHeader(int sampleRate, int64_t frames) {
    constexpr uint16_t Channels = 2;
    constexpr uint16_t Bits = 16;
    // The 32-bit cast holds only for frame counts that pass fitsInWav.
    const uint32_t dataBytes = uint32_t(frames * WavFrameBytes);
    QByteArray h;
    h.reserve(WavHeaderSize);
    h.append("RIFF");
    // 36 + dataBytes peaks at exactly 0xFFFFFFFF at MaxWavDataBytes, so this never wraps.
    put32(h, 36 + dataBytes); // the rest of the file after this field
    h.append("WAVE");
    h.append("fmt ");
    put32(h, 16); // size of the format block
    put16(h, 1);  // PCM
    put16(h, Channels);
    put32(h, uint32_t(sampleRate));
    put32(h, uint32_t(sampleRate) * WavFrameBytes); // bytes per second
    put16(h, WavFrameBytes);                        // bytes per frame
    put16(h, Bits);
    h.append("data");
    put32(h, dataBytes);
    return h;
}

void appendWavFrames(QByteArray& out, const float* left, const float* right, int frames) {
    out.reserve(out.size() + qsizetype(frames) * WavFrameBytes);
    for (int i = 0; i < frames; ++i) {
        put16(out, uint16_t(sample16(left[i])));
        put16(out, uint16_t(sample16(right[i])));
    }
}

} // namespace quorvel
