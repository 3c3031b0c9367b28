#include "editor/SegmentList.h"

#include <utility>
#include <vector>

namespace quorvel {

SegmentRecord RampSegment(const SegmentRecord& p, const SegmentRecord& x) {
    SegmentRecord n = p;
    for (int c = 0; c < 4; ++c) {
        n.Freq[c] = p.Freq[c + 4];
        n.Amplitude[c] = p.Amplitude[c + 4];
        n.DC_off[c] = p.DC_off[c + 4];
        n.DutyCycle[c] = p.DutyCycle[c + 4];
        n.Phase[c] = p.Phase[c + 4];
        n.Freq[c + 4] = x.Freq[c];
        n.Amplitude[c + 4] = x.Amplitude[c];
        n.DC_off[c + 4] = x.DC_off[c];
        n.DutyCycle[c + 4] = x.DutyCycle[c];
        n.Phase[c + 4] = x.Phase[c];
        n.ClrActv[c] = (p.ClrActv[c] == 0 && x.ClrActv[c] == 0) ? 0 : -1;
    }
    for (int s = 0; s < 2; ++s) {
        n.Pitch[s] = p.Pitch[s + 2];
        n.Volm[s] = p.Volm[s + 2];
        n.Pitch[s + 2] = x.Pitch[s];
        n.Volm[s + 2] = x.Volm[s];
    }
    n.SndActv = (p.SndActv == 0 && x.SndActv == 0) ? 0 : -1;
    n.SegFlags &= ~SegFlag::LoopStart;
    return n;
}

void SwapChannelValues(SegmentRecord& r, int a, int b) {
    for (int end = 0; end <= 4; end += 4) {
        std::swap(r.Freq[a + end], r.Freq[b + end]);
        std::swap(r.Phase[a + end], r.Phase[b + end]);
        std::swap(r.Amplitude[a + end], r.Amplitude[b + end]);
        std::swap(r.DC_off[a + end], r.DC_off[b + end]);
        std::swap(r.DutyCycle[a + end], r.DutyCycle[b + end]);
    }
    std::swap(r.WaveForm[a], r.WaveForm[b]);
    std::swap(r.ClrActv[a], r.ClrActv[b]);
}

QByteArray WithSegNum(QByteArray bytes, int segNum) {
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

bool InsertRecordAt(RecordFile& file, int top, int position, QByteArray bytes) {
    if (position < 1 || position > top + 1) return false;
    const std::vector<QByteArray> moving = readRange(file, position, top);
    if (moving.size() != size_t(top - position + 1)) return false;
    // From the end backwards, so a failed write leaves every record present at least once.
    for (int k = top; k >= position; --k)
        if (!file.writeBytes(k + 1, WithSegNum(moving[k - position], k + 1))) return false;
    return file.writeBytes(position, WithSegNum(std::move(bytes), position));
}

bool RemoveRecordAt(RecordFile& file, int top, int position) {
    if (position < 1 || position > top) return false;
    const std::vector<QByteArray> moving = readRange(file, position + 1, top);
    if (moving.size() != size_t(top - position)) return false;
    for (int k = position + 1; k <= top; ++k)
        if (!file.writeBytes(k - 1, WithSegNum(moving[k - position - 1], k - 1))) return false;
    return file.truncate(top - 1);
}

} // namespace quorvel
