#include "UnitTestHarness.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

constexpr int Okay = 0xA1, Rejected = 0xA0, CannotProcess = 0xA6, WrongMode = 0xA8;
constexpr int NotErased = 0xAA, AddressRejected = 0xAC;

QByteArray control(int subCode) {
    return pcFrame(0x33, {subCode});
}
QByteArray changeMode(int mode) {
    return pcFrame(0x33, {0x1C, mode});
}
QByteArray erase(int address) {
    return pcFrame(0x34, {address >> 8, address & 0xFF});
}
QByteArray program(int address, const QByteArray& data) {
    return pcFrame(0x35, bytes({address >> 8, address & 0xFF}) + data);
}

} // namespace

TEST(SimulatedUnit, AnswersVersionProbeAndSettingsRead) {
    UnitConfig config;
    config.serialNumber = 0x01E240;
    UnitHarness h(config);

    auto version = h.send(control(0x24));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].data, bytes({0x24, 20, 3, 15, 0, 0x01, 0xE2, 0x40}));

    EXPECT_EQ(h.status(control(0x20)), 0x21);

    auto settings = h.send(pcFrame(0x38, {0x2A, 0x00}));
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].code, 0x38);
    ASSERT_EQ(settings[0].data.size(), 66);
    EXPECT_EQ(settings[0].data.left(2), bytes({0x2A, 0x00}));
    // The update rate sits in block bytes 8 and 9: 7812 Hz.
    EXPECT_EQ(settings[0].data.mid(10, 2), bytes({0x1E, 0x84}));
}

TEST(SimulatedUnit, StatusAnswersToCommands) {
    struct Case {
        const char* what;
        QByteArray frame;
        int mode; // the mode the unit is put in first
        int expected;
    };
    const QByteArray badChecksum = bytes({0xA3, 0x33, 0x06, 0x20, 0x00, 0xFD});
    const Case cases[] = {
        {"stop session", control(0x14), 0, Okay},
        {"mode change", changeMode(5), 0, Okay},
        {"mode out of range", changeMode(6), 0, Rejected},
        {"bad checksum", badChecksum, 0, Rejected},
        {"command the unit lacks", pcFrame(0x3A, {0x00}), 0, CannotProcess},
        {"unknown control", control(0x7F), 0, CannotProcess},
        {"adjust outside PC mode", pcFrame(0x30, {0x10, 0x00, 0x80}), 0, WrongMode},
        {"adjust in PC mode", pcFrame(0x30, {0x10, 0x00, 0x80}), 1, Okay},
        {"run segment in DAS mode", pcFrame(0x31, {0x00, 0x14}), 4, Okay},
        {"run segment in session mode", pcFrame(0x31, {0x00, 0x14}), 0, WrongMode},
        {"short run segment", pcFrame(0x31, {0x00}), 1, Rejected},
        {"DAS header", pcFrame(0x43, {'S', 'E', 'S', 5}), 0, 0x28},
        {"empty DAS header", pcFrame(0x43, QByteArray()), 0, 0x25},
        {"audio strobe colour", pcFrame(0x37, {0, 2, 80, 7}), 0, Okay},
        {"ok to send", control(0x1A), 0, 0x1A},
        {"session data without sessions", pcFrame(0x45, {0x6C, 0x00}), 0, 0x2E},
    };
    for (const Case& c : cases) {
        UnitHarness h;
        if (c.mode != 0) {
            ASSERT_EQ(h.status(changeMode(c.mode)), Okay);
        }
        EXPECT_EQ(h.status(c.frame), c.expected) << c.what;
    }
}

TEST(SimulatedUnit, FlashCanOnlyBeErasedByPageAndProgrammedToClearBits) {
    UnitHarness h;
    const QByteArray block(64, char(0x5A));
    EXPECT_EQ(h.status(program(0x6C00, block)), Okay);
    EXPECT_EQ(h.unit.flash().read(0x6C00, 64), block);

    // Clearing more bits works; setting one back does not, and the unit says the area is not
    // erased.
    EXPECT_EQ(h.status(program(0x6C00, QByteArray(64, char(0x50)))), Okay);
    EXPECT_EQ(h.status(program(0x6C00, QByteArray(64, char(0x5A)))), NotErased);
    EXPECT_EQ(h.unit.flash().at(0x6C00), 0x50);

    // An erase anywhere in the page wipes the whole page and nothing beyond it.
    EXPECT_EQ(h.status(program(0x6E00, bytes({0x00}))), Okay);
    EXPECT_EQ(h.status(erase(0x6C40)), Okay);
    EXPECT_EQ(h.unit.flash().read(0x6C00, 512), QByteArray(512, char(0xFF)));
    EXPECT_EQ(h.unit.flash().at(0x6E00), 0x00);

    // Session programming stays out of the operating code; working memory is not flash.
    EXPECT_EQ(h.status(program(0x3000, bytes({0x00}))), AddressRejected);
    EXPECT_EQ(h.status(program(0x2BF0, QByteArray(32, '\0'))), AddressRejected);
    EXPECT_EQ(h.status(erase(0x0B94)), AddressRejected);
    EXPECT_EQ(h.unit.flash().at(0x3000), 0xFF);
}

