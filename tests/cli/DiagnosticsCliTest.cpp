// quorvel-cli id (against quorvel-sim on a pseudo-terminal) and id-raw.

#include "CliRunner.h"
#include "session/SessionFiles.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::runCli;
using quorvel::test::Sim;
using quorvel::test::simExecutable;

namespace {

// A one-segment session whose ID line is `id`.
QString sessionWithId(const test::TempAppFolder& dir, const QString& id) {
    dir.write("walk.QVw", encodeSegmentFile({defaultSegment('.', true)}));
    dir.write("walk.QVh", encodeHeader({id, "Walk", "", "", "", ""}));
    return dir.file("walk.QVw");
}

constexpr int BlockSize = 144;

// The raw file's length for an ID of n bytes: the lead-in blocks, then nine blocks per message
// byte (5 framing bytes besides the ID), then one byte.
qsizetype rawLength(int idBytes) {
    return qsizetype(8 + 122 + 61 + (idBytes + 5) * 9) * BlockSize + 1;
}

} // namespace

TEST(CliId, SendsTheIdAndRefusesWhatCannotBeOne) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim sim;
    ASSERT_TRUE(sim.start({}));
    auto r = runCli({"id", "--port", sim.link, "SES5"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());

    r = runCli({"id", "--port", sim.link, "ABCDEFGHIJ"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "quorvel-cli id: the ID was cut to its first 8 characters: ABCDEFGH\n");

    r = runCli({"id", "--port", sim.link, "SES200"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "quorvel-cli id: Session number not in range of 0 - 127.\n");
    EXPECT_EQ(runCli({"id", "--port", sim.link, "  "}).exitCode, 2);
    EXPECT_EQ(runCli({"id", "SES5"}).exitCode, 2); // no port
}

TEST(CliIdRaw, WritesTheIdLineAsARawFile) {
    test::TempAppFolder dir;
    const QString session = sessionWithId(dir, "QV-0042");
    auto r = runCli({"id-raw", session}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray raw = dir.read("x_QV-0042_x.raw");
    EXPECT_EQ(raw.size(), rawLength(7));
    // The start byte 0xA3 after the lead-in: bits 1 1 0 0 ... least significant first, a 1 being
    // silence and a 0 the tone.
    const qsizetype start = (8 + 122 + 61) * BlockSize;
    EXPECT_EQ(raw.mid(start, 2 * BlockSize), QByteArray(2 * BlockSize, '\0'));
    EXPECT_NE(raw.mid(start + 2 * BlockSize, BlockSize), QByteArray(BlockSize, '\0'));

    // -o names the output wherever the user wants it.
    r = runCli({"id-raw", session, "-o", dir.file("out/id.raw")});
    EXPECT_EQ(r.exitCode, 1); // no such folder
    EXPECT_TRUE(r.err.startsWith("quorvel-cli id-raw: cannot write "));
    QDir(dir.path()).mkdir("out");
    r = runCli({"id-raw", session, "-o", dir.file("out/id.raw")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(dir.read("out/id.raw"), raw);
}

TEST(CliIdRaw, TheFileNamedAfterTheIdStaysInTheCurrentFolder) {
    test::TempAppFolder dir;
    QDir(dir.path()).mkdir("work");
    const QString session = sessionWithId(dir, "../up");
    const auto r = runCli({"id-raw", session}, dir.file("work"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(dir.exists("work/x_.._up_x.raw"));
    EXPECT_EQ(QDir(dir.path()).entryList({"*.raw"}, QDir::Files), QStringList{});

    // An empty ID line gives the ID message without characters.
    const QString empty = sessionWithId(dir, "");
    ASSERT_EQ(runCli({"id-raw", empty}, dir.path()).exitCode, 0);
    EXPECT_EQ(dir.read("x__x.raw").size(), rawLength(0));
}

TEST(CliIdRaw, FailuresSayWhy) {
    test::TempAppFolder dir;
    auto r = runCli({"id-raw", dir.file("none.QVw")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("quorvel-cli id-raw: ")) << r.err.toStdString();

    const QString session = sessionWithId(dir, "SES300");
    r = runCli({"id-raw", session}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "quorvel-cli id-raw: Session number not in range of 0 - 127.\n");
    EXPECT_FALSE(dir.exists("x_SES300_x.raw"));

    // The output may not replace the session it is made from.
    r = runCli({"id-raw", session, "-o", dir.file("walk.QVh")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(runCli({"id-raw"}).exitCode, 2);
}
