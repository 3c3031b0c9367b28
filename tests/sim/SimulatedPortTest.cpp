/*
 * Checks SimulatedPort, which connects to a SimulatedUnit and times every byte on the wire by a
 * clock it reads through a callback. The fixture owns the unit, the clock and the port. The tests
 * move the clock forward and watch bytes leave and answers arrive. They also cover baud mismatches
 * going unanswered, unplug events, open errors, and the refusal of writes too large for the
 * transmit buffer.
 */
#include "sim/SimulatedPort.h"

#include "UnitTestHarness.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QByteArray Probe = pcFrame(0x33, {0x20});
// This is the six-byte reply the probe brings back from the unit.
const QByteArray HereIAm = bytes({0xA3, 0x40, 0x04, 0x21, 0x01, 0x08});

struct PortFixture {
    // The unit's config comes from an immediately called lambda so it fits in the member
    // initializer. The port's clock lambda captures this, so it reads the current clock on each
    // call. clock is declared before port, so it already holds 100.0 when the port is built.
    explicit PortFixture(int unitBaud = 19200)
        : unit([unitBaud] {
              UnitConfig config;
              config.baud = unitBaud;
              return config;
          }()),
          port(unit, [this] { return clock; }) {}

    SimulatedUnit unit;
    double clock = 100.0;
    SimulatedPort port;
};

} // namespace

TEST(SimulatedPort, BytesTakeWireTimeBothWays) {
    PortFixture f;
    ASSERT_TRUE(f.port.open(QStringLiteral("Simulated unit"), 19200).ok());
    // A byte takes ten bit times, which is 10 / 19200 s, about 0.52 ms.
    const double byteTime = 10.0 / 19200;
    ASSERT_TRUE(f.port.write(Probe));
    EXPECT_EQ(f.port.bytesToSend(), 6);
    // Just past three byte times, three of the six probe bytes are gone, and the fourth finishes
    // at 100 plus 4 byte times.
    f.clock += 3 * byteTime + 1e-9;
    EXPECT_EQ(f.port.bytesToSend(), 3);
    EXPECT_DOUBLE_EQ(f.port.nextWireEvent(), 100.0 + 4 * byteTime);

    // The answer goes out only after the whole probe is in, at one byte per byte time. Three byte
    // times later three bytes are waiting, and after six all of HereIAm can be read.
    f.clock = 100.0 + 6 * byteTime + 1e-9; // the probe is in, the answer starts
    EXPECT_EQ(f.port.bytesToSend(), 0);
    EXPECT_EQ(f.port.bytesWaiting(), 0);
    f.clock += 3 * byteTime;
    EXPECT_EQ(f.port.bytesWaiting(), 3);
    f.clock += 3 * byteTime;
    EXPECT_EQ(f.port.read(2), HereIAm.left(2));
    EXPECT_EQ(f.port.read(100), HereIAm.mid(2));
    // With nothing in flight, nextWireEvent reports Never.
    EXPECT_EQ(f.port.nextWireEvent(), SimulatedUnit::Never);
}

TEST(SimulatedPort, WrongBaudRateGetsNoAnswerUntilSwitched) {
    PortFixture f(115200);
    ASSERT_TRUE(f.port.open(QStringLiteral("sim"), 19200).ok());
    ASSERT_TRUE(f.port.write(Probe));
    // A whole second passes with no answer, since the unit listens at 115200.
    f.clock += 1.0;
    EXPECT_EQ(f.port.bytesWaiting(), 0);

    ASSERT_TRUE(f.port.setBaud(115200));
    ASSERT_TRUE(f.port.write(Probe));
    f.clock += 1.0;
    EXPECT_EQ(f.port.read(100), HereIAm);
}

TEST(SimulatedPort, UnpluggingIsReportedOnceAndTheDeviceIsGone) {
    PortFixture f;
    ASSERT_TRUE(f.port.open(QStringLiteral("sim"), 19200).ok());
    f.unit.unplug();
    const std::vector<CommEvent> unplugged{CommEvent::Unplugged};
    // takeEvents hands the event over only once. The port stays open, but writes fail and nothing
    // arrives.
    EXPECT_EQ(f.port.takeEvents(), unplugged);
    EXPECT_TRUE(f.port.takeEvents().empty());
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_FALSE(f.port.write(Probe));
    EXPECT_EQ(f.port.bytesWaiting(), 0);

    f.port.close();
    // While unplugged the device cannot be found. After plugIn it opens, and a second open of the
    // already open port reports InUse.
    EXPECT_EQ(f.port.open(QStringLiteral("sim"), 19200).error, PortOpenError::NoSuchPort);
    f.unit.plugIn();
    EXPECT_TRUE(f.port.open(QStringLiteral("sim"), 19200).ok());
    EXPECT_EQ(f.port.open(QStringLiteral("sim"), 19200).error, PortOpenError::InUse);
}

TEST(SimulatedPort, ClosedPortHearsNothingAndBuffersAreBounded) {
    PortFixture f;
    ASSERT_TRUE(f.port.open(QStringLiteral("sim"), 19200).ok());
    ASSERT_TRUE(f.port.write(Probe));
    f.clock += 6 * 10.0 / 19200 + 1e-9; // the probe has arrived; the answer is on its way
    // Closing drops the answer still on its way, so the reopened port finds nothing waiting.
    f.port.close();
    f.clock += 1.0;
    ASSERT_TRUE(f.port.open(QStringLiteral("sim"), 19200).ok());
    EXPECT_EQ(f.port.bytesWaiting(), 0);

    // More than the driver's transmit buffer is refused with an event, not queued.
    EXPECT_FALSE(f.port.write(QByteArray(5000, '\0')));
    const std::vector<CommEvent> full{CommEvent::TransmitFull};
    EXPECT_EQ(f.port.takeEvents(), full);
    EXPECT_EQ(f.port.bytesToSend(), 0);
}
