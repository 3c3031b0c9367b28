#pragma once
// The unit's sample clock relative to 8000 Hz and the factors derived from it. Set from the
// update rate at start-up and from the unit's settings block when the link reads it; the
// compiler scales frequencies and times with them.

namespace quorvel {

struct ScaleFactors {
    // 2^18 / 8000 / clockFactor, worked out in double precision and rounded to single precision
    // once, as the unit's own tables were made; rounding after each step would put the last
    // bit of some frequency codes off by one.
    static float frequencyScaleFor(float clockFactor) {
        return static_cast<float>(262144.0 / 8000.0 / static_cast<double>(clockFactor));
    }
    static float clockFactorFor(int updateRate) {
        return static_cast<float>(static_cast<double>(updateRate) / 8000.0);
    }

    float clockFactor = clockFactorFor(7812);
    float frequencyScale = frequencyScaleFor(clockFactorFor(7812));
    float timeScale = 1.0f;

    void setClockFactor(float factor) {
        clockFactor = factor;
        frequencyScale = frequencyScaleFor(factor);
    }
    static ScaleFactors fromUpdateRate(int updateRate) {
        ScaleFactors s;
        s.setClockFactor(clockFactorFor(updateRate));
        return s;
    }
};

} // namespace quorvel
