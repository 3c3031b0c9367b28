/*
 * Turns compiled segments into the upload's byte stream. compileUploadRecords repairs a copy of
 * the records, inserts a loop marker before each segment that starts a loop, and compiles each
 * segment against the one before it through the upload buffer. packSession then writes each record
 * with packedEntry, which keeps only the bytes a segment's changes need. That is either two time
 * bytes, or the flagged time bytes, master control byte, listed control bytes, group masks and the
 * data they select. A segment following a loop marker is packed as a first record.
 */
#include "compiler/PackSession.h"

#include "session/HeaderFile.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr uint8_t HeaderBlockCode = 0xF0;

bool bit(uint8_t byte, int n) {
    return (byte >> n) & 1;
}

void appendCode(QByteArray& out, int32_t code) {
    // Only the low 16 bits of a code are sent, high byte first, unlike the little-endian compiled
    // file.
    out.append(char((code >> 8) & 0xFF));
    out.append(char(code & 0xFF));
}

// The change bits of channel c in the three group bytes.
struct Groups {
    uint8_t frequencySoundChanges;
    uint8_t amplitudeOffsetChanges;
    uint8_t dutyPhaseChanges;

    // force sets channel c's bit in the upper nibble of the frequency/sound byte and both its bits
    // in the two other group bytes, so all of its data is sent; drop clears those same bits.
    void force(int c) {
        frequencySoundChanges |= uint8_t(1 << (c + 4));
        amplitudeOffsetChanges |= uint8_t((1 << (c + 4)) | (1 << c));
        dutyPhaseChanges |= uint8_t((1 << (c + 4)) | (1 << c));
    }
    void drop(int c) {
        frequencySoundChanges &= uint8_t(~(1 << (c + 4)));
        amplitudeOffsetChanges &= uint8_t(~((1 << (c + 4)) | (1 << c)));
        dutyPhaseChanges &= uint8_t(~((1 << (c + 4)) | (1 << c)));
    }
};

constexpr uint8_t GroupBits = MasterControlBit::FrequencySound | MasterControlBit::AmplitudeOffset |
                              MasterControlBit::DutyPhase;

void appendData(QByteArray& out, const CompiledSegment& r, uint8_t mcb, const Groups& g) {
    const auto& pb = r.parameterBytes;
    if (mcb & MasterControlBit::FrequencySound) {
        // Channels go white to red, each as a start code followed by its end code.
        for (int c = 3; c >= 0; --c)
            if (bit(g.frequencySoundChanges, c + 4)) {
                appendCode(out, r.frequencyCodes[c]);
                appendCode(out, r.frequencyCodes[c + 4]);
            }
        for (int s = 1; s >= 0; --s) { // right side first, pitch before volume
            // Bits 3 and 1 mark right and left pitch, and bits 2 and 0 mark their volumes, in the
            // order of the legend "Rp Rv Lp Lv".
            if (bit(g.frequencySoundChanges, 2 * s + 1)) {
                appendCode(out, r.pitchCodes[s]);
                appendCode(out, r.pitchCodes[s + 2]);
            }
            if (bit(g.frequencySoundChanges, 2 * s)) {
                out.append(char(pb[Slot::Volume + s]));
                out.append(char(pb[Slot::Volume + s + 2]));
            }
        }
    }
    // maskShift 4 reads the upper nibble (amplitude or duty cycle) and 0 the lower (offset or
    // phase). Each selected channel sends its start byte, then its end byte four slots later.
    auto appendPairs = [&](uint8_t mask, int maskShift, int slot) {
        for (int c = 3; c >= 0; --c)
            if (bit(mask, c + maskShift)) {
                out.append(char(pb[slot + c]));
                out.append(char(pb[slot + 4 + c]));
            }
    };
    if (mcb & MasterControlBit::AmplitudeOffset) {
        appendPairs(g.amplitudeOffsetChanges, 4, Slot::Amplitude);
        appendPairs(g.amplitudeOffsetChanges, 0, Slot::DcOffset);
    }
    if (mcb & MasterControlBit::DutyPhase) {
        appendPairs(g.dutyPhaseChanges, 4, Slot::DutyCycle);
        appendPairs(g.dutyPhaseChanges, 0, Slot::Phase);
    }
}

} // namespace

