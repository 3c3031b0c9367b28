// The link log file: its numbering, opening and closing lines, and the exchange written into it.

#include "LinkRig.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Writes a placeholder "old", so a test can tell that the link replaced or deleted the file.
void touch(LinkRig& rig, int n) {
    rig.dir.write(linkLogFileName(n), "old");
}

} // namespace

// Each case lists the files already present, the number the new log takes, and the files removed
// so the next opening finds one free. No files gives 0 and removes 1; 0, 1, 3 gives 2 and removes
// 3; 0 through 7 gives 6 and removes 7.
TEST(LinkLogFile, NumbersFilesSoTheNextOpeningFindsOneFree) {
    struct Case {
        std::vector<int> present;
        int created;
        std::vector<int> deleted;
    };
    const std::vector<Case> cases = {
        {{}, 0, {1}},
        {{0, 1, 3}, 2, {3}},
        {{0, 1, 2, 3, 4, 5, 6, 7}, 6, {7}},
    };
    for (const Case& c : cases) {
        // A fresh rig per case, so each starts from only the files the case touches.
        LinkRig rig(LinkRig::Peer::Script);
        for (int n : c.present)
            touch(rig, n);
        rig.link.toggleLinkLog();
        ASSERT_TRUE(rig.link.log().isOpen());
        EXPECT_EQ(rig.link.log().fileNumber(), c.created);
        // The chosen file is rewritten, so the placeholder is gone.
        EXPECT_NE(rig.dir.read(linkLogFileName(c.created)), "old");
        for (int n : c.deleted)
            EXPECT_FALSE(rig.dir.exists(linkLogFileName(n))) << n;
    }
}

TEST(LinkLogFile, OpeningAndClosingLines) {
    LinkRig rig(LinkRig::Peer::Script);
    rig.link.toggleLinkLog();
    EXPECT_EQ(rig.link.view().openLogCaption, "Close Log File");
    QStringList lines = rig.logLines();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "Quorvel log file # 0");
    EXPECT_TRUE(lines[1].endsWith("= 100.00")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Using <.> as decimal separator");
    EXPECT_EQ(lines[3], "Port is closed");
    rig.link.toggleLinkLog();
    EXPECT_EQ(rig.link.view().openLogCaption, "Open Log File");

    // The second opening takes the next number; with the port open it names it and the unit.
    rig.scripted.responder = [](const QByteArray& frame) {
        return uint8_t(frame[3]) == 0x24 ? unitStatus(0x24, bytesOf({20, 3, 15, 0, 0, 0, 1}))
                                         : unitStatus(0xA1);
    };
    ASSERT_TRUE(rig.openAndSettle());
    // Changed before the second opening, so the header shows the comma.
    rig.session.format.decimalSeparator = ',';
    rig.link.toggleLinkLog();
    EXPECT_EQ(rig.link.log().fileNumber(), 1);
    lines = rig.logLines();
    EXPECT_EQ(lines.mid(2, 6),
              (QStringList{"Using <,> as decimal separator", "Port 4 is open @ 115200 baud",
                           "Editor Version ... 0.1.00", "OS Version ...  2.0.03",
                           "Core Version ...  1.5.00", ""}));
    // Taken before closing, because the file is read back afterwards.
    const QString path = rig.link.log().path();
    rig.link.toggleLinkLog();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // SkipEmptyParts drops blank lines, so the last two entries are the end line and the date
    // line.
    const QStringList all = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(all[all.size() - 2], "End Quorvel log file");
    EXPECT_TRUE(all.last().contains("= ")); // the date line
}

TEST(LinkLogFile, RecordsTheExchangeWithWrappedHexLines) {
    // With the default simulated unit, real replies come back and are logged too.
    LinkRig rig;
    // Opened before the port, so the whole exchange is written.
    rig.link.toggleLinkLog();
    ASSERT_TRUE(rig.open());
    rig.runFor(0.1);
    rig.sendProgram(0x6C00);
    rig.runFor(0.1);
    const QStringList lines = rig.logLines();
    const int sent = int(lines.indexOf(QRegularExpression(
        "PC -> Quorvel : [0-9.]+: Programming Session FLASH at 6C00 BAUD 115200")));
    ASSERT_GE(sent, 0) << lines.join("\n").toStdString();
    // The 64-byte frame wraps: the first hex line is 77 characters and continuation lines start
    // with ":". A blank line ends the frame.
    EXPECT_TRUE(lines[sent + 1].startsWith("A3:35:47:6C:00:00:01:02"));
    EXPECT_EQ(lines[sent + 1].size(), 77);
    EXPECT_TRUE(lines[sent + 2].startsWith(":"));
    EXPECT_TRUE(lines[sent + 3].startsWith(":"));
    EXPECT_EQ(lines[sent + 4], "");
    EXPECT_TRUE(lines[sent + 5].contains(" : Received Message :Sent message okay BAUD 115200"));
    // The good 0xA1 status frame as logged, ending in 0x88.
    EXPECT_EQ(lines[sent + 6], "A3:40:04:A1:01:88");

    // The consistency report writes through the link log only while it is open.
    auto sink = rig.link.logLineSink();
    sink("ReportProc 'CurrentSeg' < 1 . 100.00");
    rig.link.toggleLinkLog();
    sink("not written");
    QFile f(rig.dir.file(linkLogFileName(0)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("ReportProc 'CurrentSeg' < 1 . 100.00\n"));
    EXPECT_FALSE(text.contains("not written"));
}
