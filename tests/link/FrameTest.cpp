// Outgoing frames, their log texts and the wrapping of hex lines.

#include "link/Frame.h"

#include "link/CommandLog.h"
#include "link/LinkLog.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Values are written into m.data from index 1 onward, leaving index 0 as the record's default.
MessageRecord frame(std::initializer_list<int> values) {
    MessageRecord m;
    int i = 1;
    for (int v : values)
        m.data[i++] = uint8_t(v);
    return m;
}

} // namespace

TEST(Frame, ControlAndAddressMessagesAreChecksummedBigEndian) {
    // The two checksum bytes are the high and low bytes of the sum of the bytes before them:
    // 0xA3+0x33+0x06+0x20 = 252 gives 00 FC, and 0xA3+0x38+0x07+0x2A+0x00 = 268 gives 01 0C.
    EXPECT_EQ(controlMessage(0x20).bytes(), bytes({0xA3, 0x33, 0x06, 0x20, 0x00, 0xFC}));
    EXPECT_EQ(controlMessage(0x1C, 3).bytes(), bytes({0xA3, 0x33, 0x07, 0x1C, 0x03, 0x00, 0xFC}));
    EXPECT_EQ(addressMessage(0x38, 0x2A00).bytes(),
              bytes({0xA3, 0x38, 0x07, 0x2A, 0x00, 0x01, 0x0C}));

    const QByteArray data(64, char(0xFF));
    const QByteArray program = addressDataMessage(0x35, 0x2A00, data)->bytes();
    // The 71 bytes are 3 header bytes, 2 address bytes, 64 data bytes and 2 checksum bytes, and 71
    // is the 0x47 in the length byte.
    ASSERT_EQ(program.size(), 71);
    EXPECT_EQ(uint8_t(program[2]), 0x47);
    const int sum = 0xA3 + 0x35 + 0x47 + 0x2A + 64 * 0xFF;
    EXPECT_EQ(uint8_t(program[69]), sum / 256);
    // The sum is 163+53+71+42+64*255 = 16649, so the bytes are 65 and 9. A nonzero high byte shows
    // the carry really reaches the first checksum byte.
    EXPECT_NE(uint8_t(program[69]), 0);
    EXPECT_EQ(uint8_t(program[70]), sum % 256);

    MessageRecord tooLong;
    EXPECT_FALSE(buildFrame(tooLong, 0x35, QByteArray(128, 'x')));
    EXPECT_EQ(tooLong.length(), 0);
    // An address and 125 bytes fill a frame; one byte more is refused, not cut off.
    EXPECT_EQ(addressDataMessage(0x35, 0x6C00, QByteArray(125, 'x'))->length(), 132);
    EXPECT_FALSE(addressDataMessage(0x35, 0x6C00, QByteArray(126, 'x')));
}

TEST(CommandLog, NamesEveryCommandAndControlCode) {
    const std::vector<std::pair<MessageRecord, QString>> cases = {
        {frame({0xA3, 0x31, 6}), "Run segment"},
        {frame({0xA3, 0x32, 6}), "Update sound chip"},
        {controlMessage(0x14), "Control message : STOP SESSION"},
        {controlMessage(0x18), "Control message : PAUSE/PLAY"},
        {controlMessage(0x19), "Control message : GET SESSION DATA"},
        {controlMessage(0x1A), "Control message : REQUEST OK TO SEND?"},
        {controlMessage(0x1B), "Control message : ACK. QUORVEL SHUTDOWN"},
        {controlMessage(0x1C, 4), "Control message : CHANGE TO DAS MODE"},
        {controlMessage(0x1C, 9), "Control message : CHANGE TO ?? MODE"},
        {controlMessage(0x20), "Control message : DO YOU HEAR ME"},
        {controlMessage(0x24), "Control message : REQUEST VERSION NUMBER"},
        {controlMessage(0x2A), "Control message : REQUEST 2nd HEADER BLK."},
        {controlMessage(0x2D), "Control message : CONTINUE SENDING SES. DATA"},
        {addressMessage(0x34, 0x2A00), "Erase FLASH page 2A00"},
        {*addressDataMessage(0x35, 0x6C40, QByteArray(4, 0)), "Programming Session FLASH at 6C40"},
        {*addressDataMessage(0x36, 0xF00A, QByteArray(4, 0)), "Programming Code FLASH at F00A"},
        {addressMessage(0x38, 0x0B94), "Requesting memory contents at 0B94"},
        {frame({0xA3, 0x43, 6}), "Sending DAS Header "},
        {addressMessage(0x45, 0x7000), "Requesting session memory contents from  6C00 to 7000"},
        {frame({0xA3, 0x37, 7}), ""},
    };
    for (const auto& [m, text] : cases)
        EXPECT_EQ(outgoingLogText(m), text) << text.toStdString();
}

TEST(CommandLog, AdjustTextsShowChannelParameterAndValue) {
    const std::vector<std::pair<MessageRecord, QString>> cases = {
        // mantissa 0x400 = 1024, exponent 5: 1024 / 32 / 32.768 * 6510 / 8000 = 0.79 Hz
        {frame({0xA3, 0x30, 8, 0x00, 0x54, 0x00}), "Adjust red frequency to 0.79 Hz"},
        {frame({0xA3, 0x30, 8, 0x11, 0x00, 255}), "Adjust green amplitude to 100.0 %"},
        {frame({0xA3, 0x30, 8, 0x32, 0x00, 128}), "Adjust blue duty cycle to 50.0 %"},
        {frame({0xA3, 0x30, 8, 0x43, 0x00, 64}), "Adjust white phase to 90.0 degrees"},
        {frame({0xA3, 0x30, 8, 0x50, 0x00, 6}), "Adjust red LF waveform to  Triangle "},
        {frame({0xA3, 0x30, 8, 0x61, 0x34, 0x00}), "Adjust right audio  pitch to 25.4 Hz"},
        {frame({0xA3, 0x30, 8, 0x72, 0x00, 51}), "Adjust left audio  volume to 20.0 %"},
    };
    // The texts are compared exactly, including the doubled spaces in "audio  pitch" and the
    // spaces around " Triangle ".
    for (const auto& [m, text] : cases)
        EXPECT_EQ(adjustText(m), text);
}

TEST(LinkLogHex, SeventyOneByteMessageWrapsIntoThreeLinesAtColons) {
    // The 71 bytes as two-digit pairs joined by colons make 71*3-1 = 212 characters.
    const QString hex = hexTrace(addressDataMessage(0x35, 0x2A00, QByteArray(64, 0x11))->bytes());
    bool amiss = false;
    const QStringList lines = wrapHexTrace(hex, 60, &amiss);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FALSE(amiss);
    // 77 is 26 bytes with 25 colons between them. The second line carries its leading colon, so 26
    // more bytes take 78. The remaining 57 are 19 bytes, and joining the lines must rebuild the
    // trace exactly.
    EXPECT_EQ(lines[0].size(), 77);
    EXPECT_TRUE(lines[0].startsWith("A3:35:47:2A:00:11"));
    EXPECT_TRUE(lines[1].startsWith(":11"));
    EXPECT_EQ(lines[1].size(), 78);
    EXPECT_EQ(lines.join(""), hex);

    EXPECT_EQ(wrapHexTrace("A3:33:06:20:00:FC", 60, &amiss), QStringList{"A3:33:06:20:00:FC"});
    // Without colons where they belong the line is cut at the fallback and flagged.
    const QStringList odd = wrapHexTrace(QString(100, 'A'), 60, &amiss);
    EXPECT_TRUE(amiss);
    EXPECT_EQ(odd[0].size(), 59);
}
