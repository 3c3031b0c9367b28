/*
 * Renders a preview session into left and right sample buffers, keeping a frame position and a
 * cached play that the position falls in. render() cuts each request at play boundaries and hands
 * each span to renderSide(), once per side, and then to advanceChannels(). Tone phases, gains and
 * each channel's flicker phase carry over from one call to the next. seekFrame() drops the cached
 * play and the gains, and setSession() drops the cached play, so the next render looks both up
 * again. state() and lights() read the same position for the light view.
 */
#include "preview/SessionSynth.h"

#include "preview/LightWave.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// How far each of a channel's values moves from one frame to the next.
struct ChannelStep {
    double frequency, amplitude, dcOffset, dutyCycle, phase;
};

// step is 1 / the play's length in frames, so a ramp from 0 to 255 over 510 frames moves 0.5 a
// frame.
ChannelStep stepOf(const ChannelRamp& r, double step) {
    const auto by = [step](const Ramp& ramp) { return (ramp.end - ramp.start) * step; };
    return {by(r.frequency), by(r.amplitude), by(r.dcOffset), by(r.dutyCycle), by(r.phase)};
}

void advance(ChannelValues& v, const ChannelStep& s) {
    v.frequency += s.frequency;
    v.amplitude += s.amplitude;
    v.dcOffset += s.dcOffset;
    v.dutyCycle += s.dutyCycle;
    v.phase += s.phase;
}

double wrapped(double cycle) {
    return cycle - std::floor(cycle);
}

} // namespace

// The rate is clamped into the supported range, and every frame and tenth conversion below uses
// the clamped rate.
SessionSynth::SessionSynth(std::shared_ptr<const PreviewSession> session, int sampleRate)
    : session_(std::move(session)), rate_(std::clamp(sampleRate, MinSampleRate, MaxSampleRate)) {}

void SessionSynth::setSession(std::shared_ptr<const PreviewSession> session) {
    session_ = std::move(session);
    current_.valid = false;
    // Play boundaries may differ in the new session; the position is kept but cut to the new
    // length.
    position_ = std::min(position_, totalFrames());
}

int64_t SessionSynth::totalFrames() const {
    if (!session_ || !session_->playable()) return 0;
    // Rounded to the nearest frame: 123 tenths at 44100 Hz gives (5424300 + 5) / 10 = 542430
    // frames.
    return (session_->totalTenths() * rate_ + 5) / 10;
}

void SessionSynth::seek(double seconds) {
    // Non-finite seconds go to frame 0; others are clamped to 0 .. 1e9 s and rounded to the
    // nearest frame.
    seekFrame(std::isfinite(seconds) ? std::llround(std::clamp(seconds, 0.0, 1e9) * rate_) : 0);
}

void SessionSynth::seekFrame(int64_t frame) {
    position_ = std::clamp<int64_t>(frame, 0, totalFrames());
    current_.valid = false;
    // Cleared gains make each side's next frame jump straight to its target instead of sliding
    // from an old level.
    gainSet_ = {};
}

// Frame p sounds at p / rate seconds, within tenth 10p / rate; a play of tenths [S, S + D)
// holds the frames from S x rate / 10 up to (S + D) x rate / 10, both rounded up.
SessionSynth::CurrentPlay SessionSynth::playAt(int64_t frame) const {
    CurrentPlay c;
    if (frame < 0 || frame >= totalFrames()) return c;
    // Integer division gives the tenth the frame falls in.
    c.play = session_->order().playAt(frame * 10 / rate_);
    if (c.play.segment == 0) return c;
    const int64_t start = c.play.startTenths * rate_;
    const int64_t end = (c.play.startTenths + c.play.tenths) * rate_;
    c.firstFrame = (start + 9) / 10;
    c.endFrame = (end + 9) / 10;
    // The unrounded start and length are kept, so progress is measured from the play's true start
    // even when it falls between frames.
    c.startFrame = double(start) / 10.0;
    c.lengthFrames = double(end - start) / 10.0;
    c.valid = true;
    return c;
}

int SessionSynth::render(float* left, float* right, int frames) {
    int done = 0;
    const int64_t total = totalFrames();
    while (done < frames && position_ < total) {
        // The play is looked up again only when the cache is stale or the position has left the
        // cached play's frames.
        if (!current_.valid || position_ < current_.firstFrame || position_ >= current_.endFrame)
            current_ = playAt(position_);
        if (!current_.valid) break;
        // A span stops at the play's end or the request's end, so one span never mixes two
        // segments' ramps.
        const int n = static_cast<int>(
            std::min<int64_t>(frames - done, std::min(current_.endFrame, total) - position_));
        renderSpan(left + done, right + done, n);
        position_ += n;
        done += n;
    }
    // Frames past the session's end, or past a position with no play, are silent; the return value
    // counts only rendered frames.
    std::fill(left + done, left + frames, 0.0f);
    std::fill(right + done, right + frames, 0.0f);
    return done;
}