TEST(SimulatedUnit, CodeFlashTakesScrambledFramesInDl1ModeOnly) {
    UnitHarness h;
    const QByteArray line = bytes({163, 54, 10, 85, 18, 68, 20, 72, 2, 73}); // 45 12 FF at 0x1000
    EXPECT_EQ(h.status(line), WrongMode);
    ASSERT_EQ(h.status(changeMode(2)), Okay);
    EXPECT_EQ(h.status(line), Okay);
    EXPECT_EQ(h.unit.flash().read(0x1000, 3), bytes({0x45, 0x12, 0xFF}));
}

TEST(SimulatedUnit, StreamsStoredSessionsOneBlockPerContinue) {
    UnitHarness h;
    // One session of 128 bytes: table 6C00, 6C80.
    h.unit.flash().poke(0xEC00, bytes({0x6C, 0x00, 0x6C, 0x80}));
    h.unit.flash().poke(0x6C00, QByteArray(64, char(1)) + QByteArray(64, char(2)));

    auto first = h.send(pcFrame(0x45, {0x6C, 0x80}));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].code, 0x45);
    EXPECT_EQ(first[0].data, bytes({0x6C, 0x00}) + QByteArray(64, char(1)));
    auto second = h.send(control(0x2D));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].data, bytes({0x6C, 0x40}) + QByteArray(64, char(2)));
    EXPECT_EQ(h.status(control(0x2D)), 0x2E);

    // The operating-code data from the settings block comes one requested block at a time.
    auto osBlock = h.send(pcFrame(0x45, {0x2A, 0x40}));
    ASSERT_EQ(osBlock.size(), 1u);
    EXPECT_EQ(osBlock[0].data.left(2), bytes({0x2A, 0x40}));

    auto header = h.send(control(0x29));
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0].code, 0x29);
    EXPECT_EQ(header[0].data.left(3), bytes({0x6C, 0x00, 0x01}));
}

TEST(SimulatedUnit, CodecRegistersAndLiveChannelReport) {
    UnitHarness h;
    EXPECT_EQ(h.status(pcFrame(0x32, {5, 0x77})), Okay);
    auto reading = h.send(pcFrame(0x33, {0x22, 5, 1}));
    ASSERT_EQ(reading.size(), 1u);
    EXPECT_EQ(reading[0].code, 0x42);
    EXPECT_EQ(reading[0].data, bytes({5, 0x77}));

    auto idle = h.send(control(0x18));
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_EQ(idle[0].data, bytes({0, 0}));

    ASSERT_EQ(h.status(changeMode(1)), Okay);
    ASSERT_EQ(h.status(pcFrame(0x30, {0x01, 0x21, 0x40})), Okay); // green frequency
    ASSERT_EQ(h.status(pcFrame(0x30, {0x11, 0x00, 0xC0})), Okay); // green amplitude
    ASSERT_EQ(h.status(pcFrame(0x30, {0x51, 0x00, 0x02})), Okay); // green triangle
    auto live = h.send(control(0x18));
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].code, 0x31);
    EXPECT_EQ(live[0].data, bytes({0x02, 0x08, 0x21, 0x40, 0xC0, 0, 0, 0}));

    auto timing = h.send(control(0x19));
    ASSERT_EQ(timing.size(), 1u);
    EXPECT_EQ(timing[0].status(), 0x30);
    EXPECT_EQ(timing[0].data.size(), 13);
}

