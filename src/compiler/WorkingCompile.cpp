#include "compiler/WorkingCompile.h"

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

std::optional<SegmentRecord> repairedRecord(RecordFile& working, int n,
                                            const CompileSettings& settings) {
    if (!normalizeSegment(working, n, settings.normalize)) return std::nullopt;
    auto r = working.read(n);
    if (r) ApplyZeroGuard(*r, settings.normalize.minFrequency);
    return r;
}

} // namespace

void CompileWorkingRange(CompileBuffer& buffer, RecordFile& working, RecordFile& compiled, int from,
                         int to, int topSegNum, const CompileSettings& settings) {
    // Walking forward, the previous segment was repaired and read one step earlier.
    std::optional<SegmentRecord> last;
    int lastIndex = 0;
    for (int i = std::max(from, 1); i <= std::min(to, topSegNum); ++i) {
        const auto current = repairedRecord(working, i, settings);
        if (!current) continue;
        std::optional<SegmentRecord> previous;
        if (i > 1) {
            previous =
                (last && lastIndex == i - 1) ? last : repairedRecord(working, i - 1, settings);
            if (!previous) continue;
        }
        CompileSegment(buffer,
                       {*current, previous ? &*previous : nullptr, i, i == 1, i == topSegNum},
                       settings);
        compiled.writeBytes(i, encodeCompiled(buffer.segment));
        last = current;
        lastIndex = i;
    }
}

bool CompilePreviewSegment(CompileBuffer& buffer, const RecordFile& working, int n, int topSegNum,
                           const CompileSettings& settings) {
    auto r = working.read(n);
    if (!r) return false;
    ApplyZeroGuard(*r, settings.normalize.minFrequency);
    CompileSegment(buffer, {*r, nullptr, 1, true, topSegNum == 1}, settings);
    return true;
}

} // namespace quorvel
