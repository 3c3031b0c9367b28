/*
 * Encodes one segment record into a CompiledSegment as changes against the previous segment: a
 * value gets its change bit, and the matching master-control bit, only when the segment does not
 * simply hold what the previous one ended on, and its data is written then or when its channel or
 * sound is switched. SegmentCompiler holds references to the output, the current and previous
 * records and the settings; run resets the masks, writes the time, walks each channel through
 * activity, waveform, frequency, the four LED byte parameters and, for the first two channels, a
 * sound side, then settles the control bytes. With no previous record every value counts as
 * changed.
 */
#include "compiler/CompileSegment.h"

#include "compiler/FrequencyCode.h"

namespace quorvel {

namespace {

// A start/end parameter needs data when the segment does not simply hold the value the previous
// segment ended on.
template <typename Values>
bool needsData(const Values& current, const Values* previous, int startSlot, int endSlot) {
    // Example: previous ends at 10, current runs 10 to 10 gives false; current runs 10 to 20 gives
    // true because it is a ramp, even though it starts where the previous one ended.
    return previous == nullptr || current[startSlot] != (*previous)[endSlot] ||
           current[startSlot] != current[endSlot];
}

// Two bits per channel, channel k at bits 2k and 2k+1; waveforms 1, 2, 0, 3 pack to 1 + 8 + 0 +
// 192 = 201.
uint8_t packedWaveforms(const SegmentRecord& r) {
    int sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += r.waveform[k] << (2 * k);
    return static_cast<uint8_t>(sum);
}

// One LED parameter described generically: the record array it reads, the mask field and which
// nibble its bit goes to, the master-control bit, and the base slot; channel c's start value goes
// to slot + c and its end value to slot + 4 + c.
struct LedByteParam {
    std::array<uint8_t, 8> SegmentRecord::*values;
    uint8_t CompiledSegment::*mask;
    bool upperMaskBits; // mask bit c + 4 (else c)
    uint8_t mcbBit;
    int slot;
};

// Amplitude and DC offset share one mask, duty cycle and phase another; channel 2's amplitude sets
// bit 6 of amplitudeOffsetChanges, its DC offset bit 2.
constexpr LedByteParam LedByteParams[] = {
    {&SegmentRecord::amplitude, &CompiledSegment::amplitudeOffsetChanges, true,
     MasterControlBit::AmplitudeOffset, Slot::Amplitude},
    {&SegmentRecord::dcOffset, &CompiledSegment::amplitudeOffsetChanges, false,
     MasterControlBit::AmplitudeOffset, Slot::DcOffset},
    {&SegmentRecord::dutyCycle, &CompiledSegment::dutyPhaseChanges, true,
     MasterControlBit::DutyPhase, Slot::DutyCycle},
    {&SegmentRecord::phase, &CompiledSegment::dutyPhaseChanges, false, MasterControlBit::DutyPhase,
     Slot::Phase},
};

class SegmentCompiler {
  public:
    SegmentCompiler(CompiledSegment& b, const SegmentToCompile& in, const CompileSettings& s)
        : b_(b), cur_(in.current), prev_(in.firstSegment ? nullptr : in.previous), s_(s) {}

