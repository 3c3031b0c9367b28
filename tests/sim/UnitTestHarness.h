#pragma once
// Talks to a SimulatedUnit frame by frame on a fake clock. The frames are written out byte for
// byte here rather than built with the unit's own helpers, so a change to the wire format shows.

#include "sim/SimulatedUnit.h"
#include "sim/UnitWire.h"

#include <QByteArray>
#include <initializer_list>
#include <vector>

namespace quorvel::test {

// A PC -> unit frame: A3, code, total length, data, 16-bit sum.
QByteArray pcFrame(int code, std::initializer_list<int> data);
QByteArray pcFrame(int code, const QByteArray& data);
QByteArray bytes(std::initializer_list<int> values);

struct UnitHarness {
    explicit UnitHarness(UnitConfig config = {}) : unit(config), baud(config.baud) {}

    // Puts the frame on the line at `baud`, then lets the clock run until the unit is quiet.
    QByteArray exchange(const QByteArray& frame);
    std::vector<unitwire::ReportMessage> send(const QByteArray& frame);
    // The one status code answered to the frame, or -1 when the answer is anything else.
    int status(const QByteArray& frame);

    SimulatedUnit unit;
    int baud;
    double now = 0.0;
};

} // namespace quorvel::test
