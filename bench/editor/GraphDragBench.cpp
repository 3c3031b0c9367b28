// One step of dragging a line end in the graphics editor on a 250-segment session: the value
// stored into the working copy through the editor's history (the segment compiled, as in the
// editor, and the hidden text editor grid brought up to date) and the one graph that changed
// repainted. Target: under 2 ms a step.
//
//   build/<dir>/bench/editor/bench_editor

#include "compiler/Compiler.h"
#include "editor/GraphicsEditor.h"
#include "editor/ui/GraphCanvas.h"
#include "editor/ui/GraphicsEditorView.h"
#include "editor/ui/TextEditorGrid.h"
#include "platform/ScriptedHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorvel;

namespace {

constexpr int Segments = 250;

struct BenchEditor {
    QTemporaryDir dir;
    WorkFiles files{AppFolder(dir.path())};
    Settings settings = Settings::defaults(dir.path());
    SessionState session;
    EditorState state;
    CompilerState compilerState;
    ScaleFactors scales;
    ScriptedHost host;
    ConsistencyState consistency;
    SessionCompiler compiler{compilerState, session, files, scales, host};
    TextEditor text{state, session, files, host, consistency};
    GraphicsEditor graphics{state.graphics, settings, session, files, text, host, consistency};
    // As in the main window: the text editor grid is there, hidden, and follows every change.
    TextEditorGrid grid{text};
    GraphicsEditorView view{graphics, text};

    BenchEditor() {
        files.openAll();
        for (int n = 1; n <= Segments; ++n) {
            SegmentRecord r = defaultSegment('.', true);
            r.segmentNumber = static_cast<int16_t>(n);
            files.working().write(n, r);
        }
        session.segmentCount = Segments;
        session.currentSegment = Segments / 2;
        text.setHooks({[this](int n) { compiler.compileSegment(n); },
                       [this] { compiler.compileSession(); },
                       [this] { compiler.computeSessionTime(); },
                       {},
                       {},
                       {}});
        view.resize(1200, 600);
        view.show();
        graphics.enter();
        QApplication::processEvents();
    }
};

void BM_DragStep(benchmark::State& bench) {
    BenchEditor e;
    GraphCanvas* canvas = e.view.canvas();
    const GraphCell cell{1, 2}; // the current segment's green line, in the middle column
    const QPointF start = e.graphics.endPoint(cell, LineEnd::Start);
    e.graphics.press({start.x() + 2, start.y()}, false);
    if (!e.state.graphics.editing) bench.SkipWithError("the line end was not taken");
    const QRectF rect = e.state.graphics.geometry.cellRect(cell);
    int step = 0;
    for (auto _ : bench) {
        // Up and down the graph, so that every step stores a new value.
        const double share = (step++ % 50) / 50.0;
        e.graphics.dragTo({start.x(), rect.top() + 4 + share * (rect.height() - 8)});
        canvas->repaint(canvas->graphRect(cell));
    }
    e.graphics.release();
    if (!e.text.canUndo()) bench.SkipWithError("the drag was not recorded");
}

} // namespace

BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The widgets need an application object for the whole run.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
