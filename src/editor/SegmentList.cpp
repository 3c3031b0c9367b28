/*
 * Rewrites the working copy's segment list and the records in it. rampSegment builds a bridging
 * record from one record's end slots and the next record's start slots, and swapChannelValues
 * exchanges two LED channels inside one record. insertRecordsAt and removeRecordsAt shift stored
 * records up or down, and withSegmentNumber restamps the first two bytes of each one it moves.
 * Both shifting functions read every record that will move before they write anything, so a failed
 * read leaves the file as it was. A failed write returns false with the shift only partly done.
 */
#include "editor/SegmentList.h"

#include <utility>
#include <vector>

namespace quorvel {

// Per LED channel, slots c and c + 4 are paired as P's end values and X's start values. The ramp's
// start slots take P's end slots, and its end slots take X's start slots.
SegmentRecord rampSegment(const SegmentRecord& p, const SegmentRecord& x) {
    SegmentRecord n = p;
    for (int c = 0; c < 4; ++c) {
        n.frequency[c] = p.frequency[c + 4];
        n.amplitude[c] = p.amplitude[c + 4];
        n.dcOffset[c] = p.dcOffset[c + 4];
        n.dutyCycle[c] = p.dutyCycle[c + 4];
        n.phase[c] = p.phase[c + 4];
        n.frequency[c + 4] = x.frequency[c];
        n.amplitude[c + 4] = x.amplitude[c];
        n.dcOffset[c + 4] = x.dcOffset[c];
        n.dutyCycle[c + 4] = x.dutyCycle[c];
        n.phase[c + 4] = x.phase[c];
        // The ramp keeps a channel active when either neighbour has it active. Active is stored as
        // -1 and inactive as 0.
        n.channelActive[c] = (p.channelActive[c] == 0 && x.channelActive[c] == 0) ? 0 : -1;
    }
    // Each sound side has a start slot s and an end slot s + 2, shifted the same way as the LED
    // slots.
    for (int s = 0; s < 2; ++s) {
        n.pitch[s] = p.pitch[s + 2];
        n.volume[s] = p.volume[s + 2];
        n.pitch[s + 2] = x.pitch[s];
        n.volume[s + 2] = x.volume[s];
    }
    n.soundActive = (p.soundActive == 0 && x.soundActive == 0) ? 0 : -1;
    // The ramp copies P's other flags but never starts a loop itself.
    n.flags &= ~SegmentFlag::LoopStart;
    return n;
}

void swapChannelValues(SegmentRecord& r, int a, int b) {
    // end is 0 and then 4, so both the start slot and the end slot of each value move with the
    // channel.
    for (int end = 0; end <= 4; end += 4) {
        std::swap(r.frequency[a + end], r.frequency[b + end]);
        std::swap(r.phase[a + end], r.phase[b + end]);
        std::swap(r.amplitude[a + end], r.amplitude[b + end]);
        std::swap(r.dcOffset[a + end], r.dcOffset[b + end]);
        std::swap(r.dutyCycle[a + end], r.dutyCycle[b + end]);
    }
    std::swap(r.waveform[a], r.waveform[b]);
    std::swap(r.channelActive[a], r.channelActive[b]);
}

// The number is stored low byte first; for example, 300 becomes bytes 0x2C and 0x01. A record
// shorter than two bytes comes back unchanged.
QByteArray withSegmentNumber(QByteArray bytes, int segNum) {
    if (bytes.size() >= 2) {
        bytes[0] = char(segNum & 0xFF);
        bytes[1] = char((segNum >> 8) & 0xFF);
    }
    return bytes;
}

namespace {

// Records first..last as stored; empty when one is missing.
std::vector<QByteArray> readRange(const RecordFile& file, int first, int last) {
    std::vector<QByteArray> out;
    for (int k = first; k <= last; ++k) {
        QByteArray b = file.readBytes(k);
        if (b.isEmpty()) return {};
        out.push_back(std::move(b));
    }
    return out;
}

} // namespace

bool insertRecordsAt(RecordFile& file, int top, int position,
                     const std::vector<QByteArray>& records) {
    const int count = int(records.size());
    // A position of top + 1 appends after the last record.
    if (position < 1 || position > top + 1) return false;
    const std::vector<QByteArray> moving = readRange(file, position, top);
    // An append has an empty range, so a size of 0 matches. Any other short result means a record
    // could not be read.
    if (moving.size() != size_t(top - position + 1)) return false;
    // From the end backwards, so a failed write leaves every record present at least once.
    for (int k = top; k >= position; --k)
        if (!file.writeBytes(k + count, withSegmentNumber(moving[k - position], k + count)))
            return false;
    // The moved records have left the gap position..position + count - 1 free for the new ones.
    for (int i = 0; i < count; ++i)
        if (!file.writeBytes(position + i, withSegmentNumber(records[i], position + i)))
            return false;
    return true;
}

bool removeRecordsAt(RecordFile& file, int top, int position, int count) {
    // The whole range position..position + count - 1 must lie inside the list.
    if (count < 1 || position < 1 || position + count - 1 > top) return false;
    const std::vector<QByteArray> moving = readRange(file, position + count, top);
    if (moving.size() != size_t(top - position - count + 1)) return false;
    // The copies run front to back, so each destination is either a removed record or one already
    // copied down.
    for (int k = position + count; k <= top; ++k)
        if (!file.writeBytes(k - count, withSegmentNumber(moving[k - position - count], k - count)))
            return false;
    // After the shift, the last count slots hold duplicates; cutting the file to top - count
    // records drops them.
    return file.truncate(top - count);
}

} // namespace quorvel
