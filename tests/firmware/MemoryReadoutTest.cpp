// The memory read-out against the simulated unit: the address box's rules, the requests, the
// register table and what the read-out text shows.

#include "firmware/MemoryReadout.h"

#include "FirmwareRig.h"
#include "firmware/MemoryDumpJob.h"
#include "firmware/MemoryListing.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

QByteArray frame(std::initializer_list<int> bytes) {
    QByteArray f;
    for (int b : bytes)
        f.append(char(b));
    return f;
}

struct ReadoutRig : FirmwareRig {
    NumberFormat format;
    MemoryReadout readout{link, host, slot, format};

    ReadoutRig() { readout.show(); }
    // The frames the unit received from the read-out's last action.
    QList<QByteArray> afterAction(const std::function<void()>& action) {
        const qsizetype before = framesSinceReady().size();
        action();
        runFor(0.2);
        return framesSinceReady().mid(before);
    }
};

} // namespace

TEST(MemoryReadout, AddressBoxRules) {
    struct Case {
        const char* text;
        bool hex;
        long long value;
        const char* shown;
    };
    const Case cases[] = {
        {"EC00", true, 0xEC00, "EC00"},
        {"12G4", true, 0x124, "124"},
        {"ec00", true, 0xEC00, "ec00"},
        {"1EC00", true, 0xEC00, "EC00"}, // four digits at most
        {"", true, 0, "0000"},
        {"xyz", true, 0, "0000"},
        {"60416", false, 60416, "60416"},
        {"6o4l6", false, 646, "646"},
        {"", false, 0, "0"},
        {"-64", false, 64, "64"},
        {"12.6", false, 13, "13"},
    };
    const NumberFormat format;
    for (const Case& c : cases) {
        const AddressEntry e = readAddressEntry(c.text, c.hex, format);
        EXPECT_EQ(e.value, c.value) << c.text;
        EXPECT_EQ(e.text, c.shown) << c.text;
    }
    EXPECT_EQ(addressBoxText(0x40, true), "0040");
    EXPECT_EQ(addressBoxText(7, false), "0007");
    EXPECT_EQ(addressBoxText(-1, false), "-001");
}

TEST(MemoryReadout, ListedDac32RegistersOfPage0) {
    const int listed[] = {0,  14, 25, 37, 38, 40, 45, 47, 48, 50, 52, 54,  55, 57,
                          59, 61, 62, 64, 66, 68, 69, 71, 72, 94, 97, 101, 102};
    const int unlisted[] = {15, 24, 26, 36, 39, 46, 49, 53, 56, 60, 63, 67, 70, 73, 93, 98, 100};
    for (int n : listed)
        EXPECT_TRUE(isListedDacRegister(n)) << n;
    for (int n : unlisted)
        EXPECT_FALSE(isListedDacRegister(n)) << n;
    int count = 0;
    for (int n = 0; n <= 102; ++n)
        count += isListedDacRegister(n);
    EXPECT_EQ(count, 49);
}

TEST(MemoryReadout, Gb60ReadsAskForTheBlockAndShowItsListing) {
    ReadoutRig rig;
    ASSERT_TRUE(rig.ready);
    QByteArray table(64, char(0xFF));
    table[0] = 0x6C;
    table[1] = 0x00;
    rig.unit->flash().poke(0xEC00, table);

    // The initial box: "EC00" with "Hex Addr" checked.
    EXPECT_EQ(rig.afterAction([&] { rig.readout.read(); }),
              QList<QByteArray>{frame({163, 56, 7, 236, 0, 1, 206})});
    EXPECT_EQ(rig.readout.state().readAddress, 0xEC00);
    EXPECT_EQ(rig.readout.state().decimalAddress, "60416");
    EXPECT_EQ(rig.readout.state().text,
              memoryBlockListing(0xEC00, table).replace("\r\n", "\n").trimmed());

    // The right button on 0x0040 asks for 0x0000, the left one for the next block.
    rig.readout.setAddressText("0040");
    EXPECT_EQ(rig.afterAction([&] { rig.readout.step(false); }),
              QList<QByteArray>{frame({163, 56, 7, 0, 0, 0, 226})});
    EXPECT_EQ(rig.readout.state().addressText, "0000");
    rig.readout.setAddressText("0040");
    EXPECT_EQ(rig.afterAction([&] { rig.readout.step(true); }),
              QList<QByteArray>{addressMessage(0x38, 0x80).bytes()});
    EXPECT_EQ(rig.readout.state().addressText, "0080");

    // From 65472 on the box starts again at "0000", yet the block asked for is read; a number
    // beyond the memory reads 0, as the box then says.
    rig.readout.setAddressText("FFC0");
    EXPECT_EQ(rig.afterAction([&] { rig.readout.read(); }),
              QList<QByteArray>{addressMessage(0x38, 0xFFC0).bytes()});
    EXPECT_EQ(rig.readout.state().addressText, "0000");
    rig.readout.setHexAddress(false);
    rig.readout.setAddressText("70000");
    EXPECT_EQ(rig.afterAction([&] { rig.readout.read(); }),
              QList<QByteArray>{addressMessage(0x38, 0).bytes()});
    EXPECT_EQ(rig.readout.state().decimalAddress, "0");
    EXPECT_EQ(rig.readout.state().text.left(7), "0000 : ");

    // The serial flash is not read from here.
    rig.readout.choose(MemoryChoice::SerialFlash);
    EXPECT_TRUE(rig.afterAction([&] { rig.readout.read(); }).isEmpty());
}

