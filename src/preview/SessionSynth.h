#pragma once
// The session's sound as the unit makes it, rendered block by block, and its lights at the
// moment reached. On each side a sine tone at the side's pitch, volume / 255 of full scale,
// silent while the segment's sound is off; a modulated side's volume follows its LED channel's
// light (the inverse of it at 180 degrees). Every oscillator keeps its phase from one block and
// one segment to the next, so a segment boundary never breaks a wave.
//
// A player pulls blocks with render() and may swap in an edited session between two blocks:
// the position and the oscillators carry on into the new session. Not for use from two threads
// at once.

#include "preview/PreviewSession.h"

#include <array>
#include <memory>

namespace quorvel {

constexpr int DefaultSampleRate = 48000;
constexpr int MinSampleRate = 8000;
constexpr int MaxSampleRate = 192000;

class SessionSynth {
  public:
    // A rate outside MinSampleRate..MaxSampleRate is taken to the nearest of them.
    explicit SessionSynth(std::shared_ptr<const PreviewSession> session,
                          int sampleRate = DefaultSampleRate);

    // Plays `session` from the same position on; a position past its end is its end.
    void setSession(std::shared_ptr<const PreviewSession> session);
    const std::shared_ptr<const PreviewSession>& session() const { return session_; }

    int sampleRate() const { return rate_; }
    // The session's length in frames: its time in seconds x the rate, rounded.
    int64_t totalFrames() const;
    int64_t position() const { return position_; }
    bool atEnd() const { return position_ >= totalFrames(); }

    // Moves to a moment (seconds, or a frame); the oscillators go on from where they were.
    void seek(double seconds);
    void seekFrame(int64_t frame);

    // Fills `frames` frames of each side and moves on by as many. Returns how many of them came
    // from the session; the rest, past its end, are silence.
    int render(float* left, float* right, int frames);

    // What is playing at the position reached, and how bright each LED channel is there
    // (0 dark .. 1 full; 0 for a channel switched off and past the end).
    PlayState state() const;
    std::array<double, LightChannels> lights() const;

  private:
    // The play holding the position and the frames it covers.
    struct CurrentPlay {
        bool valid = false;
        SegmentPlay play;
        int64_t firstFrame = 0;
        int64_t endFrame = 0;
        double startFrame = 0; // where the play begins, between frames
        double lengthFrames = 1;
    };
    CurrentPlay playAt(int64_t frame) const;
    void renderSpan(float* left, float* right, int frames);
    void renderSide(int side, const SegmentRamp& ramp, double progress, double step, float* out,
                    int frames);
    void advanceChannels(const SegmentRamp& ramp, double progress, double step, int frames);

    std::shared_ptr<const PreviewSession> session_;
    int rate_;
    int64_t position_ = 0;
    CurrentPlay current_;
    // Oscillator phases in cycles (0..1): each LED channel's flicker and each side's tone.
    std::array<double, LightChannels> channelCycle_{};
    std::array<double, SoundSides> toneCycle_{};
    // Each side's gain now; it glides to a new volume within a millisecond, so a jump in volume
    // or the sound switched on or off does not click. After a seek it starts where it should be.
    std::array<double, SoundSides> gain_{};
    std::array<bool, SoundSides> gainSet_{};
};

} // namespace quorvel
