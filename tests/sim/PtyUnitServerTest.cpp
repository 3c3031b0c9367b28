/*
 * Exercises the simulated unit over a real pseudo terminal, along with the quorvel-sim program
 * that wraps it. PtyUnitServer::start places a symlink at the given path that points to the
 * terminal's slave side, and a QtSerialPort opened through that link talks to the unit. The unit
 * answers only at its own baud, pulling the cable removes the link and hangs up the line, and an
 * ordinary file at the path is refused. The program tests run the built executable and check its
 * flash image and exit codes.
 */
#include "sim/PtyUnitServer.h"

#include "UnitTestHarness.h"
#include "platform/QtSerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QByteArray Probe = pcFrame(0x33, {0x20});

// Lets the server and the port run until the condition holds or the time is up.
template <typename Condition> bool waitUntil(Condition condition, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Gathers whatever arrives until count bytes are in or the wait times out. A short result is
// returned as it is, so callers check what splitReports finds.
QByteArray readReplies(QtSerialPort& port, int count) {
    QByteArray heard;
    waitUntil([&] {
        heard += port.read(4096);
        return heard.size() >= count;
    });
    return heard;
}

} // namespace

TEST(PtyUnitServer, ServesTheUnitOnAPseudoTerminalAtItsBaudRateOnly) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("unit"));
    SimulatedUnit unit;
    PtyUnitServer server(unit);
    QString error;
    ASSERT_TRUE(server.start(link, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), server.slavePath());

    QtSerialPort port;
    ASSERT_TRUE(port.open(link, 115200).ok());
    ASSERT_TRUE(port.write(pcFrame(0x33, {0x24})));
    // At 115200 the version query comes back as 13 bytes that form one report.
    const auto version = unitwire::splitReports(readReplies(port, 13));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].status(), 0x24);

    ASSERT_TRUE(port.setBaud(19200));
    ASSERT_TRUE(port.write(Probe));
    QByteArray heard;
    // At the wrong baud nothing parses as a report, though stray bytes may arrive, and the wait
    // lasts only 300 ms.
    waitUntil([&] { return (heard += port.read(100)).size() >= 6; }, 300);
    EXPECT_TRUE(unitwire::splitReports(heard).empty());
    port.close();
}

TEST(PtyUnitServer, PullingTheCableHangsUpTheLine) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("unit"));
    SimulatedUnit unit;
    PtyUnitServer server(unit);
    ASSERT_TRUE(server.start(link, nullptr));
    int gone = 0;
    QObject::connect(&server, &PtyUnitServer::unitGone, [&] { ++gone; });
    QtSerialPort port;
    ASSERT_TRUE(port.open(link, 115200).ok());

    server.pullCable();
    // unitGone is emitted inside pullCable, so the count is already 1 here.
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    std::vector<CommEvent> events;
    EXPECT_TRUE(waitUntil([&] {
        const auto now = port.takeEvents();
        events.insert(events.end(), now.begin(), now.end());
        return !events.empty();
    }));
    EXPECT_EQ(events, std::vector<CommEvent>{CommEvent::Unplugged});
}

TEST(PtyUnitServer, LeavesAnOrdinaryFileAtTheLinkPathAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    SimulatedUnit unit;
    PtyUnitServer server(unit);
    QString error;
    // start refuses a path that is an ordinary file rather than replacing it.
    EXPECT_FALSE(server.start(path, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

TEST(QuorvelSim, ServesAndKeepsTheFlashImage) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("unit"));
    const QString image = dir.filePath(QStringLiteral("unit.flash"));
    QProcess sim;
    // QUORVEL_SIM_EXECUTABLE is a build-time path to the simulator program.
    sim.start(QStringLiteral(QUORVEL_SIM_EXECUTABLE),
              {QStringLiteral("--link"), link, QStringLiteral("--flash"), image,
               QStringLiteral("--baud"), QStringLiteral("19200")});
    ASSERT_TRUE(sim.waitForStarted());
    // The program is ready once its symlink exists.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(link).isSymLink(); }));

    QtSerialPort port;
    ASSERT_TRUE(port.open(link, 19200).ok());
    // The frame carries 0x6C and 0x00, then the bytes 0x12 and 0x34, which the saved image later
    // holds at offset 0x6C00.
    ASSERT_TRUE(port.write(pcFrame(0x35, bytes({0x6C, 0x00, 0x12, 0x34}))));
    const auto answer = unitwire::splitReports(readReplies(port, 6));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].status(), 0xA1);
    port.close();

    // On termination the program exits with 0, removes its link and leaves a 65536-byte flash
    // image. The byte after the written pair reads 0xFF.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished());
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).exists());
    QFile saved(image);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray memory = saved.readAll();
    ASSERT_EQ(memory.size(), 65536);
    EXPECT_EQ(memory.mid(0x6C00, 3), bytes({0x12, 0x34, 0xFF}));
}

TEST(QuorvelSim, RefusesBadOptionsWithOneLine) {
    QProcess sim;
    sim.start(QStringLiteral(QUORVEL_SIM_EXECUTABLE),
              {QStringLiteral("--link"), QStringLiteral("/tmp/x"), QStringLiteral("--baud"),
               QStringLiteral("9600")});
    ASSERT_TRUE(sim.waitForFinished());
    // Bad options end the program with exit code 2 and a one-line message.
    EXPECT_EQ(sim.exitCode(), 2);
    EXPECT_TRUE(sim.readAllStandardError().startsWith("quorvel-sim: --baud is 19200 or 115200"));
}