TEST(MemoryReadout, Dac32RegistersAreReadOneByOneAndListed) {
    ReadoutRig rig;
    ASSERT_TRUE(rig.ready);
    rig.link.send(*addressDataMessage(0x32, 0x0577, {})); // register 5 := 0x77
    rig.runFor(0.2);
    rig.readout.choose(MemoryChoice::Dac32);
    rig.readout.setHexAddress(false);

    rig.readout.setAddressText("5");
    EXPECT_EQ(rig.afterAction([&] { rig.readout.read(); }),
              QList<QByteArray>{frame({163, 51, 8, 34, 5, 1, 1, 6})});
    EXPECT_EQ(rig.readout.state().addressText, "0005");
    EXPECT_FALSE(rig.readout.state().dacUnlistedRead);
    EXPECT_EQ(rig.readout.state().text, "5:119");

    // Register 103 reads as register 0; the left button steps to 1, the readings one a line.
    rig.readout.setAddressText("103");
    EXPECT_EQ(rig.afterAction([&] { rig.readout.read(); }),
              QList<QByteArray>{frame({163, 51, 8, 34, 0, 1, 1, 1})});
    EXPECT_EQ(rig.readout.state().addressText, "0000");
    rig.readout.setAddressText("14");
    rig.afterAction([&] { rig.readout.step(true); });
    EXPECT_EQ(rig.readout.state().addressText, "0015");
    EXPECT_TRUE(rig.readout.state().dacUnlistedRead);
    EXPECT_EQ(rig.readout.state().text, "5:119\n0:0\n15:0");

    // With "Hex Addr" checked the number is hexadecimal, and the reading is shown all the same.
    rig.readout.setHexAddress(true);
    rig.readout.setAddressText("c");
    rig.afterAction([&] { rig.readout.read(); });
    EXPECT_EQ(rig.readout.state().addressText, "000C");
    EXPECT_TRUE(rig.readout.state().text.endsWith("\n12:0"));
    rig.readout.setHexAddress(false);

    // Below register 0 there is none.
    rig.readout.setAddressText("0");
    EXPECT_TRUE(rig.afterAction([&] { rig.readout.step(false); }).isEmpty());
    EXPECT_EQ(rig.host.messageTexts(), QStringList{"Register -1 does not exist."});
    EXPECT_EQ(rig.readout.state().addressText, "-001");
}

TEST(MemoryReadout, AClosedPortTheUserKeepsClosedHidesThePanel) {
    LinkRig rig; // never opened
    UnitJobSlot slot(rig.host);
    NumberFormat format;
    MemoryReadout readout(rig.link, rig.host, slot, format);
    readout.show();
    rig.host.answers = {Answer::No};
    readout.read();
    EXPECT_FALSE(readout.state().visible);
    EXPECT_EQ(rig.host.messageTexts(),
              QStringList{"The serial port is not open.\nDo you want to open it?"});
    EXPECT_TRUE(rig.unit->receivedFrames().empty());
}

TEST(MemoryReadout, WhileAnotherJobTalksToTheUnitNothingIsRead) {
    ReadoutRig rig;
    ASSERT_TRUE(rig.ready);
    MemoryDumpJob dump(rig.link, rig.host, rig.dir.file(DumpFileName));
    ASSERT_TRUE(rig.slot.start(&dump));
    rig.readout.read();
    rig.readout.step(true);
    EXPECT_EQ(rig.host.messageTexts(), (QStringList{UnitBusyText, UnitBusyText}));
    EXPECT_EQ(rig.readout.state().addressText, "EC00");
    EXPECT_TRUE(rig.readout.state().visible);
    // Only the dump's requests went out, one block after another.
    rig.runFor(0.5);
    const QList<QByteArray> requests = rig.framesWithCode(0x38);
    ASSERT_FALSE(requests.isEmpty());
    for (qsizetype i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i], addressMessage(0x38, 0x2A00 + 64 * int(i)).bytes());
}
