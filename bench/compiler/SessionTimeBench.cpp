// The session time of a 250-segment session with three nested loops totalling just under a week,
// against a plain 250-segment session. Both run the whole recomputation: reading the records
// from the working copy and the walk.
//
//   build/<dir>/bench/compiler/bench_compiler

#include "compiler/Compiler.h"
#include "platform/ScriptedHost.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorvel;

namespace {

constexpr int Segments = 250;

std::vector<int> plainTimes() {
    return std::vector<int>(Segments, 100);
}

// Loops on 1 (33 segments), 2 (32) and 3 (31), each repeated 32 times: every segment of the
// innermost loop plays about 34 000 times. Segments inside the loops last half a second; the
// ones after them fill the total up to one tenth below the limit.
std::vector<TimedSegment> nestedWeek() {
    std::vector<TimedSegment> s(Segments, TimedSegment{5, false, 0, 0});
    s[0] = {5, true, 32, 33};
    s[1] = {5, true, 32, 32};
    s[2] = {5, true, 32, 31};
    int64_t left = SessionTimeLimitTenths - 1 - walkSessionTime(s).tenths;
    for (int m = Segments - 1; m >= 33 && left > 0; --m) {
        const int extra = static_cast<int>(std::min<int64_t>(left, 6000 - 5));
        s[m].tenths += extra;
        left -= extra;
    }
    return s;
}

struct BenchSession {
    QTemporaryDir dir;
    WorkFiles files{AppFolder(dir.path())};
    SessionState session;
    CompilerState state;
    ScaleFactors scale;
    ScriptedHost host;
    SessionCompiler compiler{state, session, files, scale, host};

    explicit BenchSession(const std::vector<TimedSegment>& segments) {
        files.openAll();
        for (int n = 1; n <= Segments; ++n) {
            SegmentRecord r = defaultSegment('.', true);
            r.segmentNumber = static_cast<int16_t>(n);
            const TimedSegment& t = segments[n - 1];
            r.segmentTime = tenthsToTimeText(t.tenths, session.format);
            if (t.loopStart) {
                r.flags |= SegmentFlag::LoopStart;
                r.loopRepeat = static_cast<uint8_t>(t.loopRepeat);
                r.loopLength = static_cast<uint8_t>(t.loopLength);
            }
            files.working().write(n, r);
        }
        session.segmentCount = Segments;
    }
};

std::vector<TimedSegment> plainSession() {
    std::vector<TimedSegment> s;
    for (int t : plainTimes())
        s.push_back({t, false, 0, 0});
    return s;
}

void run(benchmark::State& bench, const std::vector<TimedSegment>& segments, const char* expected) {
    BenchSession s(segments);
    for (auto _ : bench) {
        const SessionTimeResult r = s.compiler.computeSessionTime();
        benchmark::DoNotOptimize(r);
    }
    if (s.state.sessionTimeText != expected) bench.SkipWithError("unexpected total");
}

void BM_SessionTime_Plain(benchmark::State& bench) {
    run(bench, plainSession(), "  0:41:40.0");
}
void BM_SessionTime_NestedLoopsNearOneWeek(benchmark::State& bench) {
    run(bench, nestedWeek(), "167:59:59.9");
}

void BM_Walk_Plain(benchmark::State& bench) {
    const auto s = plainSession();
    for (auto _ : bench)
        benchmark::DoNotOptimize(walkSessionTime(s));
}
void BM_Walk_NestedLoopsNearOneWeek(benchmark::State& bench) {
    const auto s = nestedWeek();
    for (auto _ : bench)
        benchmark::DoNotOptimize(walkSessionTime(s));
}

} // namespace

BENCHMARK(BM_SessionTime_Plain);
BENCHMARK(BM_SessionTime_NestedLoopsNearOneWeek);
BENCHMARK(BM_Walk_Plain);
BENCHMARK(BM_Walk_NestedLoopsNearOneWeek);
