#pragma once
// The transfer commands' tests against quorvel-sim: a unit whose memory is kept in a file, so a
// test can lay sessions into it before the unit starts and look at all of it after it stopped.

#include "CliRunner.h"
#include "session/SegmentFile.h"
#include "session/SessionFiles.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace quorvel::test {

// A session of `segments` segments whose first segment ramps by `step`.
inline QString writeSession(const TempAppFolder& dir, const QString& name, int segments, int step) {
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= segments; ++k) {
        SegmentRecord r = defaultSegment('.', true);
        r.segmentNumber = int16_t(k);
        r.amplitude[0] = uint8_t(50 + step * k % 200);
        records.push_back(r);
    }
    dir.write(name + ".QVw", encodeSegmentFile(records));
    return dir.file(name + ".QVw");
}

// Session table entries as the unit keeps them, high byte first.
inline QByteArray entryBytes(const std::vector<int>& entries) {
    QByteArray bytes;
    for (int e : entries) {
        bytes.append(char(e >> 8));
        bytes.append(char(e & 0xFF));
    }
    return bytes;
}

class TransferCli : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
        start();
    }
    void start(const QStringList& options = {}, const QByteArray& memory = {}) {
        sim = std::make_unique<Sim>();
        flashPath = sim->dir.filePath("flash.bin");
        if (!memory.isEmpty()) {
            QFile file(flashPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(memory);
        }
        ASSERT_TRUE(sim->start(QStringList{"--flash", flashPath} + options));
    }
    // Stops the unit, which saves its memory, and returns it.
    QByteArray flash() {
        const QString path = flashPath;
        const QString keep = files.file("flash-copy.bin");
        sim->signal(SIGTERM);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && QFileInfo::exists(sim->link))
            QThread::msleep(10);
        QFile::remove(keep);
        QFile::copy(path, keep);
        return readWholeFile(keep);
    }

    TempAppFolder files;
    std::unique_ptr<Sim> sim;
    QString flashPath;
};

} // namespace quorvel::test
