// Uploads, archives and restores end to end: quorvel-sim serves the unit on a pseudo-terminal and
// the link reaches it through the real serial port, in real time.

#include "../link/SimProcess.h"
#include "TransferTestSupport.h"
#include "link/StandaloneLink.h"
#include "platform/QtSerialPort.h"
#include "platform/ScriptedHost.h"
#include "session/SessionFiles.h"
#include "transfer/RestorePlan.h"
#include "transfer/UnitTransfer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#ifndef QUORVEL_SIM
TEST(TransferPty, NeedsTheSimulatedUnit) {
    GTEST_SKIP() << "quorvel-sim is not built";
}
#else

using namespace quorvel;

namespace {

class RealClockHost : public ScriptedHost {
  public:
    RealClockHost() { clock_.start(); }
    float timeOfDay() override { return float(100.0 + clock_.nsecsElapsed() / 1e9); }

  private:
    QElapsedTimer clock_;
};

struct PtyParts {
    test::TempAppFolder dir;
    RealClockHost host;
    QtSerialPort port;
};

class PtyTransfer : public PtyParts, public StandaloneLink {
  public:
    explicit PtyTransfer(const QString& device)
        : StandaloneLink(host, dir.folder()), driver(link, port),
          transfer(TransferContext{host, link, wait, dir.folder()}) {
        useDevice(device);
        state.baud = "115200";
        link.setPorts(&port);
        host.onYield = [this] { driver.pump(); };
    }
    bool openAndSettle() {
        link.togglePort();
        return link.portOpen() &&
               driver.runUntil([&] { return idle() && state.unitVersion != 0; }, 4);
    }

    RealTimeDriver driver;
    UnitTransfer transfer;
};

QByteArray flashImage(test::SimProcess& sim, const QString& path) {
    sim.signal(SIGTERM);
    QElapsedTimer t;
    t.start();
    QByteArray image;
    // The unit saves its memory as it goes down.
    while (t.elapsed() < 3000) {
        image = readWholeFile(path);
        if (image.size() == 0x10000 && image.mid(0xEC00, 2) != QByteArray(2, char(0xFF))) break;
        QThread::msleep(20);
    }
    return image;
}

} // namespace

TEST(TransferPty, OverwriteArchiveAndRestoreThroughThePseudoTerminal) {
    test::SimProcess sim(QUORVEL_SIM);
    const QString image = sim.dir.filePath("flash.bin");
    ASSERT_TRUE(sim.start({"--flash", image}));
    PtyTransfer rig(sim.link);
    ASSERT_TRUE(rig.openAndSettle());

    test::TempAppFolder files;
    CompileBuffer buffer;
    UploadBuildContext context{rig.host,     diskFileReader(), rig.dir.path(),
                               files.path(), buffer,           test::testUploadSettings()};
    const UploadPlan plan = buildUploadImage({test::writeSessionOfSize(files, "a", 300),
                                              test::writeSessionOfSize(files, "b", 500)},
                                             {}, context)
                                .plan;
    const StepOutcome stored = rig.transfer.programUploadImage(plan, true, true);
    ASSERT_TRUE(stored.done()) << qPrintable(stored.text);

    ASSERT_TRUE(rig.transfer.readSessionTable());
    EXPECT_EQ(rig.transfer.storedSessions(), 2);
    EXPECT_EQ(rig.transfer.nextFreeAddress(), 0x6F80);
    const QString archivePath = files.file("unit.QVk");
    ASSERT_TRUE(rig.transfer.archiveUnitSessions(archivePath).done());
    const RestoreRead read = readArchiveForRestore(readWholeFile(archivePath), "unit.QVk");
    ASSERT_TRUE(read.archive);
    EXPECT_EQ(read.archive->blocks.size(), size_t((0x6F80 - 0x6C00) / 64));
    const StepOutcome restored = rig.transfer.restoreArchive(*read.archive);
    ASSERT_TRUE(restored.done()) << qPrintable(restored.text);
    rig.link.closePort(true);

    const QByteArray flash = flashImage(sim, image);
    ASSERT_EQ(flash.size(), 0x10000);
    EXPECT_EQ(flash.mid(0xEC00, 8), QByteArray::fromHex("6C006D2C6F80FFFF"));
    EXPECT_EQ(flash.mid(0x6C00, 7 * 128), plan.paddedImage());
}

#endif
