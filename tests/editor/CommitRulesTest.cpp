// The rules that turn typed text into stored values, the presets and the tool-tip texts. The
// examples a user types are driven through the grid in GridEntryTest; these are the corners.

#include "EditorFixture.h"
#include "editor/FieldCommit.h"
#include "editor/Presets.h"
#include "editor/ToolTips.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {
// `point` reads '.' as the decimal separator and ',' as the group separator; `comma` swaps them,
// so "1,005" below is one and five thousandths.
const NumberFormat point{'.', ','};
const NumberFormat comma{',', '.'};
} // namespace

TEST(CommitRules, RoundingAndOverflowCorners) {
    // Halves to even, before the 0..255 limit: 254.5 stays 254, 255.5 would be 256.
    EXPECT_EQ(254, commitByteText("254.5", point));
    // 255.5 rounds half to even to 256, and only then does the limit bring it down to 255.
    EXPECT_EQ(255, commitByteText("255.5", point));
    // Text far past the byte range still ends at the upper limit of 255 rather than wrapping.
    EXPECT_EQ(255, commitByteText("32768", point)); // past the 16-bit conversion
    // A lone separator holds no digits and commits as 0.
    EXPECT_EQ(0, commitByteText(",", point));
    // Pitch also halves to even: 175.5 has the even neighbour 176. The upper pitch limit is 600.
    EXPECT_EQ(176, commitPitchText("175.5", point));
    EXPECT_EQ(600, commitPitchText("99999", point));

    // Frequencies round half up in the text, the carry running into the integer part.
    EXPECT_FLOAT_EQ(10.0f, commitFrequencyText("9.995", point, false, 0.1f));
    // With no integer digits, the carry from .995 still produces a whole 1.
    EXPECT_FLOAT_EQ(1.0f, commitFrequencyText(".995", point, false, 0.1f));
    // Without the fine flag two decimals are kept: 1.005 rounds half up to 1.01, read with the
    // comma as decimal separator.
    EXPECT_FLOAT_EQ(1.01f, commitFrequencyText("1,005", comma, false, 0.1f));
    // With the fine flag three decimals are kept, so 0.0015 rounds up to 0.002, which also equals
    // the lowest frequency passed last.
    EXPECT_FLOAT_EQ(0.002f, commitFrequencyText("0.0015", point, true, 0.002f));
    // Empty text commits the lowest frequency passed as the last argument.
    EXPECT_FLOAT_EQ(0.1f, commitFrequencyText("", point, false, 0.1f));
    // Thirty digits still commit the upper limit of 75 instead of failing to convert.
    EXPECT_FLOAT_EQ(75.0f,
                    commitFrequencyText("123456789012345678901234567890", point, true, 0.002f));
}

TEST(CommitRules, SoundModulationTextAndBits) {
    // The name is matched after trimming its spaces and regardless of case; "none" gives -1 and an
    // unknown name gives nullopt.
    EXPECT_EQ(-1, soundModulationFollowCode(-1, " none "));
    EXPECT_EQ(3, soundModulationFollowCode(-1, "White"));
    EXPECT_EQ(std::nullopt, soundModulationFollowCode(-1, "purple"));
    // With 2 as the first argument the text is not consulted and the result is 1.
    EXPECT_EQ(1, soundModulationFollowCode(2, "ignored"));
    // "None" on the left clears the on bit and the follow code, never the phase bit.
    EXPECT_EQ(0x0008 | 0x0003, withSoundModulation(0x0034 | 0x0008 | 0x0003, 0, -1));
    EXPECT_EQ(0x0240, withSoundModulation(0x0000, 1, 2));
    // The phase text sets a bit for index 1 and clears an existing one for index 0.
    EXPECT_EQ(0x0080, withModulationPhase(0x0000, 1, "180 degrees"));
    EXPECT_EQ(0x0000, withModulationPhase(0x0008, 0, "0 degrees"));
}

