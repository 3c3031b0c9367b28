/*
 * Checks that the render command turns a session segment file into a 16-bit stereo PCM WAV file
 * covering the session's time or a --from/--to part of it. The first test builds a three-segment
 * session with a loop and confirms its 5.5 s length with the time command. It then renders that
 * session under several options and checks every header field and the data length. It finishes by
 * checking the loudest sample. The second test feeds inputs and options the command must refuse,
 * and expects exit code 1 or 2, one error line, and an untouched earlier output file.
 */
#include "CliRunner.h"
#include "session/SessionFiles.h"
#include "support/TempAppFolder.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::runCli;

namespace {

// 1 (1 s), then 2 (1 s) and 3 (0.5 s) played three times: 5.5 s.
std::vector<SegmentRecord> threeSegmentsWithALoop() {
    std::vector<SegmentRecord> records;
    for (const char* time : {" 0:01.0", " 0:01.0", " 0:00.5"}) {
        SegmentRecord r = defaultSegment('.', true);
        // Numbers run 1, 2, 3 because the size is read before each push_back.
        r.segmentNumber = static_cast<int16_t>(records.size() + 1);
        r.segmentTime = time;
        records.push_back(r);
    }
    // Record 2 opens a loop two segments long, repeated twice more, so segments 2 and 3 sound
    // three times: 1 + 3 × (1 + 0.5) = 5.5 s.
    records[1].flags |= SegmentFlag::LoopStart;
    records[1].loopRepeat = 2;
    records[1].loopLength = 2;
    return records;
}

// Reads a little-endian field at byte offset `at`, the byte order WAV headers use; the caller
// keeps at + 4 within the array.
uint32_t field32(const QByteArray& b, int at) {
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}

uint16_t field16(const QByteArray& b, int at) {
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}

} // namespace

TEST(CliRender, WritesTheWholeSessionTimeAsAWavFile) {
    test::TempAppFolder dir;
    dir.write("s.QVw", encodeSegmentFile(threeSegmentsWithALoop()));
    // Confirms the expected length first, so the frame counts below can be derived from 5.5 s.
    ASSERT_EQ(QString("  0:00:05.5\n"), runCli({"time", dir.file("s.QVw")}).out);
    // Frames are the rate times the rendered seconds: 48000 × 5.5 = 264000; 11025 × 5.5 = 60637.5;
    // --from 1 to 3.5 gives 2.5 × 48000 = 120000; --from 5.0 to the end gives 0.5 × 48000 = 24000.
    struct Case {
        QStringList options;
        uint32_t rate;
        uint32_t frames;
    } cases[] = {
        {{}, 48000, 264000},
        {{"--rate", "11025"}, 11025, 60638}, // 60637.5 rounded
        {{"--from", "1", "--to", "0:03.5"}, 48000, 120000},
        {{"--from", "0:00:05.0"}, 48000, 24000},
    };
    // Every case writes the same s.wav, so after the loop the file holds the last case, the final
    // 0.5 s.
    for (const auto& c : cases) {
        const auto r =
            runCli(QStringList{"render", dir.file("s.QVw"), "-o", dir.file("s.wav")} + c.options);
        ASSERT_EQ(0, r.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString(); // no progress bar off a terminal
        const QByteArray wav = dir.read("s.wav");
        // A 44-byte header plus 4 bytes per frame, two 16-bit channels each.
        ASSERT_EQ(qsizetype(44 + 4 * c.frames), wav.size()) << c.rate;
        EXPECT_EQ(QByteArray("RIFF"), wav.left(4));
        // The RIFF size counts everything after the "RIFF" tag and this size field itself.
        EXPECT_EQ(uint32_t(wav.size() - 8), field32(wav, 4));
        EXPECT_EQ(QByteArray("WAVEfmt "), wav.mid(8, 8));
        EXPECT_EQ(16u, field32(wav, 16));
        EXPECT_EQ(1, field16(wav, 20)); // PCM
        EXPECT_EQ(2, field16(wav, 22)); // stereo
        EXPECT_EQ(c.rate, field32(wav, 24));
        // Byte rate is the rate times the 4-byte block, e.g. 11025 × 4 = 44100.
        EXPECT_EQ(c.rate * 4, field32(wav, 28));
        EXPECT_EQ(4, field16(wav, 32));
        EXPECT_EQ(16, field16(wav, 34));
        EXPECT_EQ(QByteArray("data"), wav.mid(36, 4));
        EXPECT_EQ(4 * c.frames, field32(wav, 40));
    }
    // The default segment sounds at full volume on both sides.
    const QByteArray wav = dir.read("s.wav");
    // Every 16-bit sample after the header is scanned, both channels interleaved; the largest must
    // come within 67 of the 32767 maximum.
    int16_t loudest = 0;
    for (int at = 44; at < wav.size(); at += 2)
        loudest = std::max(loudest, qFromLittleEndian<int16_t>(wav.constData() + at));
    EXPECT_GE(loudest, 32700);
}

TEST(CliRender, RefusesWhatItCannotRenderInOneLineAndKeepsTheOldFile) {
    test::TempAppFolder dir;
    dir.write("s.QVw", encodeSegmentFile(threeSegmentsWithALoop()));
    // Fifty bytes of 'x' make a file that exists but holds no session.
    dir.write("bad.QVw", QByteArray(50, 'x'));
    // Each case must leave these three bytes in place, showing nothing is written on refusal.
    dir.write("out.wav", "old");
    const QString session = dir.file("s.QVw");
    struct Case {
        QStringList args;
        int exitCode;
        QString error;
    } cases[] = {
        {{dir.file("none.QVw")}, 1, "none.QVw"},
        {{dir.file("bad.QVw")}, 1, "bad.QVw"},
        {{session, "--rate", "100"},
         2,
         "--rate 100 is not a sample rate: a whole number of Hz from 8000 to 192000"},
        {{session, "--rate", "fast"}, 2, "--rate fast is not a sample rate"},
        {{session, "--from", "1:75"},
         2,
         "--from 1:75 is not a time (seconds, m:ss.t or h:mm:ss.t)"},
        {{session, "--from", "3", "--to", "2"}, 2, "--from 3 is not before --to 2"},
        {{session, "--to", "0"}, 2, "--from 0 is not before --to 0"},
        {{session, "--to", "0:05.6"},
         2,
         "--to 0:05.6 lies beyond the end of the session (0:00:05.5)"},
        {{session, "--from", "5.5"},
         2,
         "--from 5.5 lies at or beyond the end of the session (0:00:05.5)"},
    };
    for (const auto& c : cases) {
        // The output option comes before the input, so parsing may not depend on argument order.
        const auto r = runCli(QStringList{"render", "-o", dir.file("out.wav")} + c.args);
        // Exit code 1 marks input files that cannot be read or decoded; 2 marks bad option values.
        EXPECT_EQ(c.exitCode, r.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("quorvel-cli render: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        // Exactly one newline: every refusal is a single line.
        EXPECT_EQ(1, r.err.count('\n')) << r.err.toStdString();
        EXPECT_EQ(QByteArray("old"), dir.read("out.wav"));
    }
}
