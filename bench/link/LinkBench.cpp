// Throughput of the link against the simulated unit with the wire time modelled: 512 program
// messages of 71 bytes, each answered "Sent message okay" (6 bytes). The modelled time from the
// first queued message to the last reply is reported as a ratio to the pure wire time of those
// bytes; the benchmark's own time is what the program spends on it.

#include "support/ModelledLink.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <utility>

using namespace quorvel;

namespace {

constexpr int Messages = 512;
constexpr int MessageBytes = 71;
constexpr int ReplyBytes = 6;

// The link and the simulated unit on a clock that jumps from one event to the next.
class LinkRig : public bench::ModelledLink<> {
  public:
    using bench::ModelledLink<>::ModelledLink;

    // Seconds of modelled time to program `Messages` blocks.
    double program() {
        const double start = t;
        QByteArray data(64, '\x5A');
        for (int i = 0; i < Messages; ++i)
            link.send(*addressDataMessage(CommandCode::ProgramSessionFlash, 0x6C00 + 64 * i, data));
        runUntilIdle();
        return t - start;
    }
};

void programMessages(benchmark::State& state) {
    const int baud = int(state.range(0));
    const double wire = double(Messages) * (MessageBytes + ReplyBytes) * 10.0 / baud;
    double modelled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto link = std::make_unique<LinkRig>(baud);
        state.ResumeTiming();
        modelled = link->program();
        // The read-only form: the read-write one can clobber a double with this compiler.
        benchmark::DoNotOptimize(std::as_const(modelled));
        if (link->unit.framesReceived() < Messages + 2) state.SkipWithError("messages were lost");
    }
    state.counters["wire_s"] = wire;
    state.counters["modelled_s"] = modelled;
    state.counters["ratio"] = modelled / wire;
}

} // namespace

BENCHMARK(programMessages)->Arg(115200)->Arg(19200)->Unit(benchmark::kMillisecond);