TEST(SimulatedUnit, RepliesTakeWireTimeAtTheUnitsRate) {
    for (int baud : {19200, 115200}) {
        UnitConfig config;
        config.baud = baud;
        SimulatedUnit unit(config);
        const QByteArray request = pcFrame(0x38, {0x2A, 0x00});
        unit.receive(request, baud, 1.0);
        // A 71-byte memory block: its last byte is complete 710 bit times after the request.
        const double done = 1.0 + 71 * 10.0 / baud;
        EXPECT_EQ(unit.transmit(done - 1e-9, baud).size(), 70) << baud;
        EXPECT_EQ(unit.transmit(done + 1e-9, baud).size(), 1) << baud;
        EXPECT_EQ(unit.nextOutputTime(), SimulatedUnit::Never);
    }
}

TEST(SimulatedUnit, UnderstandsOnlyItsOwnBaudRate) {
    UnitConfig config;
    config.baud = 19200;
    UnitHarness h(config);
    h.baud = 115200;
    EXPECT_TRUE(h.exchange(control(0x20)).isEmpty());
    EXPECT_TRUE(h.exchange(control(0x24)).isEmpty());

    // Its answer heard at the wrong rate is noise, never a message.
    h.unit.receive(control(0x20), 19200, h.now);
    const QByteArray noise = h.unit.transmit(h.now + 1.0, 115200);
    EXPECT_EQ(noise.size(), 6);
    EXPECT_TRUE(unitwire::splitReports(noise).empty());

    h.baud = 19200;
    h.now += 1.0;
    EXPECT_EQ(h.status(control(0x20)), 0x21);
}

TEST(SimulatedUnit, DropsAStalledFrameAndGarbage) {
    UnitHarness h;
    // Half a frame, then silence longer than the receiver waits: the next frame stands alone.
    h.unit.receive(control(0x24).left(4), h.baud, h.now);
    h.now += 0.5;
    EXPECT_EQ(h.status(control(0x20)), 0x21);
    // Noise, impossible lengths and stray start bytes before a frame are skipped.
    EXPECT_EQ(h.status(bytes({0x00, 0xA3, 0x33, 0x02, 0x55}) + control(0x20)), 0x21);
    EXPECT_EQ(h.unit.receivedFrames().back(), control(0x20));
}

TEST(SimulatedUnit, OperatingCodeAreaTakesUpdatesOnlyInDl1ModeAndKeepsTheLoader) {
    UnitHarness h;
    const auto codeLine = [](int address, std::initializer_list<int> data) {
        // Written out plain and scrambled here: each byte from the address on plus the byte two
        // places further, the last two partners being the checksum.
        QByteArray plain = pcFrame(0x36, bytes({address >> 8, address & 0xFF}) + bytes(data));
        QByteArray line = plain;
        for (qsizetype i = 3; i + 2 < plain.size(); ++i)
            line[i] = char(std::uint8_t(plain[i]) + std::uint8_t(plain[i + 2]));
        return line;
    };
    // A code page cannot be erased outside DL1 mode; session pages can.
    h.unit.flash().poke(0x3000, bytes({0x12}));
    EXPECT_EQ(h.status(erase(0x3000)), WrongMode);
    EXPECT_EQ(h.unit.flash().at(0x3000), 0x12);
    ASSERT_EQ(h.status(changeMode(2)), Okay);
    EXPECT_EQ(h.status(erase(0x3000)), Okay);
    EXPECT_EQ(h.unit.flash().at(0x3000), 0xFF);
    EXPECT_EQ(h.status(codeLine(0x3000, {1, 2, 3})), Okay);
    EXPECT_EQ(h.unit.flash().read(0x3000, 4), bytes({1, 2, 3, 0xFF}));

    // The loader from 0xF000 and working memory answer "address rejected" and stay as they are.
    h.unit.flash().poke(0xF000, bytes({0x5A}));
    EXPECT_EQ(h.status(erase(0xF000)), AddressRejected);
    EXPECT_EQ(h.status(codeLine(0xF000, {0})), AddressRejected);
    EXPECT_EQ(h.status(codeLine(0xEFFF, {0, 0})), AddressRejected); // runs into the loader
    EXPECT_EQ(h.status(codeLine(0x0100, {0})), AddressRejected);
    EXPECT_EQ(h.unit.flash().at(0xF000), 0x5A);
    EXPECT_EQ(h.unit.flash().at(0xEFFF), 0xFF);

    // Memory reads answer anywhere in the 64 KiB; the last block is cut at the end of memory.
    auto low = h.send(pcFrame(0x38, {0x00, 0x80}));
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(low[0].data, bytes({0x00, 0x80}) + QByteArray(64, '\0'));
    auto last = h.send(pcFrame(0x38, {0xFF, 0xF0}));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].data.size(), 2 + 16);
}