    // Only these five fields are cleared; control bytes, codes and parameter bytes keep what the
    // buffer already held unless a step below writes them.
    void run(int segNum, bool isLast) {
        b_.masterControl = b_.waveforms = b_.frequencySoundChanges = b_.amplitudeOffsetChanges =
            b_.dutyPhaseChanges = 0;
        b_.segmentNumber = static_cast<int16_t>(segNum);
        // The time is assigned before any markChange call, since the assignment would otherwise
        // wipe TimeChangeFlag from timeHigh; t = 600 gives timeHigh 2 and timeLow 88.
        const int t = scaledSegmentTime(cur_.segmentTime, s_.normalize.format, s_.scale.timeScale);
        b_.timeHigh = static_cast<uint8_t>(t / 256);
        b_.timeLow = static_cast<uint8_t>(t % 256);

        for (int c = 0; c < s_.channels; ++c) {
            const bool switched = first() || cur_.channelActive[c] != prev_->channelActive[c];
            compileActive(c, switched);
            compileWaveform(c);
            compileFrequency(c, switched);
            for (const LedByteParam& p : LedByteParams)
                compileLedBytes(c, p, switched);
            if (c < 2) compileSoundSide(c);
        }

        // Bits inside TimeRangeMask are left out of the comparison, so a change of time range
        // alone does not rewrite the modulation bits.
        if (first() || (cur_.flags & ~SegmentFlag::TimeRangeMask) !=
                           (prev_->flags & ~SegmentFlag::TimeRangeMask)) {
            setModulationBits(cur_.flags, b_.controlBytes[1], b_.controlBytes[2]);
            b_.masterControl |= MasterControlBit::controlByte(2) | MasterControlBit::controlByte(1);
        }
        // The end bit is cleared explicitly on other segments because control byte 0 may still
        // carry it from the buffer's previous contents.
        if (isLast) {
            markChange(MasterControlBit::controlByte(0));
            b_.controlBytes[0] |= SessionEndBit;
        } else {
            b_.controlBytes[0] &= ~SessionEndBit;
        }
        if (soundSwitched()) markChange(MasterControlBit::controlByte(1));
        // A soundActive of -1 means on, as with channelActive.
        if (cur_.soundActive == -1)
            b_.controlBytes[1] |= SoundOnBit;
        else
            b_.controlBytes[1] &= ~SoundOnBit;
        b_.controlBytes[0] &= ~0x02;
    }

  private:
    bool first() const { return prev_ == nullptr; }
    bool soundSwitched() const { return first() || cur_.soundActive != prev_->soundActive; }
    // Every change marked this way also sets TimeChangeFlag in the time's high byte.
    void markChange(uint8_t mcbBits) {
        b_.timeHigh |= TimeChangeFlag;
        b_.masterControl |= mcbBits;
    }

    void compileActive(int c, bool switched) {
        if (!switched) return;
        markChange(MasterControlBit::controlByte(c));
        // The whole control byte is replaced, so for channels 1 and 2 the modulation bits are put
        // back from the flags; only byte c is written back, the other keeps its value.
        b_.controlBytes[c] = cur_.channelActive[c] == -1 ? ChannelActiveBit : 0;
        // Control1 and Control2 also carry the sound modulation, which a channel switch must not
        // lose.
        if (c == 1 || c == 2) {
            uint8_t cb1 = b_.controlBytes[1];
            uint8_t cb2 = b_.controlBytes[2];
            setModulationBits(cur_.flags, cb1, cb2);
            b_.controlBytes[c] = c == 1 ? cb1 : cb2;
        }
    }

    void compileWaveform(int c) {
        // A change on any one channel rewrites the packed byte for all four from the current
        // record.
        if (!first() && cur_.waveform[c] == prev_->waveform[c]) return;
        b_.masterControl |= MasterControlBit::Waveforms;
        b_.waveforms = packedWaveforms(cur_);
    }

    // A channel that was switched gets all its values written, so that the data the packer
    // forces for a channel switched on are this segment's own.
    void compileFrequency(int c, bool switched) {
        const bool changed =
            needsData(cur_.frequency, prev_ ? &prev_->frequency : nullptr, c, c + 4);
        if (changed) {
            markChange(MasterControlBit::FrequencySound);
            // Frequency change bits sit in the upper nibble, bit c + 4; channel 1 sets bit 5.
            b_.frequencySoundChanges |= uint8_t(1 << (c + 4));
        }
        if (changed || switched) {
            b_.frequencyCodes[c] =
                frequencyCode(cur_.frequency[c], s_.scale.frequencyScale, FrequencyKind::Led);
            b_.frequencyCodes[c + 4] =
                frequencyCode(cur_.frequency[c + 4], s_.scale.frequencyScale, FrequencyKind::Led);
        }
    }

