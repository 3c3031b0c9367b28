// The long run of the window stress: the real window on the offscreen platform against the
// simulated unit, a thousand random actions per seed (unit commands, Cancel, Stop, menus,
// panels, the port). Build it with the sanitizers (./dev test does) to look for memory faults;
// it fails when a command overran its time limits or the unit stayed busy at the end.

#include "app/WindowStress.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace quorvel;

namespace {

void windowStress(benchmark::State& state) {
    int jobs = 0;
    for (auto _ : state) {
        test::TempAppFolder dir;
        test::TempAppFolder files;
        AppContext ctx{dir.folder()};
        test::StressHost host;
        auto window = test::startStressWindow(ctx, host, dir);
        test::WindowStress stress(*window, host, files, unsigned(state.range(0)));
        for (int i = 0; i < 1000; ++i)
            stress.step();
        jobs = stress.jobsStarted();
        if (!stress.settle())
            state.SkipWithError(("still busy after: " + stress.recent()).toStdString().c_str());
        else if (!stress.overruns().isEmpty())
            state.SkipWithError(
                ("overran: " + stress.overruns().join(" | ")).toStdString().c_str());
    }
    state.counters["jobs"] = jobs;
}

} // namespace

BENCHMARK(windowStress)->Arg(11)->Arg(12)->Arg(13)->Iterations(1)->Unit(benchmark::kSecond);
