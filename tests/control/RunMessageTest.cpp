// The run-segment message: a preview compile packed as a stream entry, duty cycles complemented,
// the end-of-session mark only where the run ends.

#include "control/RunMessage.h"

#include "compiler/CompileSegment.h"
#include "session/SegmentRecord.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

CompiledSegment preview(const SegmentRecord& r, bool isLast) {
    CompileBuffer buffer;
    compileSegmentRecord(buffer, {r, nullptr, 1, true, isLast}, CompileSettings{});
    return buffer.segment;
}

SegmentRecord dutySegment() {
    SegmentRecord r = defaultSegment('.', true);
    for (int c = 0; c < 4; ++c) {
        r.dutyCycle[c] = uint8_t(10 + c);     // start
        r.dutyCycle[c + 4] = uint8_t(20 + c); // end
    }
    return r;
}

} // namespace

TEST(RunMessage, DutyCyclesGoComplementedInTheStreamOrder) {
    const QByteArray entry = runSegmentEntry(preview(dutySegment(), false), false);
    // Every channel of a first segment sends duty cycles then phases, white first, start then
    // end: the duty-cycle pairs are the eight bytes before the eight phase bytes.
    ASSERT_GT(entry.size(), 16);
    const QByteArray duty = entry.mid(entry.size() - 16, 8);
    const QByteArray expected = QByteArray::fromHex("F2E8F3E9F4EAF5EB"); // 255-13, 255-23, ...
    EXPECT_EQ(duty.toHex(), expected.toHex());
}

TEST(RunMessage, OnlyTheRunsLastSegmentEndsTheSession) {
    const SegmentRecord r = dutySegment();
    // Compiled as the session's only segment, but not the last one the run plays.
    const QByteArray middle = runSegmentEntry(preview(r, true), false);
    const QByteArray last = runSegmentEntry(preview(r, false), true);
    const uint8_t mcb = uint8_t(last[2]);
    EXPECT_TRUE(mcb & 0x10);
    // Four channels: CB3, CB2, CB1, CB0 follow the master byte.
    EXPECT_TRUE(uint8_t(last[6]) & 0x80);
    EXPECT_FALSE(uint8_t(middle[6]) & 0x80);
    EXPECT_TRUE(uint8_t(last[0]) & 0x20);
}

TEST(RunMessage, FrameCarriesTheEntry) {
    const CompiledSegment s = preview(dutySegment(), false);
    const QByteArray entry = runSegmentEntry(s, true);
    const MessageRecord m = runSegmentMessage(s, true);
    const QByteArray bytes = m.bytes();
    ASSERT_EQ(bytes.size(), entry.size() + 5);
    EXPECT_EQ(uint8_t(bytes[0]), 0xA3);
    EXPECT_EQ(uint8_t(bytes[1]), 0x31);
    EXPECT_EQ(uint8_t(bytes[2]), entry.size() + 5);
    EXPECT_EQ(bytes.mid(3, entry.size()), entry);
    int sum = 0;
    for (int i = 0; i < bytes.size() - 2; ++i)
        sum += uint8_t(bytes[i]);
    EXPECT_EQ(uint8_t(bytes[bytes.size() - 2]) * 256 + uint8_t(bytes[bytes.size() - 1]), sum);
}