    void compileLedBytes(int c, const LedByteParam& p, bool switched) {
        const auto& values = cur_.*p.values;
        const bool changed = needsData(values, prev_ ? &(prev_->*p.values) : nullptr, c, c + 4);
        if (changed) {
            markChange(p.mcbBit);
            b_.*p.mask |= uint8_t(1 << (p.upperMaskBits ? c + 4 : c));
        }
        if (changed || switched) {
            // With complementDutyCycle set, a duty cycle of 200 is stored as 55.
            const bool complement = s_.complementDutyCycle && p.slot == Slot::DutyCycle;
            b_.parameterBytes[p.slot + c] = complement ? 255 - values[c] : values[c];
            b_.parameterBytes[p.slot + 4 + c] = complement ? 255 - values[c + 4] : values[c + 4];
        }
    }

    // Side s (0 left, 1 right). As with a channel, sound switched on gets its own values written.
    void compileSoundSide(int s) {
        const bool pitchChanged = needsData(cur_.pitch, prev_ ? &prev_->pitch : nullptr, s, s + 2);
        if (pitchChanged) {
            markChange(MasterControlBit::FrequencySound);
            // Sound bits fill the lower nibble: pitch at 2s + 1 (left bit 1, right bit 3), volume
            // at 2s (left bit 0, right bit 2).
            b_.frequencySoundChanges |= uint8_t(1 << (2 * s + 1));
        }
        if (pitchChanged || soundSwitched()) {
            b_.pitchCodes[s] =
                frequencyCode(cur_.pitch[s], s_.scale.frequencyScale, FrequencyKind::Pitch);
            b_.pitchCodes[s + 2] =
                frequencyCode(cur_.pitch[s + 2], s_.scale.frequencyScale, FrequencyKind::Pitch);
        }
        const bool volumeChanged =
            needsData(cur_.volume, prev_ ? &prev_->volume : nullptr, s, s + 2);
        if (volumeChanged) {
            markChange(MasterControlBit::FrequencySound);
            b_.frequencySoundChanges |= uint8_t(1 << (2 * s));
        }
        if (volumeChanged || soundSwitched()) {
            b_.parameterBytes[Slot::Volume + s] = cur_.volume[s];
            b_.parameterBytes[Slot::Volume + s + 2] = cur_.volume[s + 2];
        }
    }

    CompiledSegment& b_;
    const SegmentRecord& cur_;
    const SegmentRecord* prev_;
    const CompileSettings& s_;
};

} // namespace

void compileSegmentRecord(CompileBuffer& buffer, const SegmentToCompile& segment,
                          const CompileSettings& settings) {
    SegmentCompiler(buffer.segment, segment, settings).run(segment.segmentNumber, segment.isLast);
}

void setModulationBits(uint16_t flags, uint8_t& cb1, uint8_t& cb2) {
    // Clears the target bit and copies the source bit into it, leaving the other bits of the byte
    // untouched; flags bit 2 set makes cb1 bit 4 set.
    auto copyBit = [](uint8_t& target, int targetBit, uint16_t source, int sourceBit) {
        target = static_cast<uint8_t>((target & ~(1 << targetBit)) |
                                      (((source >> sourceBit) & 1) << targetBit));
    };
    copyBit(cb1, 4, flags, 2); // left modulation on
    copyBit(cb1, 6, flags, 6); // right modulation on
    copyBit(cb1, 3, flags, 3); // left modulation phase 180
    copyBit(cb1, 5, flags, 7); // right modulation phase 180
    copyBit(cb2, 3, flags, 4); // left source channel
    copyBit(cb2, 4, flags, 5);
    copyBit(cb2, 5, flags, 8); // right source channel
    copyBit(cb2, 6, flags, 9);
}

void applyZeroGuard(SegmentRecord& r, float minFreq) {
    // Only values exactly zero are replaced: frequencies with minFreq, pitches with MinPitch.
    for (float& f : r.frequency)
        if (f == 0.0f) f = minFreq;
    for (float& p : r.pitch)
        if (p == 0.0f) p = MinPitch;
}

} // namespace quorvel