void SessionSynth::renderSpan(float* left, float* right, int frames) {
    const SegmentRamp& ramp = session_->segment(current_.play.segment);
    const double step = 1.0 / current_.lengthFrames;
    const double progress = (double(position_) - current_.startFrame) * step;
    // Both sides read channelCycle_ as it stood at the span's start, and advanceChannels() moves
    // it on only afterwards; reversing this order would shift the modulation by a span.
    renderSide(0, ramp, progress, step, left, frames);
    renderSide(1, ramp, progress, step, right, frames);
    advanceChannels(ramp, progress, step, frames);
}

void SessionSynth::renderSide(int side, const SegmentRamp& ramp, double progress, double step,
                              float* out, int frames) {
    const SineTable& sine = SineTable::instance();
    const SideRamp& sound = ramp.sides[side];
    const double perFrame = 1.0 / rate_;
    // At 48000 Hz slew is 1/48 a frame, so a jump from silence to full takes 48 frames.
    const double slew = 1000.0 * perFrame; // silence to full scale in a millisecond
    double pitch = sound.pitch.at(progress) * perFrame;
    const double pitchStep = (sound.pitch.end - sound.pitch.start) * step * perFrame;
    double volume = sound.volume.at(progress) / 255.0;
    const double volumeStep = (sound.volume.end - sound.volume.start) * step / 255.0;
    const int follow = sound.followChannel;
    // The followed channel's values and phase are local copies, stepped only while modulating; the
    // stored phase is left for advanceChannels().
    ChannelValues light = ramp.channels[follow].at(progress);
    const ChannelStep lightStep = stepOf(ramp.channels[follow], step);
    double cycle = channelCycle_[follow];
    double tone = toneCycle_[side];
    double gain = gain_[side];
    for (int i = 0; i < frames; ++i) {
        double target = 0;
        if (sound.soundOn) {
            target = volume;
            if (sound.modulated) {
                const double level = channelLight(light, cycle, sine);
                target *= sound.inverted ? 1.0 - level : level;
                cycle += light.frequency * perFrame;
                if (cycle >= 1.0) cycle -= 1.0;
                advance(light, lightStep);
            }
        }
        if (!gainSet_[side]) {
            gain = target;
            gainSet_[side] = true;
        }
        // The gain moves at most slew a frame toward its target, so switching sound on or off, or
        // a square modulation edge, ramps over about a millisecond.
        gain += std::clamp(target - gain, -slew, slew);
        out[i] = static_cast<float>(gain * sine(tone));
        tone += pitch;
        if (tone >= 1.0) tone -= 1.0;
        pitch += pitchStep;
        volume += volumeStep;
    }
    toneCycle_[side] = tone;
    gain_[side] = gain;
}

// A channel's phase moves by its frequency / rate each frame; over a ramp the sum of those steps
// has a closed form, so channels that no side follows cost nothing per frame.
void SessionSynth::advanceChannels(const SegmentRamp& ramp, double progress, double step,
                                   int frames) {
    for (int c = 0; c < LightChannels; ++c) {
        const Ramp& f = ramp.channels[c].frequency;
        const double first = f.at(progress);
        const double rise = (f.end - f.start) * step;
        const double n = frames;
        // This sums first + k x rise for k = 0 .. n-1: 3 frames starting at 10 Hz and rising 1 Hz
        // a frame give 30 + 3 = 33, divided by the rate to get cycles.
        channelCycle_[c] = wrapped(channelCycle_[c] + (n * first + rise * n * (n - 1) / 2) / rate_);
    }
}

// The play is looked up from position_ rather than taken from current_, so this also works before
// any render and after a seek.
PlayState SessionSynth::state() const {
    const CurrentPlay c = playAt(position_);
    if (!c.valid) return {};
    return session_->stateIn(
        c.play, std::clamp((double(position_) - c.startFrame) / c.lengthFrames, 0.0, 1.0));
}

std::array<double, LightChannels> SessionSynth::lights() const {
    std::array<double, LightChannels> levels{};
    const PlayState now = state();
    if (now.play.segment == 0) return levels;
    for (int c = 0; c < LightChannels; ++c)
        if (now.channels[c].active)
            levels[c] = channelLight(now.channels[c], channelCycle_[c], SineTable::instance());
    return levels;
}

} // namespace quorvel
