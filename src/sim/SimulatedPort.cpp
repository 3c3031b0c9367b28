/*
 * Models a serial port wired to a SimulatedUnit, with no real I/O. write() queues bytes, each
 * stamped with the time it finishes crossing the wire. Every other public call first runs pump(),
 * which delivers the due bytes to the unit, moves the unit's output into a bounded receive buffer,
 * and records an unplug once per open. Time comes from the Clock passed in, so tests can step it,
 * and nextWireEvent() tells them when pumping next has work to do.
 */
#include "sim/SimulatedPort.h"

#include "sim/UnitWire.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace quorvel {

namespace {

// The driver buffers of a USB-serial bridge; more than this is an overflow, never unbounded growth.
constexpr int TransmitBufferSize = 4096;
constexpr int ReceiveBufferSize = 4096;

} // namespace

SimulatedPort::SimulatedPort(SimulatedUnit& unit, Clock clock)
    : unit_(unit), clock_(std::move(clock)) {}

SimulatedPort::Clock SimulatedPort::steadyClock() {
    return [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
}

// Events are cleared on open, so an unplug reported for an earlier open does not reappear.
PortOpenResult SimulatedPort::open(const QString& device, int baud) {
    pump();
    if (open_) return {PortOpenError::InUse, QStringLiteral("Port already open")};
    if (!unit_.isPluggedIn()) return {PortOpenError::NoSuchPort, QStringLiteral("No such device")};
    open_ = true;
    unplugReported_ = false;
    device_ = device;
    baud_ = baud;
    toUnit_.clear();
    received_.clear();
    events_.clear();
    return {};
}

void SimulatedPort::close() {
    pump();
    open_ = false;
    toUnit_.clear();
    received_.clear();
}

bool SimulatedPort::setBaud(int baud) {
    pump();
    baud_ = baud;
    return true;
}

bool SimulatedPort::alive() {
    pump();
    return open_ && unit_.isPluggedIn();
}

void SimulatedPort::pump() {
    const double now = clock_();
    // unplugReported_ limits the event to one per open, and the queued and buffered bytes are
    // dropped along with the connection.
    if (open_ && !unit_.isPluggedIn() && !unplugReported_) {
        events_.push_back(CommEvent::Unplugged);
        unplugReported_ = true;
        toUnit_.clear();
        received_.clear();
    }
    // Each byte reaches the unit stamped with its own finish time, not with now, so a late pump
    // still gives the unit correct timing.
    while (!toUnit_.empty() && toUnit_.front().done <= now) {
        const char byte = char(toUnit_.front().value);
        unit_.receive(QByteArrayView(&byte, 1), baud_, toUnit_.front().done);
        toUnit_.pop_front();
    }
    // The unit's output is taken even while the port is closed, so whatever it sends then is
    // discarded.
    const QByteArray heard = unit_.transmit(now, baud_);
    if (!open_ || heard.isEmpty()) return;
    // For example, with 4000 bytes buffered and 200 heard, 96 are kept and one ReceiveOverflow
    // event is recorded.
    const qsizetype room = ReceiveBufferSize - received_.size();
    received_.append(heard.left(room));
    if (heard.size() > room) events_.push_back(CommEvent::ReceiveOverflow);
}

double SimulatedPort::nextWireEvent() const {
    const double toUnit = toUnit_.empty() ? SimulatedUnit::Never : toUnit_.front().done;
    return std::min(toUnit, unit_.nextOutputTime());
}

int SimulatedPort::bytesWaiting() {
    pump();
    return int(received_.size());
}

int SimulatedPort::bytesToSend() {
    pump();
    return int(toUnit_.size());
}

QByteArray SimulatedPort::read(int maxBytes) {
    pump();
    const QByteArray bytes = received_.left(std::max(0, maxBytes));
    received_.remove(0, bytes.size());
    return bytes;
}

bool SimulatedPort::write(const QByteArray& bytes) {
    if (!alive()) return false;
    // A write is accepted whole or not at all: with 4000 bytes queued, a 200-byte write is refused
    // entirely.
    if (toUnit_.size() + size_t(bytes.size()) > size_t(TransmitBufferSize)) {
        events_.push_back(CommEvent::TransmitFull);
        return false;
    }
    const double perByte = unitwire::byteTime(baud_);
    // New bytes follow the last queued byte. With an empty queue they start now, so at time 5.0
    // the first byte is done at 5.0+perByte.
    double done = toUnit_.empty() ? clock_() : toUnit_.back().done;
    for (char byte : bytes) {
        done += perByte;
        toUnit_.push_back({std::uint8_t(byte), done});
    }
    return true;
}

void SimulatedPort::clearInput() {
    pump();
    received_.clear();
}

void SimulatedPort::clearOutput() {
    pump();
    toUnit_.clear();
}

std::vector<CommEvent> SimulatedPort::takeEvents() {
    pump();
    // The events are handed over and the list is left empty, so each event is reported once.
    return std::exchange(events_, {});
}

} // namespace quorvel
