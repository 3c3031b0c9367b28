/*
 * Drives QtSerialPort against pseudo-terminals, with the test playing the far end through the
 * master side. Helpers read from the master with a timeout and poll the port's state from a loop
 * that only sleeps, since no Qt event loop runs. The tests cover writing and reading, discarding
 * pending input, a hang-up reported as an Unplugged event, and errors on open. They also cover
 * refusing a second open of one device, whether it is reached by its own name or by a link.
 */
#include "platform/QtSerialPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace quorvel;

namespace {

// Up to `count` bytes from a pseudo-terminal's far end, waiting at most two seconds for each.
QByteArray readFarEnd(int master, int count) {
    QByteArray heard;
    while (heard.size() < count) {
        pollfd p{master, POLLIN, 0};
        // Each wait lasts at most two seconds. A timeout, a poll error or a read returning zero or
        // less ends the loop with whatever was heard so far.
        if (::poll(&p, 1, 2000) <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        heard.append(buffer, n);
    }
    return heard;
}

// A pseudo-terminal pair: the port under test opens the slave, the test plays the far end.
struct PtyPair {
    PtyPair() {
        char name[256] = {};
        EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios raw{};
        tcgetattr(slave, &raw);
        // Raw mode on the slave stops the line from echoing or translating bytes, so what the far
        // end reads equals what was written.
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        path = QString::fromLocal8Bit(name);
    }
    ~PtyPair() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    QByteArray readFarEnd(int count) { return ::readFarEnd(master, count); }
    int master = -1;
    int slave = -1;
    QString path;
};

// Polls the way the link does, from a timer and without an event loop of its own.
template <typename Condition> bool pollUntil(Condition condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // Gives up after two seconds, checking every 2 ms.
        if (timer.elapsed() > 2000) return false;
        QThread::msleep(2);
    }
    return true;
}

} // namespace

TEST(QtSerialPort, TalksOverAPseudoTerminalWithoutAnEventLoop) {
    PtyPair pty;
    QtSerialPort port;
    ASSERT_TRUE(port.open(pty.path, 115200).ok());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device(), pty.path);

    ASSERT_TRUE(port.write(QByteArray("\xA3\x33\x06\x20\x00\xFC", 6)));
    EXPECT_EQ(pty.readFarEnd(6), QByteArray("\xA3\x33\x06\x20\x00\xFC", 6));
    // bytesToSend falling to zero shows the output left the port without any event loop running.
    EXPECT_TRUE(pollUntil([&] { return port.bytesToSend() == 0; }));

    ASSERT_EQ(::write(pty.master, "reply", 5), 5);
    EXPECT_TRUE(pollUntil([&] { return port.bytesWaiting() == 5; }));
    // A short read leaves the rest waiting for the next read.
    EXPECT_EQ(port.read(3), QByteArray("rep"));
    EXPECT_EQ(port.read(100), QByteArray("ly"));
    EXPECT_EQ(port.bytesWaiting(), 0);

    ASSERT_EQ(::write(pty.master, "stale", 5), 5);
    EXPECT_TRUE(pollUntil([&] { return port.bytesWaiting() == 5; }));
    // clearInput drops the five waiting bytes and raises no event.
    port.clearInput();
    EXPECT_EQ(port.bytesWaiting(), 0);
    EXPECT_TRUE(port.takeEvents().empty());

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write("x"));
}

TEST(QtSerialPort, HangingUpTheFarEndIsAnUnplug) {
    PtyPair pty;
    QtSerialPort port;
    ASSERT_TRUE(port.open(pty.path, 19200).ok());
    ::close(pty.slave);
    pty.slave = -1;
    ::close(pty.master);
    pty.master = -1;
    std::vector<CommEvent> events;
    // Each pass calls bytesWaiting before takeEvents and gathers events across passes. Exactly one
    // Unplugged event is expected in total.
    EXPECT_TRUE(pollUntil([&] {
        port.bytesWaiting();
        const auto now = port.takeEvents();
        events.insert(events.end(), now.begin(), now.end());
        return !events.empty();
    }));
    EXPECT_EQ(events, std::vector<CommEvent>{CommEvent::Unplugged});
    EXPECT_FALSE(port.write("x"));
    port.close();
}

TEST(QtSerialPort, OpenErrorsCarryTheirNumbers) {
    QtSerialPort port;
    const PortOpenResult missing = port.open(QStringLiteral("/dev/no-such-quorvel-port"), 19200);
    EXPECT_EQ(missing.error, PortOpenError::NoSuchPort);
    EXPECT_FALSE(missing.description.isEmpty());
    // An empty name is also reported as NoSuchPort.
    EXPECT_EQ(port.open(QString(), 19200).error, PortOpenError::NoSuchPort);

    PtyPair pty;
    ASSERT_TRUE(port.open(pty.path, 19200).ok());
    QtSerialPort other;
    EXPECT_EQ(other.open(pty.path, 19200).error, PortOpenError::InUse);
    // Opening again with the same object while it is still open is refused as InUse as well.
    EXPECT_EQ(port.open(pty.path, 19200).error, PortOpenError::InUse);
}

TEST(QtSerialPort, OneDeviceUnderTwoNamesIsOpenedOnce) {
    // A pseudo-terminal whose far end the test holds, reached by its own name and by a link, as a
    // bridge is reached by /dev/ttyUSB0 and by its /dev/serial/by-id name.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    QTemporaryDir dir;
    const QString byId = dir.filePath("usb-Quorvel-if00-port0");
    ASSERT_TRUE(QFile::link(device, byId));

    QtSerialPort first;
    ASSERT_TRUE(first.open(byId, 115200).ok());
    // Both the device's own name and the link are refused with the same fixed description while
    // the first port holds the device.
    for (const QString& name : {device, byId}) {
        QtSerialPort second;
        const PortOpenResult refused = second.open(name, 19200);
        EXPECT_EQ(refused.error, PortOpenError::InUse) << name.toStdString();
        EXPECT_EQ(refused.description, "The device is in use by another program.");
        EXPECT_FALSE(second.isOpen());
    }
    // The refused openers changed nothing: the first one's line still carries its bytes.
    ASSERT_TRUE(first.write("ping"));
    EXPECT_EQ(readFarEnd(master, 4), QByteArray("ping"));

    first.close();
    QtSerialPort next;
    // After close, the device opens again under its own name.
    EXPECT_TRUE(next.open(device, 19200).ok());
    next.close();
    ::close(master);
}
