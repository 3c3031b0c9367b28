// The segment option pop-up menu: what it shows for a channel and for a sound side, and what a
// choice does to the record.

#include "EditorFixture.h"
#include "editor/SegmentPopup.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QStringList visibleCaptions(const PopupMenuModel& m) {
    QStringList out;
    for (const auto& e : m.mnuOpt)
        if (e.visible) out << e.caption;
    return out;
}

} // namespace

TEST(PopupMenu, LedChannelMenu) {
    SegmentRecord r = defaultSegment('.', true);
    r.waveform[2] = 2;
    PopupMenuModel m = LedPopupMenu(r, 2);
    EXPECT_EQ(QStringList({"deactivate blue LEDs.", "Change blue LED driver to "}),
              visibleCaptions(m));
    EXPECT_TRUE(m.mnuOpt[4].enabled);
    EXPECT_TRUE(m.mnuOp5[2].checked);
    EXPECT_EQ(QString("Triangular waveform"), m.mnuOp5[2].caption);

    r.channelActive[3] = 0;
    m = LedPopupMenu(r, 3);
    EXPECT_EQ(QString("activate white LEDs."), m.mnuOpt[0].caption);
    EXPECT_FALSE(m.mnuOpt[4].enabled);

    // Activating and changing the driver are applied once the menu closes.
    ChoosePopupItem(m, PopupItem::Opt1, r);
    EXPECT_EQ(QString("whtact"), m.PopupCommand);
    ApplyPopupCommand(m, r);
    EXPECT_EQ(-1, r.channelActive[3]);
    m = LedPopupMenu(r, 0);
    ChoosePopupItem(m, PopupItem::Op5D, r);
    ApplyPopupCommand(m, r);
    EXPECT_EQ(3, r.waveform[0]);
}

TEST(PopupMenu, SoundMenu) {
    SegmentRecord r = defaultSegment('.', false);
    r.soundActive = 0;
    EXPECT_EQ(QStringList({"enable sound."}), visibleCaptions(SoundPopupMenu(r, 1, false)));

    r.soundActive = -1;
    EXPECT_EQ(QStringList({"disable sound.", "Enable RIGHT sound modulation"}),
              visibleCaptions(SoundPopupMenu(r, 1, false)));

    // Right modulation on, following white, at 180 degrees; white is not available.
    r.flags |= 0x0040 | 0x0300 | 0x0080;
    PopupMenuModel m = SoundPopupMenu(r, 1, false);
    EXPECT_EQ(QStringList({"disable sound.", "Disable RIGHT sound modulation",
                           "set RIGHT sound modulation phase to 0 deg.",
                           " RIGHT Sound Modulation will follow ..."}),
              visibleCaptions(m));
    EXPECT_FALSE(m.mnuOp5[3].visible);
    EXPECT_TRUE(m.mnuOp5[2].checked); // a white follow shows as blue

    // Items 2 and 3 act at once; the follow channel once the menu closes.
    EXPECT_TRUE(ChoosePopupItem(m, PopupItem::Opt3, r));
    EXPECT_EQ(0, r.flags & 0x0080);
    EXPECT_FALSE(ChoosePopupItem(m, PopupItem::Op5B, r));
    ApplyPopupCommand(m, r);
    EXPECT_EQ(0x0100, r.flags & 0x0300);
    EXPECT_EQ(0x0040, r.flags & 0x0040);

    r.flags |= 0x0004; // left modulation on, following red, at 0 degrees
    m = SoundPopupMenu(r, 0, true);
    EXPECT_EQ(QString("set LEFT sound modulation phase to 180 deg."), m.mnuOpt[2].caption);
    EXPECT_TRUE(m.mnuOp5[3].visible);
    EXPECT_TRUE(m.mnuOp5[0].checked);
}

TEST(PopupMenu, OpenedOnAGraphActsOnItsSegment) {
    test::EditorFixture f(3);
    f.editor.runPopup = [&](const PopupMenuModel& m) -> std::optional<PopupItem> {
        EXPECT_EQ(3, f.session.CurrentSeg); // items that act at once see the clicked segment
        EXPECT_EQ(QString("deactivate green LEDs."), m.mnuOpt[0].caption);
        return PopupItem::Opt1;
    };
    f.editor.gofigure_stuff({3, 1, 1, 0});
    EXPECT_EQ(0, f.record(3).channelActive[1]);
    EXPECT_EQ(1, f.session.CurrentSeg);

    // A label outside the session is reported and repaired.
    f.editor.runPopup = [](const PopupMenuModel&) { return std::nullopt; };
    f.editor.gofigure_stuff({0, 0, 3, 0});
    EXPECT_EQ(QString("gofigure_stuff "), f.consistency.procedureName);
    EXPECT_EQ(QString(" 'seg2use' (0) < 1 . "), f.consistency.reportText);
    f.editor.gofigure_stuff({9, 0, 3, 0});
    EXPECT_EQ(QString(" 'seg2use' (9) > 'TopSegNum' (3). "), f.consistency.reportText);
}
