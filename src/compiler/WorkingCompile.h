#pragma once
// The working compile keeps the compiled work file holding one compiled record per segment of the
// open session; the preview compile compiles one segment as if it opened a session. Both work
// record by record on the files, without loading the session.

#include "compiler/CompileSegment.h"
#include "session/RecordFile.h"

namespace quorvel {

// Repairs (normalizeSegment) and compiles segments from..to (within 1..segmentCount) of the
// working copy and writes each as record i of the compiled file; segment 1 is the only first
// segment, segment segmentCount the last. A segment whose record cannot be read is skipped and
// leaves the buffer as it was.
void compileWorkingRange(CompileBuffer& buffer, RecordFile& working, RecordFile& compiled, int from,
                         int to, int segmentCount, const CompileSettings& settings);

// Compiles segment n into the buffer with segmentNumber 1 as a session's first segment; writes
// nothing. False when the record cannot be read (the buffer is then untouched).
bool compilePreviewSegment(CompileBuffer& buffer, const RecordFile& working, int n,
                           int segmentCount, const CompileSettings& settings);

} // namespace quorvel
