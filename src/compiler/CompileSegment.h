#pragma once
// The first stage of the translation to the unit's stream: one segment record, compared with the
// segment played before it, becomes a CompiledSegment of unit-ready numbers and change masks.

#include "compiler/CompiledSegment.h"
#include "session/NormalizeSegment.h"
#include "session/ScaleFactors.h"
#include "session/SegmentRecord.h"

namespace quorvel {

// A compile buffer lives across segments on purpose: a field that the compile of a segment does
// not rewrite keeps the value the previous segment left, and that value is what gets stored. The
// working and preview compiles share one buffer, the upload compile has its own.
struct CompileBuffer {
    CompiledSegment segment;
};

struct CompileSettings {
    int channels = 4; // 3 while the white channel is disabled: white is then never compiled
    ScaleFactors scale;
    NormalizeOptions normalize; // decimal separator of the time texts, lowest LED frequency
    // The upload sends 255 minus the duty cycle; the working and preview compiles keep it as is.
    bool complementDutyCycle = false;
};

struct SegmentToCompile {
    const SegmentRecord& current;
    const SegmentRecord* previous = nullptr; // the segment played before; unused when first
    int segmentNumber = 1;
    bool firstSegment = true;
    bool isLast = false;
};

void compileSegmentRecord(CompileBuffer& buffer, const SegmentToCompile& segment,
                          const CompileSettings& settings);

// Copies the sound-modulation bits of flags into Control1 and Control2, keeping their other bits.
void setModulationBits(uint16_t segFlags, uint8_t& cb1, uint8_t& cb2);

// A frequency of exactly 0 becomes minFreq and a pitch of 0 becomes 60 Hz, so no zero reaches
// the frequency coder.
void applyZeroGuard(SegmentRecord& r, float minFreq);

} // namespace quorvel
