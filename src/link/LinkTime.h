#pragma once
// Times of day in seconds since midnight, as the link's timers use them.

namespace quorvel {

constexpr float SecondsPerDay = 86400.0f;

// Seconds from `then` to `now`, carried across midnight (when the clock starts again at 0).
inline float secondsSince(float now, float then) {
    float d = now - then;
    if (d < -SecondsPerDay / 2) d += SecondsPerDay;
    return d;
}

} // namespace quorvel
