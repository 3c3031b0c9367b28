#pragma once
// The segment option pop-up menu (object name "mnuPopupMnu"): its captions, visibility and checks
// for an LED channel, for a sound side and for the segment-time range, and what choosing an item
// does to the record.

#include "session/SegmentRecord.h"

#include <QString>
#include <array>
#include <optional>

namespace quorvel {

// The five items, then the four sub-items of the fifth (object names "mnuOpt1".."mnuOpt5",
// "mnuOp5A".."mnuOp5D").
enum class PopupItem {
    Option1,
    Option2,
    Option3,
    Option4,
    Option5,
    SubOptionA,
    SubOptionB,
    SubOptionC,
    SubOptionD
};

struct PopupEntry {
    QString caption;
    bool visible = false;
    bool enabled = true;
    bool checked = false;
};

struct PopupMenuModel {
    enum class Kind { Led, Sound, TimeRange };
    Kind kind = Kind::Led;
    std::array<PopupEntry, 5> options;
    std::array<PopupEntry, 4> subOptions; // of the fifth item
    // What the menu will do once it closes: a channel ("red", "grn", "blu", "wht") or "snd",
    // followed by the action the chosen item appended.
    QString pendingCommand;
    int channel = 0; // the LED channel of an LED menu
    int side = 0;    // the sound side of a sound menu: 0 left, 1 right

    PopupEntry& entry(PopupItem item);
    const PopupEntry& entry(PopupItem item) const;
};

PopupMenuModel ledPopupMenu(const SegmentRecord& r, int channel);
PopupMenuModel soundPopupMenu(const SegmentRecord& r, int side, bool whiteEnabled);
PopupMenuModel timeRangePopupMenu(const SegmentRecord& r);

// The graph a pop-up was opened on: the segment its column's label shows, its row, the display
// mode (1 colour, 2 function, 3 sound) and the channel the function view shows.
struct PopupTarget {
    int labelSegment = 1;
    int row = 0;
    int displayMode = 1;
    int functionChannel = 0;
};
PopupMenuModel popupMenuFor(const PopupTarget& target, const SegmentRecord& r, bool whiteEnabled);

// The choice of an item: items that act at once change the record (true when they did); the
// others extend pendingCommand for applyPopupCommand.
bool choosePopupItem(PopupMenuModel& menu, PopupItem item, SegmentRecord& r);
// Applies what the closed menu's pendingCommand says.
void applyPopupCommand(const PopupMenuModel& menu, SegmentRecord& r);

} // namespace quorvel
