/*
 * Checks the compiler's working compile against a workbench of working and compiled files.
 * Compiling one segment repairs its record in the working file and writes its compiled form. A
 * whole-session compile keeps exactly one compiled record per segment, even after the count drops.
 * A preview encodes a segment as an opening one without writing anything.
 */
#include "CompilerTestSupport.h"
#include "CompilerWorkbench.h"
#include "compiler/Compiler.h"
#include "compiler/FrequencyCode.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::plainSegment;

using Workbench = test::CompilerWorkbench;

TEST(WorkingCompile, RepairsTheWholeSegmentRecordItCompiles) {
    SegmentRecord r = plainSegment(7);
    // The time "90" is read as 90 seconds and written back as " 1:30.0".
    r.segmentTime = "90";
    r.frequency[1] = 80.0f;
    r.pitch[2] = 0.0f;
    r.waveform[3] = 7;
    Workbench w({plainSegment(1), r});
    w.compiler.compileSegment(2);

    const SegmentRecord repaired = *w.files.working().read(2);
    EXPECT_EQ(2, repaired.segmentNumber);
    EXPECT_EQ(QString(" 1:30.0"), repaired.segmentTime);
    EXPECT_EQ(1, repaired.timeRangeCode());
    // The 80 read back as 75, the zero pitch as 60 and waveform 7 as 3: the repaired values are
    // what gets compiled.
    EXPECT_FLOAT_EQ(75.0f, repaired.frequency[1]);
    EXPECT_FLOAT_EQ(60.0f, repaired.pitch[2]);
    EXPECT_EQ(3, repaired.waveform[3]);

    const CompiledSegment c = w.compiled(2);
    EXPECT_EQ(2, c.segmentNumber);
    // 90 s is 900 tenths, whose high byte 3 is combined with 0x20.
    EXPECT_EQ(900 / 256 | 0x20, c.timeHigh);
    EXPECT_EQ(0x4FBB, c.pitchCodes[2]);
    EXPECT_EQ(0xC0, c.waveforms & 0xC0);
}

TEST(WorkingCompile, WholeSessionKeepsOneRecordPerSegment) {
    Workbench w({plainSegment(1), plainSegment(2), plainSegment(3)});
    w.compiler.compileSession();
    ASSERT_EQ(3, w.files.compiled().count());
    EXPECT_EQ(0xFF, w.compiled(1).masterControl);
    EXPECT_EQ(0, w.compiled(2).masterControl);
    // The first, middle and last segments each get their own masterControl value: 0xFF, 0 and
    // 0x10.
    EXPECT_EQ(0x10, w.compiled(3).masterControl);
    // Fields the second segment did not rewrite hold the first one's values.
    EXPECT_EQ(w.compiled(1).frequencyCodes, w.compiled(2).frequencyCodes);

    w.session.segmentCount = 2; // a segment was deleted
    // Recompiling after the count drops to 2 truncates the compiled file to two records.
    w.compiler.compileSession();
    EXPECT_EQ(2, w.files.compiled().count());
    // Segment 2, now last, gets 0x81 in its first control byte.
    EXPECT_EQ(0x81, w.compiled(2).controlBytes[0]);
}

TEST(WorkingCompile, OneSegmentUsesItsPredecessorAndShowsTheBuffer) {
    SegmentRecord second = plainSegment(2);
    second.frequency[0] = 10.0f;
    second.frequency[4] = 10.0f;
    Workbench w({plainSegment(1), second, plainSegment(3)});
    std::vector<CompiledSegment> shown;
    w.compiler.showEncodedData = [&](const CompiledSegment& s) { shown.push_back(s); };
    w.compiler.compileSegment(2);
    // The callback sees the encoded segment exactly once. Segment 1 is only read as the
    // predecessor.
    ASSERT_EQ(1, shown.size());
    EXPECT_EQ(2, shown[0].segmentNumber);
    EXPECT_EQ(0x3A7D, shown[0].frequencyCodes[0]);
    EXPECT_EQ(0x04, shown[0].masterControl);
    EXPECT_EQ(shown[0], w.compiled(2));
    // Segment 3 is never compiled, and the flag for compiling one segment is cleared afterwards.
    EXPECT_TRUE(w.files.compiled().readBytes(3).isEmpty());
    EXPECT_FALSE(w.state.compileOneSegment);
}

TEST(WorkingCompile, PreviewCompilesAsAnOpeningSegmentAndWritesNothing) {
    SegmentRecord r = plainSegment(2);
    r.frequency[0] = 0.0f; // not yet repaired: the zero guard keeps it from the coder
    r.pitch[1] = 0.0f;
    Workbench w({plainSegment(1), r});
    w.session.minFrequency = FineMinFreq;
    const auto preview = w.compiler.previewSegment(2);
    ASSERT_TRUE(preview);
    // The preview is numbered 1 whatever segment it comes from.
    EXPECT_EQ(1, preview->segmentNumber);
    EXPECT_EQ(0xFF, preview->masterControl); // first, though not the last
    EXPECT_EQ(0, preview->controlBytes[0] & SessionEndBit);
    // The zero frequency is encoded as the session's minimum frequency.
    EXPECT_EQ(frequencyCode(FineMinFreq, w.scale.frequencyScale, FrequencyKind::Led),
              preview->frequencyCodes[0]);
    EXPECT_EQ(0x4FBB, preview->pitchCodes[1]);
    EXPECT_EQ(0, w.files.compiled().count());
    EXPECT_FLOAT_EQ(0.0f, w.files.working().read(2)->frequency[0]); // the record is left alone
    EXPECT_EQ(*preview, w.state.workingBuffer.segment); // shared with the working compile
    // Segment 5 is beyond the two segments, so no preview is returned.
    EXPECT_FALSE(w.compiler.previewSegment(5));
}
