// The segment option pop-up menu: what it shows for a channel and for a sound side, and what a
// choice does to the record.

#include "EditorFixture.h"
#include "editor/SegmentPopup.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QStringList visibleCaptions(const PopupMenuModel& m) {
    QStringList out;
    for (const auto& e : m.options)
        if (e.visible) out << e.caption;
    return out;
}

} // namespace

TEST(PopupMenu, LedChannelMenu) {
    SegmentRecord r = defaultSegment('.', true);
    r.waveform[2] = 2;
    PopupMenuModel m = ledPopupMenu(r, 2);
    EXPECT_EQ(QStringList({"deactivate blue LEDs.", "Change blue LED driver to "}),
              visibleCaptions(m));
    EXPECT_TRUE(m.options[4].enabled);
    EXPECT_TRUE(m.subOptions[2].checked);
    EXPECT_EQ(QString("Triangular waveform"), m.subOptions[2].caption);

    r.channelActive[3] = 0;
    m = ledPopupMenu(r, 3);
    EXPECT_EQ(QString("activate white LEDs."), m.options[0].caption);
    EXPECT_FALSE(m.options[4].enabled);

    // Activating and changing the driver are applied once the menu closes.
    choosePopupItem(m, PopupItem::Option1, r);
    EXPECT_EQ(QString("whtact"), m.pendingCommand);
    applyPopupCommand(m, r);
    EXPECT_EQ(-1, r.channelActive[3]);
    m = ledPopupMenu(r, 0);
    choosePopupItem(m, PopupItem::SubOptionD, r);
    applyPopupCommand(m, r);
    EXPECT_EQ(3, r.waveform[0]);
}

TEST(PopupMenu, SoundMenu) {
    SegmentRecord r = defaultSegment('.', false);
    r.soundActive = 0;
    EXPECT_EQ(QStringList({"enable sound."}), visibleCaptions(soundPopupMenu(r, 1, false)));

    r.soundActive = -1;
    EXPECT_EQ(QStringList({"disable sound.", "Enable RIGHT sound modulation"}),
              visibleCaptions(soundPopupMenu(r, 1, false)));

    // Right modulation on, following white, at 180 degrees; white is not available.
    r.flags |= 0x0040 | 0x0300 | 0x0080;
    PopupMenuModel m = soundPopupMenu(r, 1, false);
    EXPECT_EQ(QStringList({"disable sound.", "Disable RIGHT sound modulation",
                           "set RIGHT sound modulation phase to 0 deg.",
                           " RIGHT Sound Modulation will follow ..."}),
              visibleCaptions(m));
    EXPECT_FALSE(m.subOptions[3].visible);
    EXPECT_TRUE(m.subOptions[2].checked); // a white follow shows as blue

    // Items 2 and 3 act at once; the follow channel once the menu closes.
    EXPECT_TRUE(choosePopupItem(m, PopupItem::Option3, r));
    EXPECT_EQ(0, r.flags & 0x0080);
    EXPECT_FALSE(choosePopupItem(m, PopupItem::SubOptionB, r));
    applyPopupCommand(m, r);
    EXPECT_EQ(0x0100, r.flags & 0x0300);
    EXPECT_EQ(0x0040, r.flags & 0x0040);

    r.flags |= 0x0004; // left modulation on, following red, at 0 degrees
    m = soundPopupMenu(r, 0, true);
    EXPECT_EQ(QString("set LEFT sound modulation phase to 180 deg."), m.options[2].caption);
    EXPECT_TRUE(m.subOptions[3].visible);
    EXPECT_TRUE(m.subOptions[0].checked);
}

TEST(PopupMenu, OpenedOnAGraphActsOnItsSegment) {
    test::EditorFixture f(3);
    f.editor.runPopup = [&](const PopupMenuModel& m) -> std::optional<PopupItem> {
        EXPECT_EQ(3, f.session.currentSegment); // items that act at once see the clicked segment
        EXPECT_EQ(QString("deactivate green LEDs."), m.options[0].caption);
        return PopupItem::Option1;
    };
    f.editor.showSegmentMenu({3, 1, 1, 0});
    EXPECT_EQ(0, f.record(3).channelActive[1]);
    EXPECT_EQ(1, f.session.currentSegment);

    // A label outside the session is reported and repaired.
    f.editor.runPopup = [](const PopupMenuModel&) { return std::nullopt; };
    f.editor.showSegmentMenu({0, 0, 3, 0});
    EXPECT_EQ(QString("gofigure_stuff "), f.consistency.procedureName);
    EXPECT_EQ(QString(" 'seg2use' (0) < 1 . "), f.consistency.reportText);
    f.editor.showSegmentMenu({9, 0, 3, 0});
    EXPECT_EQ(QString(" 'seg2use' (9) > 'TopSegNum' (3). "), f.consistency.reportText);
}
