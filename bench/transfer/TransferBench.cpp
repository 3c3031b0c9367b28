// An overwrite of a full 32 KiB image through the simulated unit at 115200 baud with the wire
// time modelled, with and without the read-back. The modelled time from the first message to the
// end is reported as a ratio to the pure wire time of every byte exchanged (messages and
// replies); the benchmark's own time is what the program spends on it.

#include "support/ModelledLink.h"
#include "transfer/ProgramImageJob.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace quorvel;

namespace {

constexpr int Baud = 115200;

// The simulated port, counting the bytes that cross the wire each way.
class CountingPort : public SimulatedPort {
  public:
    using SimulatedPort::SimulatedPort;
    QByteArray read(int maxBytes) override {
        const QByteArray bytes = SimulatedPort::read(maxBytes);
        received += bytes.size();
        return bytes;
    }
    bool write(const QByteArray& bytes) override {
        sent += bytes.size();
        return SimulatedPort::write(bytes);
    }
    qint64 sent = 0;
    qint64 received = 0;
};

// The link and the unit on a clock that jumps from one event to the next.
using ModelledTransfer = bench::ModelledLink<CountingPort>;

UploadPlan fullImage() {
    UploadPlan plan;
    plan.image.bytes.resize(0xEC00 - 0x6C00 - 1);
    for (int i = 0; i < plan.image.bytes.size(); ++i)
        plan.image.bytes[i] = char((i * 31 + 7) & 0x7F);
    plan.sessions = {{"full.QVw", "full.QVw", false}};
    plan.tableEntries = {0x6C00, 0xEC00};
    return plan;
}

void overwriteFullImage(benchmark::State& state) {
    const bool verify = state.range(0) != 0;
    const UploadPlan plan = fullImage();
    double modelled = 0;
    double wire = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<ModelledTransfer>(Baud);
        const double start = rig->t;
        const qint64 sentBefore = rig->port.sent;
        const qint64 receivedBefore = rig->port.received;
        state.ResumeTiming();
        ProgramImageJob upload(rig->link, rig->host, plan, true, verify);
        if (!rig->run(upload)) state.SkipWithError(upload.text().toLocal8Bit().constData());
        modelled = rig->t - start;
        const qint64 bytes = rig->port.sent - sentBefore + rig->port.received - receivedBefore;
        wire = double(bytes) * 10.0 / Baud;
        if (rig->unit.flash().read(0x6C00, 16) != plan.image.bytes.left(16))
            state.SkipWithError("the image did not arrive");
    }
    state.counters["wire_s"] = wire;
    state.counters["modelled_s"] = modelled;
    state.counters["ratio"] = modelled / wire;
}

} // namespace

BENCHMARK(overwriteFullImage)->ArgName("verify")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
