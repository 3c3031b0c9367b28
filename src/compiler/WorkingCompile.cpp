/*
 * Compiles working segments one at a time into the compiled file, each with the repaired record
 * before it; a preview compiles one record alone into the buffer and writes nothing.
 */
#include "compiler/WorkingCompile.h"

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

// Normalizes segment n in the working file, then reads it back and applies the zero guard with the
// minimum frequency; nothing comes back when normalizing or reading fails.
std::optional<SegmentRecord> repairedRecord(RecordFile& working, int n,
                                            const CompileSettings& settings) {
    if (!normalizeSegment(working, n, settings.normalize)) return std::nullopt;
    auto r = working.read(n);
    if (r) applyZeroGuard(*r, settings.normalize.minFrequency);
    return r;
}

} // namespace

void compileWorkingRange(CompileBuffer& buffer, RecordFile& working, RecordFile& compiled, int from,
                         int to, int segmentCount, const CompileSettings& settings) {
    // Walking forward, the previous segment was repaired and read one step earlier.
    std::optional<SegmentRecord> last;
    int lastIndex = 0;
    // The range is clipped to 1..segmentCount, so out-of-range bounds compile fewer segments or
    // none.
    for (int i = std::max(from, 1); i <= std::min(to, segmentCount); ++i) {
        const auto current = repairedRecord(working, i, settings);
        if (!current) continue;
        std::optional<SegmentRecord> previous;
        if (i > 1) {
            previous =
                (last && lastIndex == i - 1) ? last : repairedRecord(working, i - 1, settings);
            // A segment whose predecessor cannot be repaired or read is skipped, not compiled as
            // if it came first.
            if (!previous) continue;
        }
        compileSegmentRecord(
            buffer, {*current, previous ? &*previous : nullptr, i, i == 1, i == segmentCount},
            settings);
        // Each segment's encoded bytes go to its own record number in the compiled file.
        compiled.writeBytes(i, encodeCompiled(buffer.segment));
        last = current;
        lastIndex = i;
    }
}

bool compilePreviewSegment(CompileBuffer& buffer, const RecordFile& working, int n,
                           int segmentCount, const CompileSettings& settings) {
    auto r = working.read(n);
    if (!r) return false;
    applyZeroGuard(*r, settings.normalize.minFrequency);
    // Compiled as segment 1 and as the first, with no previous record, and as the last only in a
    // one-segment session; unlike the range, the record is not normalized first.
    compileSegmentRecord(buffer, {*r, nullptr, 1, true, segmentCount == 1}, settings);
    return true;
}

} // namespace quorvel
