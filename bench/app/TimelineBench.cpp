// The session timeline under the editor after an edit: reading the 250 records of the working
// copy, finding what changed and repainting it, on a session whose loops bring it near the
// one-week limit; and a wheel notch of zoom or scroll, laid out and painted again.

#include "compiler/SessionTimeline.h"
#include "compiler/ui/SessionTimelineView.h"
#include "platform/AppFolder.h"
#include "session/RecordFile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWheelEvent>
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

// One wheel notch over the middle of the strip, and the paint that follows it.
void turnWheel(SessionTimelineView& view, int notches, Qt::KeyboardModifiers modifiers) {
    const QPointF at(view.width() / 2.0, view.height() / 2.0);
    QWheelEvent e(at, view.mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &e);
    QCoreApplication::processEvents();
}

// In notch by notch to the deepest zoom and out again: every scale the user passes through.
void ZoomInAndOut(benchmark::State& state) {
    Rig rig;
    int notch = 0;
    for (auto _ : state) {
        const bool in = (notch++ / 60) % 2 == 0;
        turnWheel(rig.view, in ? 1 : -1, Qt::ControlModifier);
    }
    state.counters["painted"] = rig.view.paintedSegmentCount();
}
BENCHMARK(ZoomInAndOut)->Unit(benchmark::kMicrosecond);

// Zoomed in on the loop, the wheel moving along it.
void ScrollZoomedIn(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < 20; ++i)
        turnWheel(rig.view, 1, Qt::ControlModifier);
    int notch = 0;
    for (auto _ : state)
        turnWheel(rig.view, (notch++ / 100) % 2 == 0 ? -1 : 1, Qt::NoModifier);
    state.counters["painted"] = rig.view.paintedSegmentCount();
}
BENCHMARK(ScrollZoomedIn)->Unit(benchmark::kMicrosecond);

} // namespace