// Each field steps to the next entry of its own list: a value between entries goes to the next
// higher one (96 to 127), and the highest entry wraps to the first (Phase 170 to 0, Amplitude 255
// to 0).
TEST(Presets, StepThroughTheLists) {
    struct Case {
        FieldCode field;
        double v;
        int next;
    } cases[] = {
        {FieldCode::Amplitude, 255, 0},   {FieldCode::Amplitude, 0, 64},
        {FieldCode::Amplitude, 127, 128}, {FieldCode::Amplitude, 254, 255},
        {FieldCode::DcOffset, 96, 127},   {FieldCode::DcOffset, 126, 127},
        {FieldCode::DcOffset, 127, 192},  {FieldCode::DutyCycle, 15, 16},
        {FieldCode::DutyCycle, 100, 128}, {FieldCode::DutyCycle, 255, 0},
        {FieldCode::Phase, 100, 128},     {FieldCode::Phase, 169, 170},
        {FieldCode::Phase, 170, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.next, nextPreset(c.field, c.v)) << int(c.field) << " " << c.v;
    // Frequency has no preset list, so no next value exists.
    EXPECT_EQ(std::nullopt, nextPreset(FieldCode::Frequency, 1));
}

TEST(ToolTips, DescribeEveryKindOfBox) {
    SegmentRecord r = defaultSegment('.', true);
    r.frequency[0] = 12.34f;
    // Slots 0 to 3 describe the starting and 4 to 6 the ending red, green and blue values; slot 7
    // gets a bare "Frequency" text.
    r.frequency[7] = 1.0f;
    // Byte values show as a share of 255: 128 is 50%, 85 of phase is a third of 360, 120 degrees,
    // and a volume of 51 is 20%.
    r.amplitude[5] = 128;
    r.dcOffset[2] = 0;
    r.dutyCycle[4] = 255;
    r.phase[1] = 85;
    r.pitch[3] = 440.0f;
    r.volume[0] = 51;
    struct Case {
        FieldCode field;
        int index;
        bool fine;
        const char* text;
    } cases[] = {
        {FieldCode::Frequency, 0, false, "Starting red Frequency = 12.3Hz"},
        {FieldCode::Frequency, 0, true, "Starting red Frequency = 12.340Hz"},
        {FieldCode::Frequency, 7, false, "Frequency = 1.0Hz"},
        {FieldCode::Amplitude, 5, false, "Ending green Amplitude = 50%"},
        {FieldCode::DcOffset, 2, false, "Starting blue DC Offset = -99%"},
        {FieldCode::DutyCycle, 4, false, "Ending red Duty Cycle = 100%"},
        {FieldCode::Phase, 1, false, "Starting green phase = 120\u00B0"},
        {FieldCode::Pitch, 3, false, "Ending Right Sound Pitch = 440Hz"},
        {FieldCode::Volume, 0, false, "Starting Left Sound Volume = 20%"},
        {FieldCode::SegmentTime, 0, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.text), toolTipText(c.field, c.index, r, c.fine, {'.', ','}));
    // The tool tip writes the number with the format's decimal separator.
    EXPECT_EQ(QString("Starting red Frequency = 12,3Hz"),
              toolTipText(FieldCode::Frequency, 0, r, false, comma));
}

TEST(TextEditorCommit, CommitsCompileTheSegmentAndTimesRecomputeTheTotal) {
    // Segment 2 is made current and shown. The recorded compiles and time recomputes are then
    // cleared, so only the edits below are counted.
    test::EditorFixture f(3);
    f.session.currentSegment = 2;
    f.editor.showSegment(2);
    f.compiledSegments.clear();
    f.timeRecomputes = 0;

    f.editor.boxGotFocus(FieldCode::Amplitude, 1);
    f.editor.setBoxText(FieldCode::Amplitude, 1, "77");
    // Losing focus commits the typed value, compiles only the edited segment and clears the
    // pending edit state; a non-time field recomputes no total.
    f.editor.boxLostFocus(FieldCode::Amplitude, 1);
    EXPECT_EQ(77, f.record(2).amplitude[1]);
    EXPECT_EQ(std::vector<int>{2}, f.compiledSegments);
    EXPECT_EQ(0, f.timeRecomputes);
    EXPECT_FALSE(f.state.editPending);
    EXPECT_EQ(FieldCode::None, f.state.editField);

    f.editor.boxGotFocus(FieldCode::SegmentTime, 0);
    f.editor.setBoxText(FieldCode::SegmentTime, 0, "90");
    f.editor.boxLostFocus(FieldCode::SegmentTime, 0);
    // Ninety typed seconds are stored as " 1:30.0", and each time commit recomputes the total
    // once.
    EXPECT_EQ(QString(" 1:30.0"), f.record(2).segmentTime);
    EXPECT_EQ(1, f.timeRecomputes);

    // A closing window drops the pending edit.
    f.editor.boxGotFocus(FieldCode::Phase, 0);
    f.editor.setBoxText(FieldCode::Phase, 0, "200");
    f.editor.setClosingDown(true);
    // Once closing down, the commit does nothing and the later focus loss stores nothing either.
    // The phase keeps its distinct value, 2 * 10 + 0 + 3 = 23.
    f.editor.commitPendingEdit();
    f.editor.boxLostFocus(FieldCode::Phase, 0);
    EXPECT_EQ(23, f.record(2).phase[0]);
}

TEST(TextEditorCommit, LeavingAnUnchangedModulationListKeepsAWhiteFollow) {
    test::EditorFixture f;
    f.session.whiteEnabled = false;
    SegmentRecord r = defaultSegment('.', false);
    r.flags |= 0x0004 | 0x0030; // left modulation follows white
    f.load({r});
    // Without a white entry the list shows index 3 for the white follow.
    EXPECT_EQ(3, f.state.view.modulationSource[0]); // shown as blue: there is no white entry

    f.editor.boxGotFocus(FieldCode::SoundModulation, 0);
    f.editor.boxLostFocus(FieldCode::SoundModulation, 0);
    // Leaving the list unchanged must not turn the shown blue entry into stored flags, so the
    // white follow bits stay.
    EXPECT_EQ(0x0034, f.record(1).flags & 0x0034);

    f.editor.listChosen(FieldCode::SoundModulation, 0, 3); // blue picked on purpose
    // An explicit choice of the same entry does rewrite the flags.
    EXPECT_EQ(0x0024, f.record(1).flags & 0x0034);
}
