// A signal while the command-line tool's connection runs a job, with the simulated unit served on
// a pseudo-terminal in this process: the job stops at its next safe point and the unit goes back
// to its session mode; a second signal gives up on the unit at once.

#include "cli/UnitConnection.h"

#include "link/MessageRunJob.h"
#include "sim/PtyUnitServer.h"

#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class InterruptedConnection : public ::testing::Test {
  protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(server.start(dir.filePath("unit"), &error)) << error.toStdString();
        connection = std::make_unique<cli::UnitConnection>(dir.filePath("unit"));
        ASSERT_TRUE(connection->open());
    }

    // The programming mode, then one programming message per 64 bytes of the data area.
    MessageRunJob* programmingRun(int blocks) {
        std::vector<MessageRecord> run{
            controlMessage(ControlSubCode::ChangeMode, uint8_t(UnitMode::Dl2))};
        for (int i = 0; i < blocks; ++i)
            run.push_back(*addressDataMessage(CommandCode::ProgramSessionFlash, 0x6C00 + 64 * i,
                                              QByteArray(64, char(i))));
        return new MessageRunJob(connection->link(), connection->host(), run, &owner);
    }

    // Raises the signal `times` times once the unit has carried out `after` messages.
    void raiseAfter(MessageRunJob* job, int after, int times) {
        QObject::connect(job, &MessageRunJob::carried, &owner, [after, times](int carried) {
            if (carried != after) return;
            for (int i = 0; i < times; ++i)
                std::raise(SIGINT);
        });
    }

    QTemporaryDir dir;
    SimulatedUnit unit;
    PtyUnitServer server{unit};
    std::unique_ptr<cli::UnitConnection> connection;
    QObject owner;
};

} // namespace

TEST_F(InterruptedConnection, OneSignalStopsAfterTheMessageOnTheWireAndLeavesProgrammingMode) {
    MessageRunJob* job = programmingRun(40);
    raiseAfter(job, 3, 1);
    EXPECT_FALSE(connection->run(*job));
    EXPECT_EQ(connection->interruptedBy(), SIGINT);
    // The message on the wire when the signal came was answered; nothing followed it.
    EXPECT_EQ(job->carriedOut(), 4);
    // The mode change and three blocks.
    EXPECT_EQ(unit.flash().read(0x6C00 + 64 * 2, 1), QByteArray(1, char(2)));
    EXPECT_EQ(unit.flash().read(0x6C00 + 64 * 3, 1), QByteArray(1, char(0xFF)));
    EXPECT_EQ(unit.mode(), UnitMode::Session);
    EXPECT_TRUE(connection->link().portOpen());

    // Nothing more is started after a signal.
    MessageRunJob* next = programmingRun(1);
    EXPECT_FALSE(connection->run(*next));
    EXPECT_EQ(next->carriedOut(), 0);
}

TEST_F(InterruptedConnection, ASecondSignalGivesUpOnTheUnitAtOnce) {
    MessageRunJob* job = programmingRun(40);
    raiseAfter(job, 3, 2);
    EXPECT_FALSE(connection->run(*job));
    EXPECT_EQ(connection->interruptedBy(), SIGINT);
    EXPECT_EQ(job->carriedOut(), 3);
    EXPECT_FALSE(connection->link().portOpen());
    // No time is spent putting the unit back.
    EXPECT_EQ(unit.mode(), UnitMode::Dl2);
}
