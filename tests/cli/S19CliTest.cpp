/*
 * Checks the s19 command, which converts S19 firmware text into a .QV2 file of CRLF-ended lines of
 * comma-separated numbers. By default the output is named after the input, with a .QV2 extension,
 * and lands in the working folder; -o names it instead. Malformed records, a missing S9 end record
 * and anything after it stop the conversion with exit code 1, one prefixed message line and no
 * output file. A non-hex character aborts unless --nonhex zero is given. Malformed command lines
 * exit with 2 and print the usage line.
 */
#include "CliRunner.h"
#include "firmware/S19Text.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::runCli;
using test::s1;
using test::s9;

namespace {

// One data byte 0x45 at page address 0x1000, followed by the end record, built with the s1 and s9
// helpers.
const QByteArray OneByte = s1(0x1000, {0x45}) + s9();
// The exact bytes one OneByte conversion must produce, two lines each ended by CRLF.
const QByteArray OneByteOutput = "163,52,7,16,0,0,238\r\n163,54,8,85,1,123,1,54\r\n";

} // namespace

TEST(CliS19, ConvertsIntoTheCurrentFolderOrTheNamedFile) {
    test::TempAppFolder in, work;
    in.write("CODE.S19", OneByte);
    // The working folder is `work`, so the output must appear there and not beside the input.
    const auto r = runCli({"s19", in.file("CODE.S19")}, work.path());
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_EQ(OneByteOutput, work.read("CODE.QV2"));
    EXPECT_FALSE(in.exists("CODE.QV2"));

    // With -o the given name is used as is, lower-case extension included.
    const auto named = runCli({"s19", in.file("CODE.S19"), "-o", work.file("named.qv2")});
    EXPECT_EQ(0, named.exitCode) << named.err.toStdString();
    EXPECT_EQ(OneByteOutput, work.read("named.qv2"));
}

TEST(CliS19, EveryStopPrintsItsMessageOnOneLineAndWritesNothing) {
    test::TempAppFolder dir;
    const struct {
        QByteArray text;
        const char* message;
    } cases[] = {
        {"S00600004844521B\r\n" + OneByte,
         "Line in the S19 file was not of expected format Conversion terminated! line 1: S0 "
         "header records are not accepted; the file must hold S1 data records and an S9 end "
         "record"},
        {s1(0x1010, {1}) + s9(), "S19 file has odd data boundary, cannot process line 1: its "
                                 "data start at 0x1010, not at the start of page 0x1000"},
        {s1(0x1000, {1}), "The S19 file ends without its S9 record Conversion terminated! line "
                          "1: the file ends here without its S9 end record"},
        {s9() + s1(0x1000, {1}), "Line in the S19 file was not of expected format Conversion "
                                 "terminated! line 2: nothing may follow the S9 end record"},
    };
    // Each case overwrites STOP.S19, so the absence check below covers each case on its own.
    for (const auto& c : cases) {
        dir.write("STOP.S19", c.text);
        const auto r = runCli({"s19", dir.file("STOP.S19")}, dir.path());
        EXPECT_EQ(1, r.exitCode) << c.message;
        // The whole stderr is compared, so the message must be exactly one prefixed line.
        EXPECT_EQ(r.err, QString("quorvel-cli s19: ") + c.message + "\n");
        EXPECT_FALSE(dir.exists("STOP.QV2")) << c.message;
    }
}

TEST(CliS19, NonHexCharactersAbortUnlessToldToReadThemAsZero) {
    test::TempAppFolder dir;
    QByteArray text = OneByte;
    text[8] = 'x';
    dir.write("HEX.S19", text);
    const QString found =
        "quorvel-cli s19: line 1: A nonHEX value ( x )was encountered during the conversion.";

    const auto aborted = runCli({"s19", dir.file("HEX.S19")}, dir.path());
    EXPECT_EQ(1, aborted.exitCode);
    EXPECT_TRUE(aborted.err.contains(found + " Conversion aborted.")) << aborted.err.toStdString();
    EXPECT_FALSE(dir.exists("HEX.QV2"));

    // With --nonhex zero the same warning is still printed, but the conversion goes on and exits
    // with 0.
    const auto zero = runCli({"s19", dir.file("HEX.S19"), "--nonhex", "zero"}, dir.path());
    EXPECT_EQ(0, zero.exitCode) << zero.err.toStdString();
    EXPECT_TRUE(zero.err.contains(found + " Treated as a ZERO.")) << zero.err.toStdString();
    // Only the first line and the start of the second are compared, since the zeroed digit changes
    // the values after them.
    EXPECT_TRUE(dir.read("HEX.QV2").startsWith("163,52,7,16,0,0,238\r\n163,54,8,"));

    // The control byte must appear as the four characters \x1b, so the raw byte never reaches the
    // terminal.
    text[8] = '\x1b'; // shown escaped, not sent to the terminal
    dir.write("ESC.S19", text);
    const auto escape = runCli({"s19", dir.file("ESC.S19")}, dir.path());
    EXPECT_TRUE(escape.err.contains("A nonHEX value ( \\x1b )")) << escape.err.toStdString();
    EXPECT_FALSE(escape.err.contains('\x1b'));
}

TEST(CliS19, BadArgumentsAndUnreadableInput) {
    test::TempAppFolder dir;
    dir.write("A.S19", OneByte);
    // Three malformed command lines: no input, an unknown --nonhex value, and an extra positional
    // argument.
    for (const QStringList& args :
         {QStringList{"s19"}, QStringList{"s19", dir.file("A.S19"), "--nonhex", "maybe"},
          QStringList{"s19", dir.file("A.S19"), "extra"}}) {
        const auto r = runCli(args, dir.path());
        EXPECT_EQ(2, r.exitCode) << args.join(' ').toStdString();
        EXPECT_TRUE(
            r.err.contains("Usage: quorvel-cli s19 IN.S19 [-o OUT.QV2] [--nonhex zero|abort]"));
    }
    // A missing input is a run failure (1), not a usage error (2), and leaves no output behind.
    const auto missing = runCli({"s19", dir.file("none.S19")}, dir.path());
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_TRUE(missing.err.startsWith("quorvel-cli s19: Cannot read the S19 file "))
        << missing.err.toStdString();
    EXPECT_FALSE(dir.exists("none.QV2"));
}
