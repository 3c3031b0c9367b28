// The session timeline under the editor after an edit: reading the 250 records of the working
// copy, finding what changed and repainting it, on a session whose loops bring it near the
// one-week limit.

#include "compiler/SessionTimeline.h"
#include "compiler/ui/SessionTimelineView.h"
#include "platform/AppFolder.h"
#include "session/RecordFile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorvel;

namespace {

constexpr int Segments = 250;

// Ten-minute segments; segment 101 starts a loop over twenty of them repeated 40 times.
SegmentRecord segment(int n) {
    SegmentRecord r = defaultSegment('.', true);
    r.segmentNumber = static_cast<int16_t>(n);
    r.segmentTime = "10:00.0";
    r.flags = 0;
    r.frequency[0] = 1.0f + n % 40;
    r.amplitude[4] = static_cast<uint8_t>(n % 255);
    if (n == 101) {
        r.flags |= SegmentFlag::LoopStart;
        r.loopRepeat = 40;
        r.loopLength = 20;
    }
    return r;
}

struct Rig {
    QTemporaryDir dir;
    RecordFile working;
    SessionTimelineView view;
    NumberFormat format;

    Rig() {
        working.open(dir.filePath("temp.QVq"));
        for (int n = 1; n <= Segments; ++n)
            working.write(n, segment(n));
        view.resize(1600, view.minimumSizeHint().height());
        view.show();
        view.setTimeline(readSessionTimeline(working, Segments, format));
        view.repaint();
    }
    // What the window does after an edit: the records read again, the strip told.
    void refresh() {
        view.setTimeline(readSessionTimeline(working, Segments, format));
        QCoreApplication::processEvents();
    }
};

void RepaintAfterOneSegmentChange(benchmark::State& state) {
    Rig rig;
    int step = 0;
    for (auto _ : state) {
        SegmentRecord r = segment(180);
        r.amplitude[0] = static_cast<uint8_t>(++step % 255);
        rig.working.write(180, r);
        rig.refresh();
    }
    state.counters["painted"] = rig.view.paintedSegmentCount();
}
BENCHMARK(RepaintAfterOneSegmentChange)->Unit(benchmark::kMicrosecond);

void RepaintAfterATimeChange(benchmark::State& state) {
    Rig rig;
    int step = 0;
    for (auto _ : state) {
        SegmentRecord r = segment(180);
        r.segmentTime = (++step % 2) ? " 9:00.0" : "10:00.0";
        rig.working.write(180, r);
        rig.refresh();
    }
    state.counters["painted"] = rig.view.paintedSegmentCount();
}
BENCHMARK(RepaintAfterATimeChange)->Unit(benchmark::kMicrosecond);

} // namespace