QByteArray packedEntry(const CompiledSegment& r, const CompiledSegment* previous, bool first) {
    QByteArray out;
    // A loop marker is three bytes: the marker code, the repeat count held in timeLow and the loop
    // length held in masterControl.
    if (r.isLoopMarker()) {
        out.append(char(LoopMarkerCode));
        out.append(char(r.timeLow));
        out.append(char(r.masterControl));
        return out;
    }
    // A time-only entry has its change flag cleared and is just the two time bytes.
    const QByteArray timeOnly(1, char(r.timeHigh & ~TimeChangeFlag));
    if (r.masterControl == 0) return timeOnly + char(r.timeLow);
    // Without a previous record the entry is packed as a first one, so previous is never
    // dereferenced below.
    if (previous == nullptr) first = true;

    uint8_t mcb = r.masterControl;
    Groups g{r.frequencySoundChanges, r.amplitudeOffsetChanges, r.dutyPhaseChanges};
    QByteArray controlBytes;
    // Control bytes are collected white to red (c = 3 down to 0), only for those whose bit is set
    // in the master byte.
    for (int c = 3; c >= 0; --c) {
        const bool active = r.controlBytes[c] & ChannelActiveBit;
        if (mcb & MasterControlBit::controlByte(c)) {
            controlBytes.append(char(r.controlBytes[c]));
            // first short-circuits the test before previous is read.
            const bool wasActive = !first && (previous->controlBytes[c] & ChannelActiveBit);
            // A channel switched on (and every channel of a first record) sends all its data.
            if ((active || first) && !wasActive) {
                g.force(c);
                mcb |= GroupBits;
            }
            // An off channel sends none of its group data. On a first record, an off channel
            // listed in the master byte is forced instead, and this drop does not apply.
            if (!active && !first) g.drop(c);
        } else if (!active) {
            g.drop(c);
        }
    }
    if (!first) {
        const bool soundOn = r.controlBytes[1] & SoundOnBit;
        if (!soundOn) {
            // With sound off, the lower nibble (pitch and volume of both sides) is cleared and the
            // LED frequency bits are kept.
            g.frequencySoundChanges &= 0xF0;
        } else if (!(previous->controlBytes[1] & SoundOnBit)) {
            // Sound switched on: the unit gets pitch and volume of both sides again.
            g.frequencySoundChanges |= 0x0F;
            mcb |= MasterControlBit::FrequencySound;
        }
    }
    // Group bytes emptied by the drops lose their master bits, and when nothing is left the entry
    // falls back to time only.
    if (g.frequencySoundChanges == 0) mcb &= ~MasterControlBit::FrequencySound;
    if (g.amplitudeOffsetChanges == 0) mcb &= ~MasterControlBit::AmplitudeOffset;
    if (g.dutyPhaseChanges == 0) mcb &= ~MasterControlBit::DutyPhase;
    if (mcb == 0) return timeOnly + char(r.timeLow);

    out.append(char(r.timeHigh | TimeChangeFlag));
    out.append(char(r.timeLow));
    out.append(char(mcb));
    out += controlBytes;
    // The order after the control bytes is fixed: waveforms, then the three group masks, then the
    // data they select.
    if (mcb & MasterControlBit::Waveforms) out.append(char(r.waveforms));
    if (mcb & MasterControlBit::FrequencySound) out.append(char(g.frequencySoundChanges));
    if (mcb & MasterControlBit::AmplitudeOffset) out.append(char(g.amplitudeOffsetChanges));
    if (mcb & MasterControlBit::DutyPhase) out.append(char(g.dutyPhaseChanges));
    appendData(out, r, mcb, g);
    return out;
}

void packSession(UploadImage& image, const QByteArray& headerFile, const QString& fileName) {
    // A header warning is kept on the image, and packing continues with whatever bytes were
    // returned.
    const HeaderBlockContent header = headerBlockContent(headerFile, fileName);
    if (!header.warning.isEmpty()) image.warnings << header.warning;
    // The header block is the HeaderBlockCode byte followed by the header bytes, tracked as a
    // Session entry.
    image.append(TrackerEntry::Kind::Session, char(HeaderBlockCode) + header.bytes);
}

void packSession(UploadImage& image, const std::vector<CompiledSegment>& compiled) {
    for (size_t k = 0; k < compiled.size(); ++k) {
        const CompiledSegment* previous = k > 0 ? &compiled[k - 1] : nullptr;
        // The segment after a loop marker counts as first, so it is sent in full like the
        // session's opening segment.
        const bool first = k == 0 || previous->isLoopMarker();
        image.append(TrackerEntry::Kind::Segment, packedEntry(compiled[k], previous, first));
    }
}

std::vector<CompiledSegment> compileUploadRecords(CompileBuffer& buffer,
                                                  const std::vector<SegmentRecord>& records,
                                                  CompileSettings settings) {
    // settings is taken by value, so switching on complementDutyCycle affects only this upload
    // compile.
    settings.complementDutyCycle = true;
    const int n = static_cast<int>(records.size());
    // The repairs work on a copy, and the caller's records stay as given.
    std::vector<SegmentRecord> repaired = records;
    for (int b = 1; b <= n; ++b) {
        normalizeRecord(repaired[b - 1], b, settings.normalize);
        applyZeroGuard(repaired[b - 1], settings.normalize.minFrequency);
    }

    std::vector<CompiledSegment> out;
    // Reserves room for up to 32 inserted markers on top of the segments.
    out.reserve(records.size() + 32);
    int inserted = 0;
    for (int b = 1; b <= n; ++b) {
        const SegmentRecord& current = repaired[b - 1];
        bool first = b == 1;
        if (current.loopStarts()) {
            // The marker is built in the upload buffer, so fields not set here keep what the
            // previous compile left; the packer reads only timeHigh, timeLow and masterControl of
            // a marker.
            CompiledSegment& marker = buffer.segment;
            // Numbers count markers too. With one marker already inserted, a loop starting at
            // segment 3 gets a marker numbered 3 + 1 = 4, and the segment itself becomes 5.
            marker.segmentNumber = static_cast<int16_t>(b + inserted);
            marker.timeHigh = LoopMarkerCode;
            marker.timeLow = current.loopRepeat;
            // A loop reaching past the last segment (a deletion can leave one) ends there.
            marker.masterControl =
                static_cast<uint8_t>(std::min<int>(current.loopLength, n - b + 1));
            out.push_back(marker);
            ++inserted;
            // After a marker, the segment is compiled with no previous record, as a first segment.
            first = true;
        }
        compileSegmentRecord(
            buffer, {current, first ? nullptr : &repaired[b - 2], b + inserted, first, b == n},
            settings);
        out.push_back(buffer.segment);
    }
    return out;
}

void compileSessionForUpload(UploadImage& image, CompileBuffer& uploadBuffer,
                             const std::vector<SegmentRecord>& records,
                             const CompileSettings& settings) {
    packSession(image, compileUploadRecords(uploadBuffer, records, settings));
}

} // namespace quorvel
