// The session ID rules, the 0x43 message and the raw file's layout.

#include "diagnostics/SessionId.h"

#include "diagnostics/IdRawFile.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Each int is cast to char, so values above 127, such as 0xE9, keep their byte.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

} // namespace

// The typed text is trimmed and cut to eight characters. "SES" followed by digits is sent as those
// three letters plus the number as one byte; any other text is sent as its characters.
TEST(SessionId, TextsAndTheirIds) {
    struct Case {
        QString typed;
        QByteArray sent;
        QString shown;
    };
    // "SES" with no digits counts as session 0, and leading zeros are dropped from the shown text.
    // A character outside Latin-1 is sent as '?', while the box still shows it.
    const Case cases[] = {
        {"SES5", bytesOf({83, 69, 83, 5}), "SES5"},
        {"  SES127 ", bytesOf({83, 69, 83, 127}), "SES127"},
        {"SES", bytesOf({83, 69, 83, 0}), "SES0"},
        {"SES0042", bytesOf({83, 69, 83, 42}), "SES42"},
        {"ABCDEFGHIJ", "ABCDEFGH", "ABCDEFGH"},            // cut to 8
        {"SES12345678", bytesOf({83, 69, 83, 0}), "SES0"}, // cut, then out of range: OK gives 0
        {"SESSION", "SESSION", "SESSION"},                 // a word, not a session number
        {"QV-0042", "QV-0042", "QV-0042"},
        {"Caf\u00e9 \u03a9", bytesOf({'C', 'a', 'f', 0xE9, ' ', '?'}), "Caf\u00e9 \u03a9"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        // Every case queues Ok, so a case that raises the out-of-range question still yields an
        // ID.
        host.answers.push_back(Answer::Ok);
        const auto id = sessionIdOf(c.typed, host);
        ASSERT_TRUE(id) << c.typed.toStdString();
        EXPECT_EQ(id->bytes, c.sent) << c.typed.toStdString();
        EXPECT_EQ(id->shownText, c.shown) << c.typed.toStdString();
        // cut is set exactly when the trimmed text is longer than eight characters. "SES12345678",
        // for example, becomes SES12345 before its number is judged.
        EXPECT_EQ(id->cut, c.typed.trimmed().size() > 8) << c.typed.toStdString();
    }
}

TEST(SessionId, ASessionNumberOutOfRangeAsksToUseZero) {
    // A number above 127, one below 0 and one far past either bound all ask the same OK/Cancel
    // question.
    for (const QString typed : {"SES200", "SES-1", "SES99999999"}) {
        ScriptedHost host;
        host.answers.push_back(Answer::Ok);
        const auto id = sessionIdOf(typed, host);
        ASSERT_TRUE(id);
        EXPECT_EQ(id->bytes, bytesOf({83, 69, 83, 0}));
        EXPECT_EQ(id->shownText, "SES0");
        ASSERT_EQ(1u, host.messages.size());
        EXPECT_EQ(host.messages[0].text,
                  "Session number not in range of 0 - 127.\nValue will be changed to '0'.");
        EXPECT_EQ(host.messages[0].buttons, Buttons::OkCancel);
    }
    ScriptedHost host;
    host.answers.push_back(Answer::Cancel);
    // Cancelling the question gives no ID at all.
    EXPECT_FALSE(sessionIdOf("SES200", host));
}

// This host has no answers queued, and none is needed because SES5 is in range. The frame grows
// with the ID: nine bytes for four ID bytes, five for none.
TEST(SessionId, TheMessageFrame) {
    ScriptedHost host;
    EXPECT_EQ(sessionIdMessage(sessionIdOf("SES5", host)->bytes).bytes(),
              bytesOf({0xA3, 0x43, 9, 83, 69, 83, 5, 0x01, 0xDF}));
    EXPECT_EQ(sessionIdMessage({}).bytes(), bytesOf({0xA3, 0x43, 5, 0x00, 0xEB}));
}

// The file is a run of 144-byte blocks: 8 of silence, 122 of tone, 61 of silence, then nine blocks
// for each message byte, then one closing zero byte. For the 12-byte message that is (8 + 122 + 61
// + 108) × 144 + 1 = 43057 bytes, and the first message byte starts at block 191.
TEST(IdRawFile, BlocksForEveryBitOfTheMessage) {
    const QByteArray message = sessionIdMessage("QV-0042").bytes();
    ASSERT_EQ(12, message.size());
    const QByteArray raw = idRawFileBytes(message);
    EXPECT_EQ((8 + 122 + 61 + 12 * 9) * 144 + 1, raw.size());

    const QByteArray silence(144, '\0');
    const QByteArray tone(reinterpret_cast<const char*>(toneBlock().data()), 144);
    EXPECT_NE(tone, silence);
    auto block = [&raw](int index) { return raw.mid(index * 144, 144); };
    EXPECT_EQ(block(7), silence);
    EXPECT_EQ(block(8), tone);
    EXPECT_EQ(block(129), tone);
    EXPECT_EQ(block(130), silence);
    EXPECT_EQ(block(190), silence);
    // 0xA3 = 1010 0011, least significant bit first: 1 1 0 0 0 1 0 1, then the spacing block.
    const int first = 191;
    // A 1 bit is a block of silence and a 0 bit a block of tone; the ninth block of each byte is
    // silence.
    const bool isSilence[] = {true, true, false, false, false, true, false, true, true};
    for (int bit = 0; bit < 9; ++bit)
        EXPECT_EQ(block(first + bit), isSilence[bit] ? silence : tone) << bit;
    EXPECT_EQ(raw.back(), '\0');

    // The tone is a fixed wave: nine periods of sixteen signed samples.
    EXPECT_EQ(tone.left(5), bytesOf({0, 38, 71, 92, 100}));
    EXPECT_EQ(tone.mid(12, 2), bytesOf({0x9C, 0xA4})); // -100, -92
    // The second sixteen samples equal the first, so the wave repeats every sixteen bytes.
    EXPECT_EQ(tone.mid(16, 16), tone.left(16));
}

// The trimmed ID line is framed as x_<line>_x.raw. Slashes, backslashes, the characters : * ? " <
// > | and whitespace inside it each become an underscore, while ".." stays as plain text between
// them.
TEST(IdRawFile, TheNameCannotLeaveTheFolder) {
    const struct {
        QString idLine;
        QString name;
    } cases[] = {
        {"QV-0042", "x_QV-0042_x.raw"},
        {"", "x__x.raw"},
        {"../../etc/passwd", "x_.._.._etc_passwd_x.raw"},
        {"a\\b:c*d?e\"f<g>h|i", "x_a_b_c_d_e_f_g_h_i_x.raw"},
        {" tab\there ", "x_tab_here_x.raw"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idRawFileName(c.idLine), c.name);
}
