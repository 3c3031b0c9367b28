// Uploads, archives and restores end to end: quorvel-sim serves the unit on a pseudo-terminal and
// the link reaches it through the real serial port, in real time.

#include "../link/PtyLink.h"
#include "../link/SimProcess.h"
#include "TransferTestSupport.h"
#include "session/SessionFiles.h"
#include "transfer/ArchiveJob.h"
#include "transfer/ProgramImageJob.h"
#include "transfer/RestoreJob.h"
#include "transfer/RestorePlan.h"

#include <QThread>
#include <gtest/gtest.h>

#ifndef QUORVEL_SIM
TEST(TransferPty, NeedsTheSimulatedUnit) {
    GTEST_SKIP() << "quorvel-sim is not built";
}
#else

using namespace quorvel;

namespace {

// Sends SIGTERM, then polls the flash file every 20 ms for up to three seconds. It stops once the
// file holds all 0x10000 bytes and the first table entry at 0xEC00 is no longer 0xFFFF. On timeout
// it returns whatever it read last, and the caller's size check catches a short file.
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

// The steps run in order: upload two sessions of 300 and 500 bytes, read the table, archive the
// unit, and restore that archive. The port is closed before the simulator is stopped, so its saved
// flash holds every write.
TEST(TransferPty, OverwriteArchiveAndRestoreThroughThePseudoTerminal) {
    test::SimProcess sim(QUORVEL_SIM);
    const QString image = sim.dir.filePath("flash.bin");
    ASSERT_TRUE(sim.start({"--flash", image}));
    test::PtyLink rig(sim.link);
    ASSERT_TRUE(rig.openAndSettle());

    test::TempAppFolder files;
    CompileBuffer buffer;
    UploadBuildContext context{rig.host,     diskFileReader(), rig.dir.path(),
                               files.path(), buffer,           test::testUploadSettings()};
    const UploadPlan plan = buildUploadImage({test::writeSessionOfSize(files, "a", 300),
                                              test::writeSessionOfSize(files, "b", 500)},
                                             {}, context)
                                .plan;
    ProgramImageJob upload(rig.link, rig.host, plan, true, true);
    ASSERT_TRUE(rig.run(upload)) << qPrintable(upload.text());

    SessionTableJob table(rig.link, rig.host);
    ASSERT_TRUE(rig.run(table));
    EXPECT_EQ(table.table().sessions, 2);
    // 300 + 500 bytes end at 0x6F20, which rounds up to the 128-byte boundary 0x6F80.
    EXPECT_EQ(table.table().nextFreeAddress, 0x6F80);
    const QString archivePath = files.file("unit.QVk");
    ArchiveJob archive(rig.link, rig.host, table.table(), archivePath);
    ASSERT_TRUE(rig.run(archive)) << qPrintable(archive.text());
    const RestoreRead read = readArchiveForRestore(readWholeFile(archivePath), "unit.QVk");
    ASSERT_TRUE(read.archive);
    // The archive holds the data area in 64-byte blocks: (0x6F80 - 0x6C00) / 64 = 14.
    EXPECT_EQ(read.archive->blocks.size(), size_t((0x6F80 - 0x6C00) / 64));
    RestoreJob restore(rig.link, rig.host, *read.archive);
    ASSERT_TRUE(rig.run(restore)) << qPrintable(restore.text());
    rig.link.closePort();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 6));

    const QByteArray flash = flashImage(sim, image);
    ASSERT_EQ(flash.size(), 0x10000);
    // The saved table holds the starts 0x6C00 and 0x6D2C (0x6C00 + 300), then the next free
    // address 0x6F80, then erased bytes.
    EXPECT_EQ(flash.mid(0xEC00, 8), QByteArray::fromHex("6C006D2C6F80FFFF"));
    EXPECT_EQ(flash.mid(0x6C00, 7 * 128), plan.paddedImage());
}

#endif
