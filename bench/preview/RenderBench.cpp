// One hour of a session rendered at 48000 Hz in the blocks a player pulls: six one-minute
// segments played ten times through a loop, every parameter ramping, red and blue flickering.
// In the first case the left side follows red; in the second both sides follow a channel, the
// most work a frame can take. The target is well under 10 s per hour on one core.
//
//   build/<dir>/bench/preview/bench_preview

#include "preview/SessionSynth.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace quorvel;

namespace {

constexpr int Block = 4096;

std::shared_ptr<const PreviewSession> oneHour(bool bothSidesModulated) {
    std::vector<SegmentRecord> records;
    for (int n = 1; n <= 6; ++n) {
        SegmentRecord r = defaultSegment('.', true);
        r.segmentNumber = static_cast<int16_t>(n);
        r.segmentTime = " 1:00.0";
        r.frequency = {4.0f * n, 1, 10, 1, 4.0f * n + 4, 1, 12, 1};
        r.waveform = {1, 0, 2, 0};
        r.amplitude[4] = 128;
        r.pitch = {100.0f + 10 * n, 150, 200.0f + 10 * n, 180};
        r.volume = {200, 255, 120, 255};
        r.flags |= SegmentFlag::LeftModOn;                                   // follows red
        if (bothSidesModulated) r.flags |= SegmentFlag::RightModOn | 0x0200; // follows blue
        records.push_back(r);
    }
    records[0].flags |= SegmentFlag::LoopStart;
    records[0].loopRepeat = 9;
    records[0].loopLength = 6;
    return std::make_shared<const PreviewSession>(records, NormalizeOptions{});
}

void renderHour(benchmark::State& bench, bool bothSidesModulated) {
    const auto session = oneHour(bothSidesModulated);
    std::vector<float> left(Block), right(Block);
    for (auto _ : bench) {
        SessionSynth synth(session);
        while (!synth.atEnd())
            synth.render(left.data(), right.data(), Block);
        benchmark::DoNotOptimize(left.data());
        if (synth.position() != int64_t(3600) * DefaultSampleRate)
            bench.SkipWithError("not one hour");
    }
}

void BM_RenderOneHour_LeftModulated(benchmark::State& bench) {
    renderHour(bench, false);
}
void BM_RenderOneHour_BothSidesModulated(benchmark::State& bench) {
    renderHour(bench, true);
}

} // namespace

BENCHMARK(BM_RenderOneHour_LeftModulated)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RenderOneHour_BothSidesModulated)->Unit(benchmark::kSecond)->Iterations(1);
