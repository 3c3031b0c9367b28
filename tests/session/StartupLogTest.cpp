/*
 * Checks the startup log file. start replaces any earlier log with a header stamped with the
 * host's date and clock, and each write adds a clock-stamped line while the log is enabled and
 * open. close adds a closing line, after which writes are dropped. ScriptedHost supplies a fixed
 * date and clock, so the text can be compared byte for byte.
 */
#include "session/StartupLog.h"

#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(StartupLog, RecordsTimeStampedLinesUntilClosed) {
    test::TempAppFolder app;
    app.write("StartUpLog.QVL", "a log of the last run\n");
    ScriptedHost host;
    host.date = QDate(2026, 3, 7);
    host.clock = 45296.73f;

    StartupLog log(host, app.folder());
    ASSERT_TRUE(log.start());
    host.clock = 45297.5f;
    log.write("Using , as decimal separator.");
    log.writeLine("");
    log.setEnabled(false);
    log.write("not written while disabled");
    log.setEnabled(true);
    host.clock = 45300.0f;
    log.close();
    log.write("not written once closed");

    EXPECT_FALSE(log.isOpen());
    // Clock values print with two decimals. write puts its text four spaces after the stamp, while
    // writeLine("") adds a bare newline.
    EXPECT_EQ(QByteArray("Startup Log created 2026-03-07 45296.73\n"
                         "45297.50    Using , as decimal separator.\n"
                         "\n"
                         "Startup Log closed. 45300.00\n"),
              app.read("StartUpLog.QVL"));
}

TEST(StartupLog, WritesNothingWhenItCannotBeCreated) {
    test::TempAppFolder app;
    ScriptedHost host;
    StartupLog log(host, AppFolder(app.path()));
    // A folder in the log's place cannot be deleted or opened as a file.
    ASSERT_TRUE(QDir(app.path()).mkdir("StartUpLog.QVL"));
    QString error;
    // With a folder in the way, start fails and fills the error, and the later write and close
    // have no effect.
    EXPECT_FALSE(log.start(&error));
    EXPECT_FALSE(error.isEmpty());
    log.write("lost quietly");
    log.close();
    EXPECT_FALSE(log.isOpen());
}
