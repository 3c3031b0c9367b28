/*
 * Converts LED and pitch frequencies and segment time texts to the unit's integer encodings.
 */
#include "compiler/FrequencyCode.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

int frequencyCode(float hz, float freqScale, FrequencyKind kind) {
    // Single precision, as the unit's own tables were computed.
    float x = hz * freqScale;
    if (kind == FrequencyKind::Pitch) x = x / 8.0f;
    if (!(x > 0.0f) || !std::isfinite(x)) return 0;
    // The exponent brings x·2^exponent into 2048..4095. For a scaled x of 1000, log2 ≈ 9.97 and
    // exponent = floor(2.03) = 2, so mantissa = 4000 and the code is 4000 + 8192 = 12192.
    int exponent = static_cast<int>(std::floor(12.0 - std::log2(static_cast<double>(x))));
    double mantissa = std::nearbyint(std::ldexp(static_cast<double>(x), exponent));
    if (mantissa > 4095.0) { // rounding reached 4096: one exponent step down
        mantissa = 2048.0;
        exponent -= 1;
    }
    return static_cast<int>(mantissa) + 4096 * exponent;
}

int scaledSegmentTime(const QString& segTime, const NumberFormat& fmt, float timeScale) {
    const int tenths = timeTextToTenths(normalizeTimeText(segTime, fmt), fmt);
    const float scaled = std::nearbyint(static_cast<float>(tenths) * timeScale);
    // Zero, negative or NaN scaled times give 0, and the cap keeps the result within a signed
    // 16-bit value.
    if (!(scaled > 0.0f)) return 0;
    return static_cast<int>(std::min(scaled, 32767.0f));
}

} // namespace quorvel
