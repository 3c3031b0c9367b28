/*
 * Builds sound-only segments and sessions for the preview tests, renders a synth in blocks,
 * measures one tone's amplitude with the Goertzel recurrence, and decodes the left side of 16-bit
 * stereo frames read from a player's device.
 */
#include "PreviewTestSupport.h"

#include "CompilerTestSupport.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace quorvel::test {

SegmentRecord soundSegment(int n, int tenths, float pitch, uint8_t volume) {
    SegmentRecord r = plainSegment(n);
    r.segmentTime = tenthsToTimeText(tenths, NumberFormat{});
    r.pitch.fill(pitch);
    r.volume.fill(volume);
    return r;
}

std::shared_ptr<const PreviewSession> previewOf(const std::vector<SegmentRecord>& records) {
    return std::make_shared<const PreviewSession>(records, NormalizeOptions{});
}

Stereo renderFrames(SessionSynth& synth, int frames, int block) {
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    // The last block is cut to what is left. For example, 10000 frames in blocks of 4096 render as
    // 4096, 4096 and 1808.
    for (int done = 0; done < frames; done += block) {
        const int n = std::min(block, frames - done);
        synth.render(out.left.data() + done, out.right.data() + done, n);
    }
    return out;
}

double toneAmplitude(const std::vector<float>& x, int first, int count, double hz, int rate) {
    const double w = 2 * M_PI * hz / rate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    // Goertzel recurrence s0 = x + 2cos(w)·s1 − s2, where w is the tone's angle per frame.
    for (int i = first; i < first + count; ++i) {
        const double s0 = x[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude of the signal at `hz`. Rounding can push it just below zero, so it is
    // clamped before the square root.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Scaling by 2/count turns the magnitude into peak amplitude, so a full-scale sine of whole
    // cycles gives 1.
    return 2 * std::sqrt(std::max(0.0, power)) / count;
}

std::vector<float> pullLeft(QIODevice& source, int frames) {
    QByteArray bytes;
    // A read may return fewer bytes than asked, so it repeats until there are 4 bytes for every
    // frame.
    while (bytes.size() < frames * 4)
        bytes += source.read(frames * 4 - bytes.size());
    std::vector<float> left(frames);
    for (int i = 0; i < frames; ++i) {
        // Each frame is left low byte, left high byte, then the right pair; only the left pair is
        // decoded.
        const auto lo = uint8_t(bytes[4 * i]), hi = uint8_t(bytes[4 * i + 1]);
        // Dividing by 32767 maps 32767 to 1. The value -32768 comes out just below -1.
        left[i] = float(int16_t(lo | hi << 8)) / 32767.0f;
    }
    return left;
}

} // namespace quorvel::test
