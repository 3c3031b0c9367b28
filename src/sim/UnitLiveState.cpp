// What the unit plays while the PC runs segments live: each run-segment entry sets the channels'
// state that "Pause and get status" reports.

#include "sim/SimulatedUnit.h"

namespace quorvel {

namespace {

constexpr std::uint8_t TimeChangeFlag = 0x20;

// Reads the entry front to back; reading past its end gives 0 and marks it short.
class EntryReader {
  public:
    explicit EntryReader(const QByteArray& entry) : entry_(entry) {}
    std::uint8_t next() { return pos_ < entry_.size() ? std::uint8_t(entry_[pos_++]) : 0; }
    void skip(int n) { pos_ += n; }

  private:
    const QByteArray& entry_;
    qsizetype pos_ = 0;
};

bool bit(std::uint8_t byte, int n) {
    return (byte >> n) & 1;
}

} // namespace

void SimulatedUnit::playEntry(const QByteArray& entry) {
    EntryReader in(entry);
    const std::uint8_t timeHigh = in.next();
    in.next();                                // time low
    if (!(timeHigh & TimeChangeFlag)) return; // the same as before, for another stretch of time
    const std::uint8_t mcb = in.next();
    for (int c = 3; c >= 0; --c) {
        if (!bit(mcb, c + 4)) continue;
        const std::uint8_t control = in.next();
        activeChannels_ = std::uint8_t(bit(control, 0) ? activeChannels_ | (1 << c)
                                                       : activeChannels_ & ~(1 << c));
    }
    if (bit(mcb, 3)) waveforms_ = in.next();
    const std::uint8_t frequencySound = bit(mcb, 2) ? in.next() : 0;
    const std::uint8_t amplitudeOffset = bit(mcb, 1) ? in.next() : 0;
    const std::uint8_t dutyPhase = bit(mcb, 0) ? in.next() : 0;

    // Per channel: frequency code (2 bytes), amplitude, DC offset, duty cycle, phase. A start
    // value is taken, its end value passed over.
    for (int c = 3; c >= 0; --c)
        if (bit(frequencySound, c + 4)) {
            channels_[c][0] = in.next();
            channels_[c][1] = in.next();
            in.skip(2);
        }
    for (int side = 1; side >= 0; --side) {
        if (bit(frequencySound, 2 * side + 1)) in.skip(4); // pitch
        if (bit(frequencySound, 2 * side)) in.skip(2);     // volume
    }
    auto pairs = [&](std::uint8_t mask, int shift, int slot) {
        for (int c = 3; c >= 0; --c)
            if (bit(mask, c + shift)) {
                channels_[c][slot] = in.next();
                in.skip(1);
            }
    };
    pairs(amplitudeOffset, 4, 2);
    pairs(amplitudeOffset, 0, 3);
    pairs(dutyPhase, 4, 4);
    pairs(dutyPhase, 0, 5);
}

} // namespace quorvel
