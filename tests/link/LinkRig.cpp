/*
 * Drives a link on a fake clock in 10 ms ticks. When a simulated unit is the peer, bytes arrive at
 * the wire times its port reports. step() either jumps t to the next wire event before the tick
 * and calls bytesArrived(), or advances to the tick and calls link.tick(). runFor and runUntil
 * loop over step(). sync() copies t into the host clock before each call, so the link reads the
 * rig's time.
 */
#include "LinkRig.h"

#include <QTextStream>

namespace quorvel::test {

namespace {

constexpr double TickSeconds = 0.01;

} // namespace

// Port 4 is mapped to the simulated unit or to a scripted path; with a unit, the scripted port is
// still passed as well.
LinkRig::LinkRig(Peer peer, UnitConfig config) : StandaloneLink(host, dir.folder()) {
    sync();
    settings.portNumber = 4;
    if (peer == Peer::Unit) {
        unit = std::make_unique<SimulatedUnit>(config);
        simPort = std::make_unique<SimulatedPort>(*unit, [this] { return t; });
        ports.point(4, PortMap::SimulatedUnitPath);
        link.setPorts(&scripted, simPort.get());
    } else {
        ports.point(4, "/dev/scripted");
        link.setPorts(&scripted);
    }
}

void LinkRig::step() {
    if (arrivals && simPort) {
        const double wire = simPort->nextWireEvent();
        // Only a wire event strictly between now and the next tick is taken; otherwise the tick
        // runs.
        if (wire > t && wire < nextTick) {
            t = wire;
            sync();
            // A wire event can leave no bytes waiting, and then no arrival is reported.
            if (simPort->bytesWaiting() > 0) link.bytesArrived();
            return;
        }
    }
    t = std::max(t, nextTick);
    nextTick = t + TickSeconds;
    sync();
    link.tick();
}

void LinkRig::runFor(double seconds) {
    const double end = t + seconds;
    while (t < end)
        step();
}

bool LinkRig::run(Job& job, double seconds) {
    job.start();
    runUntil([&] { return !job.running(); }, seconds);
    return job.done();
}

void LinkRig::tick() {
    nextTick = t + TickSeconds;
    link.tick();
}

bool LinkRig::open(const QString& baud) {
    link.setBaud(baud);
    link.togglePort();
    return link.portOpen();
}

bool LinkRig::openAndSettle(const QString& baud) {
    return open(baud) && runUntil([&] { return idle() && link.unitVersion() != 0; }, 5);
}

Ticket LinkRig::sendProgram(int address) {
    QByteArray data(64, '\0');
    for (int i = 0; i < 64; ++i)
        data[i] = char((address + i) & 0xFF);
    return link.send(*addressDataMessage(CommandCode::ProgramSessionFlash, address, data));
}

QStringList LinkRig::logLines() const {
    QFile f(const_cast<LinkRig*>(this)->link.log().path());
    // Returns an empty list when the log file cannot be opened, e.g. when it was never opened.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

} // namespace quorvel::test
