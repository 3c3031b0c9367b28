/*
 * Builds an editor test bench on a working copy in a temporary application folder. The constructor
 * wires the editor's first three hooks to a list of compiled segment numbers and two counters,
 * then loads one distinct record per segment. `load` truncates the working file, writes the
 * records, sets the count and current segment, then tells the editor the session was replaced
 * before showing segment 1. `record` and `workingBytes` read back what the editor stored.
 */
#include "EditorFixture.h"

#include <QFile>

namespace quorvel::test {

// Values mix segment and slot: for k = 2, slot 0 holds amplitude 20, DC offset 21, duty cycle 22
// and phase 23, frequencies run 2.0 to 2.7 and pitches 120 to 123.
SegmentRecord distinctSegment(int k, const NumberFormat& fmt) {
    SegmentRecord r = defaultSegment(fmt.decimalSeparator, true);
    r.segmentNumber = int16_t(k);
    for (int slot = 0; slot < 8; ++slot) {
        r.frequency[slot] = float(k) + slot / 10.0f;
        r.amplitude[slot] = uint8_t(k * 10 + slot);
        r.dcOffset[slot] = uint8_t(k * 10 + slot + 1);
        r.dutyCycle[slot] = uint8_t(k * 10 + slot + 2);
        r.phase[slot] = uint8_t(k * 10 + slot + 3);
    }
    for (int slot = 0; slot < 4; ++slot) {
        r.pitch[slot] = float(100 + k * 10 + slot);
        r.volume[slot] = uint8_t(k * 10 + slot + 4);
    }
    return r;
}

EditorFixture::EditorFixture(int segments, NumberFormat fmt)
    : editor(state, session, files, host, consistency,
             EditorHooks{[this](int n) { compiledSegments.push_back(n); },
                         [this] { ++sessionCompiles; },
                         [this] { ++timeRecomputes; },
                         {},
                         {},
                         {}}) {
    session.format = fmt;
    files.openAll();
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= segments; ++k)
        records.push_back(distinctSegment(k, fmt));
    load(records);
}

void EditorFixture::load(const std::vector<SegmentRecord>& records) {
    files.working().truncate(0);
    // Records are written at 1-based positions, so record 1 is segment 1.
    for (size_t i = 0; i < records.size(); ++i)
        files.working().write(int(i) + 1, records[i]);
    session.segmentCount = int(records.size());
    session.currentSegment = 1;
    // The editor is told of the new session only after the file and the count match the records.
    editor.sessionReplaced();
    editor.showSegment(1);
}

SegmentRecord EditorFixture::record(int n) {
    // A record that cannot be read comes back as a default-constructed one.
    return files.working().read(n).value_or(SegmentRecord{});
}

QByteArray EditorFixture::workingBytes() const {
    QFile f(files.path(WorkFileName::Working));
    // An unopenable file yields an empty byte array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace quorvel::test
