/*
 * Checks parseSimOptions, which turns the simulator's command line into link and flash paths, a
 * unit config and a fault set. On bad input it returns false with one exact message. The first
 * test gives every option once, and the second pairs each bad line with the message it must
 * produce.
 */
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(SimOptions, ReadsEveryOption) {
    SimOptions options;
    QString error;
    const QStringList args =
        QStringLiteral(
            "--link /tmp/u --flash f.bin --baud 19200 --serial 42 --core 1105 --reply-delay 20 "
            "--silent-after 0 --reject-every 3 --corrupt-every 4 --unplug-after 5 "
            "--shutdown-after 6 --wait-tenths 15 --answer-programming 7:0xA5")
            .split(QLatin1Char(' '));
    // --core 1105 comes back so that version times 100 plus revision gives 1105. --reply-delay 20
    // is read in milliseconds, giving 0.02 s.
    ASSERT_TRUE(parseSimOptions(args, &options, &error)) << error.toStdString();
    EXPECT_EQ(options.linkPath, QStringLiteral("/tmp/u"));
    EXPECT_EQ(options.flashImage, QStringLiteral("f.bin"));
    EXPECT_EQ(options.config.baud, 19200);
    EXPECT_EQ(options.config.serialNumber, 42u);
    EXPECT_EQ(options.config.coreVersion * 100 + options.config.coreRevision, 1105);
    EXPECT_DOUBLE_EQ(options.config.replyDelay, 0.02);
    EXPECT_EQ(options.faults.silentAfter, 0);
    EXPECT_EQ(options.faults.rejectEvery, 3);
    EXPECT_EQ(options.faults.corruptEvery, 4);
    EXPECT_EQ(options.faults.unplugAfter, 5);
    EXPECT_EQ(options.faults.shutdownAfter, 6);
    EXPECT_EQ(options.faults.waitTenths, 15);
    // answerProgrammingWith is filled from 7:0xA5, with the frame before the colon and a hex
    // status after it.
    ASSERT_TRUE(options.faults.answerProgrammingWith);
    EXPECT_EQ(options.faults.answerProgrammingWith->frame, 7);
    EXPECT_EQ(options.faults.answerProgrammingWith->status, 0xA5);
}

TEST(SimOptions, RejectsBadCommandLines) {
    // Each bad command line is paired with its exact error. The cases are a missing --link, a
    // value missing after the last option and a repeated option. They also cover a baud other than
    // 19200 or 115200, a count below 1, an unknown name (reported without its dashes), and a frame
    // number of 0 or a status above 255.
    const struct {
        const char* args;
        const char* error;
    } cases[] = {
        {"--flash f", "--link PATH is required"},
        {"--link", "Missing value after '--link'."},
        {"--link x --link y", "--link is given more than once"},
        {"--link x --baud 9600", "--baud is 19200 or 115200, not '9600'"},
        {"--link x --reject-every 0",
         "--reject-every takes a number from 1 to 1073741824, not '0'"},
        {"--link x --colour red", "Unknown option 'colour'."},
        {"--link x --answer-programming 0:0xA5",
         "--answer-programming takes a frame number from 1 and a status byte, as in 3:0xA5, not "
         "'0:0xA5'"},
        {"--link x --answer-programming 3:300",
         "--answer-programming takes a frame number from 1 and a status byte, as in 3:0xA5, not "
         "'3:300'"},
    };
    for (const auto& c : cases) {
        SimOptions options;
        QString error;
        EXPECT_FALSE(
            parseSimOptions(QString::fromLatin1(c.args).split(QLatin1Char(' ')), &options, &error));
        // The message is compared in full, so its wording must not drift.
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.args;
    }
}
