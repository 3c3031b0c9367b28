#pragma once
// The unit's session byte stream (sessionStream): a header block, then for every compiled record
// a loop marker or a packed segment that carries only what the unit does not have yet.

#include "compiler/CompileSegment.h"
#include "compiler/UploadImage.h"
#include "session/SessionState.h"

#include <vector>

namespace quorvel {

// Header mode: appends 0xF0 and the header block read from the header file (headerBlockContent:
// the count byte n and the n bytes after it). A warning about the file goes into the image's
// warnings, naming it as `fileName`.
void packSession(UploadImage& image, const QByteArray& headerFile, const QString& fileName = {});
// Segment mode: appends one entry per compiled record (loop markers included).
void packSession(UploadImage& image, const std::vector<CompiledSegment>& compiled);

// One stream entry. `first`: the session's first record or the first after a loop marker;
// `previous` is the record before it (unused when first).
QByteArray packedEntry(const CompiledSegment& record, const CompiledSegment* previous, bool first);

// Compiles a stored session for the unit with the upload buffer: segments of loops get a loop
// marker record in front and are compiled as first segments; each record is repaired
// (normalizeSegment) and zero-guarded in memory, the caller's records are left as they are.
std::vector<CompiledSegment> compileUploadRecords(CompileBuffer& uploadBuffer,
                                                  const std::vector<SegmentRecord>& records,
                                                  CompileSettings settings);

// The compile and the segment-mode pack of one session; the header block is appended before,
// by the header mode of packSession.
void compileSessionForUpload(UploadImage& image, CompileBuffer& uploadBuffer,
                             const std::vector<SegmentRecord>& records,
                             const CompileSettings& settings);

} // namespace quorvel
