// What udev tells of a serial device coming or going, read as news of the unit's bridges: only
// the two bridge models count, by the ids udev adds or, failing those, the USB device's own.

#include "platform/BridgeEvents.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Lower-case vendor and model ids under the udev property names, shared by every case that should
// read as a CP2102.
const QMap<QString, QString> Cp2102Ids{{"ID_VENDOR_ID", "10c4"}, {"ID_MODEL_ID", "82f9"}};

} // namespace

TEST(BridgeEvents, UdevEventsAreReadAsBridgesComingAndGoing) {
    struct Case {
        const char* what;
        UdevEventFields fields;
        std::optional<BridgeEvent> expected;
    };
    // Each case gives the action, subsystem, device node, udev properties and then the USB
    // device's own vendor and product. In these cases, only add or remove of a tty that has a node
    // and a known id pair yields an event.
    const Case cases[] = {
        {"a CP2102 plugged in",
         {"add", "tty", "/dev/ttyUSB0", Cp2102Ids, {}, {}},
         BridgeEvent{true, "/dev/ttyUSB0", BridgeFamily::CP2102}},
        {"a CP2102 pulled out",
         {"remove", "tty", "/dev/ttyUSB0", Cp2102Ids, {}, {}},
         BridgeEvent{false, "/dev/ttyUSB0", BridgeFamily::CP2102}},
        {"a TUSB3410 known by its USB device only",
         {"add", "tty", "/dev/ttyUSB1", {}, "0451", "3410"},
         BridgeEvent{true, "/dev/ttyUSB1", BridgeFamily::TUSB3410}},
        {"another maker's bridge",
         {"add",
          "tty",
          "/dev/ttyUSB0",
          {{"ID_VENDOR_ID", "0403"}, {"ID_MODEL_ID", "6001"}},
          {},
          {}},
         std::nullopt},
        {"a bridge's attributes changing",
         {"change", "tty", "/dev/ttyUSB0", Cp2102Ids, {}, {}},
         std::nullopt},
        {"a USB interface, not its serial device",
         {"add", "usb", "", Cp2102Ids, {}, {}},
         std::nullopt},
        {"a serial device without a node", {"add", "tty", "", Cp2102Ids, {}, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto event = bridgeEventFrom(c.fields);
        // ASSERT ends the whole test on a mismatch, so the dereferences below never touch an empty
        // optional.
        ASSERT_EQ(event.has_value(), c.expected.has_value());
        // Cases that expect no event have nothing further to compare.
        if (!event) continue;
        EXPECT_EQ(event->arrived, c.expected->arrived);
        EXPECT_EQ(event->devicePath, c.expected->devicePath);
        EXPECT_EQ(event->family, c.expected->family);
    }
}
