#pragma once
// The unit's sample clock relative to 8000 Hz and the factors derived from it. Set from the
// update rate at start-up and from the unit's settings block when the link reads it; the
// compiler scales frequencies and times with them.

namespace quorvel {

struct ScaleFactors {
    float clockFactor = 7812.0f / 8000.0f;
    float frequencyScale = 262144.0f / 8000.0f / (7812.0f / 8000.0f);
    float timeScale = 1.0f;

    void setClockFactor(float factor) {
        clockFactor = factor;
        frequencyScale = 262144.0f / 8000.0f / clockFactor;
    }
    static ScaleFactors fromUpdateRate(int updateRate) {
        ScaleFactors s;
        s.setClockFactor(static_cast<float>(updateRate) / 8000.0f);
        return s;
    }
};

} // namespace quorvel
