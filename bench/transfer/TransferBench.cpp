// Every long transfer through the simulated unit at 115200 baud with the wire time modelled: an
// overwrite of a full 32 KiB image (with and without the read-back), the same with one reply in
// seven damaged, an archive and a restore of that image, the code-memory dump and an operating
// code update. The modelled time from the job's start to its end is reported as a ratio to the
// pure wire time of every byte exchanged (messages and replies); the benchmark's own time is what
// the program spends on it.

#include "firmware/CodeUpdateFile.h"
#include "firmware/MemoryDumpJob.h"
#include "firmware/OsUpdateJob.h"
#include "firmware/S19Conversion.h"
#include "support/ModelledLink.h"
#include "support/S19Fixture.h"
#include "transfer/ArchiveJob.h"
#include "transfer/FlashMap.h"
#include "transfer/ProgramImageJob.h"
#include "transfer/RestoreJob.h"
#include "transfer/SessionTableJob.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace quorvel;
using flashmap::SessionTableAddress;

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

// As much as the data area takes: its next free address stays below the table.
UploadPlan fullImage() {
    constexpr int End = SessionTableAddress - 128;
    UploadPlan plan;
    plan.image.bytes.resize(End - 0x6C00);
    for (int i = 0; i < plan.image.bytes.size(); ++i)
        plan.image.bytes[i] = char((i * 31 + 7) & 0x7F);
    plan.sessions = {{"full.QVw", "full.QVw", false}};
    plan.tableEntries = {0x6C00, End};
    return plan;
}

// A unit that holds the full image, put there before the clock starts.
void storeFullImage(ModelledTransfer& rig) {
    ProgramImageJob upload(rig.link, rig.host, fullImage(), true, false);
    rig.run(upload);
}

// The unit's stored sessions as an archive holds them.
Archive archiveOf(const SimulatedUnit& unit) {
    Archive archive;
    archive.sessions = 1;
    archive.table = unit.flash().read(SessionTableAddress, 4);
    for (int a = 0x6C00; a < SessionTableAddress - 128; a += 64)
        archive.blocks.push_back({a, unit.flash().read(a, 64)});
    return archive;
}

// An operating code update of the whole code area (96 pages of 512 bytes), programmed 32 bytes
// a line.
CodeUpdateFile codeUpdate() {
    const QByteArray s19 = test::s19Code(0x3000, 0xF000, [](int a) { return (a >> 5) * 7 + a; });
    return checkCodeUpdate(convertS19(s19, nullptr).fileBytes()).file;
}

struct Measure {
    std::function<void(ModelledTransfer&)> prepare = [](ModelledTransfer&) {};
    std::function<std::unique_ptr<Job>(ModelledTransfer&)> job;
    UnitFaults faults;
};

struct Run {
    bool done = false;
    QString text;
    double modelled = 0; // seconds from the job's start to its end
    double wire = 0;     // seconds the bytes exchanged take on the wire
};

// The job on a fresh unit with the given faults.
Run runOnce(const Measure& m, const UnitFaults& faults) {
    auto rig = std::make_unique<ModelledTransfer>(Baud);
    m.prepare(*rig);
    rig->unit.setFaults(faults);
    std::unique_ptr<Job> job = m.job(*rig);
    const double start = rig->t;
    const qint64 before = rig->port.sent + rig->port.received;
    Run run;
    run.done = rig->run(*job);
    run.text = job->text();
    run.modelled = rig->t - start;
    run.wire = double(rig->port.sent + rig->port.received - before) * 10.0 / Baud;
    return run;
}

// Runs the job once per iteration and reports the modelled time against the wire time of the
// bytes it exchanged; with faults, also against the modelled time of a clean run.
void measure(benchmark::State& state, const Measure& m) {
    Run run;
    for (auto _ : state) {
        run = runOnce(m, m.faults);
        if (!run.done) state.SkipWithError(run.text.toLocal8Bit().constData());
    }
    state.counters["wire_s"] = run.wire;
    state.counters["modelled_s"] = run.modelled;
    state.counters["ratio"] = run.modelled / run.wire;
    if (m.faults.corruptEvery > 0)
        state.counters["vs_clean"] = run.modelled / runOnce(m, {}).modelled;
}

std::unique_ptr<Job> upload(ModelledTransfer& rig, bool verify) {
    return std::make_unique<ProgramImageJob>(rig.link, rig.host, fullImage(), true, verify);
}

void overwriteFullImage(benchmark::State& state) {
    const bool verify = state.range(0) != 0;
    measure(state,
            {.job = [verify](ModelledTransfer& rig) { return upload(rig, verify); }, .faults = {}});
}

// One reply in seven comes with a wrong checksum: the link sends that message again at once.
void overwriteWithDamagedReplies(benchmark::State& state) {
    UnitFaults faults;
    faults.corruptEvery = 7;
    const bool verify = state.range(0) != 0;
    measure(state, {.job = [verify](ModelledTransfer& rig) { return upload(rig, verify); },
                    .faults = faults});
}

void archiveFullImage(benchmark::State& state) {
    measure(state, {.prepare = storeFullImage,
                    .job =
                        [](ModelledTransfer& rig) {
                            SessionTableJob read(rig.link, rig.host);
                            rig.run(read);
                            return std::make_unique<ArchiveJob>(rig.link, rig.host, read.table(),
                                                                rig.folder.file("bench.QVk"));
                        },
                    .faults = {}});
}

void restoreFullImage(benchmark::State& state) {
    measure(state, {.job =
                        [](ModelledTransfer& rig) {
                            ModelledTransfer source(Baud);
                            storeFullImage(source);
                            return std::make_unique<RestoreJob>(rig.link, rig.host,
                                                                archiveOf(source.unit));
                        },
                    .faults = {}});
}

void dumpMemory(benchmark::State& state) {
    measure(state, {.job =
                        [](ModelledTransfer& rig) {
                            rig.link.sendModeChange(UnitMode::Dl2);
                            rig.runUntilIdle();
                            return std::make_unique<MemoryDumpJob>(rig.link, rig.host,
                                                                   rig.folder.file(DumpFileName));
                        },
                    .faults = {}});
}

void updateOperatingCode(benchmark::State& state) {
    measure(state, {.job =
                        [](ModelledTransfer& rig) {
                            return std::make_unique<OsUpdateJob>(rig.link, rig.host, codeUpdate(),
                                                                 "bench.QV2");
                        },
                    .faults = {}});
}

} // namespace

BENCHMARK(overwriteFullImage)->ArgName("verify")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(overwriteWithDamagedReplies)
    ->ArgName("verify")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(archiveFullImage)->Unit(benchmark::kMillisecond);
BENCHMARK(restoreFullImage)->Unit(benchmark::kMillisecond);
BENCHMARK(dumpMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(updateOperatingCode)->Unit(benchmark::kMillisecond);
