/*
 * Builds the segment pop-up menu and carries out its choices. A builder fills a PopupMenuModel
 * with captions, visibility and checks from a record. choosePopupItem then either changes the
 * record at once or appends an action to pendingCommand. applyPopupCommand runs once the menu has
 * closed: it splits pendingCommand into a three-letter target and a three-letter action and
 * applies them to the record. The LED and sound menus begin with the three-letter target already
 * set in pendingCommand, so a single choice makes it six characters long.
 */
#include "editor/SegmentPopup.h"

#include <algorithm>

namespace quorvel {

namespace {

// Each table is indexed by channel or waveform code. channelCommands also gives the follow code a
// sound menu stores: red 0, green 1, blue 2, white 3.
const char* const channelCommands[] = {"red", "grn", "blu", "wht"};
const char* const colourWords[] = {" red", " green", " blue", " white"};
const char* const waveCommands[] = {"sin", "sqr", "tri", "usr"};

// Maps SubOptionA..SubOptionD to 0..3.
int subIndex(PopupItem item) {
    return static_cast<int>(item) - static_cast<int>(PopupItem::SubOptionA);
}

PopupEntry shown(const QString& caption, bool checked = false) {
    return PopupEntry{caption, true, true, checked};
}

uint16_t modOnBit(int side) {
    return side == 0 ? SegmentFlag::LeftModOn : SegmentFlag::RightModOn;
}
uint16_t modPhaseBit(int side) {
    return side == 0 ? SegmentFlag::LeftModPhase180 : SegmentFlag::RightModPhase180;
}
// Masking and dividing by 16 (left) or 256 (right) gives the follow code 0..3. applyPopupCommand
// stores it by multiplying by the same factors.
int followCode(const SegmentRecord& r, int side) {
    return side == 0 ? (r.flags & SegmentFlag::LeftModFollowMask) / 16
                     : (r.flags & SegmentFlag::RightModFollowMask) / 256;
}

int indexOf(const char* const* list, const QString& word) {
    for (int i = 0; i < 4; ++i)
        if (word == list[i]) return i;
    return -1;
}

} // namespace

PopupEntry& PopupMenuModel::entry(PopupItem item) {
    const int i = static_cast<int>(item);
    // Items 0..4 are the five options; items 5..8 are the sub-items at i - 5.
    return i < 5 ? options[i] : subOptions[i - 5];
}

const PopupEntry& PopupMenuModel::entry(PopupItem item) const {
    return const_cast<PopupMenuModel*>(this)->entry(item);
}

PopupMenuModel ledPopupMenu(const SegmentRecord& r, int channel) {
    PopupMenuModel m;
    m.kind = PopupMenuModel::Kind::Led;
    m.channel = channel;
    m.pendingCommand = channelCommands[channel];
    const bool active = r.channelActive[channel] != 0;
    const QString word = colourWords[channel];
    // choosePopupItem reads the first word of this caption to choose "act" or "dac", so the
    // wording must stay "activate" or "deactivate".
    m.options[0] = shown(QString(active ? "deactivate" : "activate") + word + " LEDs.");
    m.options[4] = shown("Change" + word + " LED driver to ");
    // The driver sub-menu can be used only while the channel is active.
    m.options[4].enabled = active;
    static const char* waves[] = {"Sine waveform", "Square waveform", "Triangular waveform",
                                  "User waveform"};
    for (int w = 0; w < 4; ++w)
        m.subOptions[w] = shown(waves[w], r.waveform[channel] == w);
    return m;
}

PopupMenuModel soundPopupMenu(const SegmentRecord& r, int side, bool whiteEnabled) {
    PopupMenuModel m;
    m.kind = PopupMenuModel::Kind::Sound;
    m.side = side;
    m.pendingCommand = "snd";
    // While sound is off, the menu holds only the item that turns it on.
    if (r.soundActive == 0) {
        m.options[0] = shown("enable sound.");
        return m;
    }
    const QString sideWord = side == 0 ? "LEFT" : "RIGHT";
    const bool modOn = r.flags & modOnBit(side);
    m.options[0] = shown("disable sound.");
    m.options[1] = shown(QString(modOn ? "Disable " : "Enable ") + sideWord + " sound modulation");
    // The phase and follow items are added only while this side's modulation is on.
    if (!modOn) return m;
    const bool phase180 = r.flags & modPhaseBit(side);
    // The caption offers the phase the side does not have now.
    m.options[2] = shown("set " + sideWord + " sound modulation phase to " +
                         (phase180 ? "0" : "180") + " deg.");
    m.options[4] = shown(" " + sideWord + " Sound Modulation will follow ...");
    static const char* channels[] = {"Red Channel", "Green Channel", "Blue Channel",
                                     "White Channel"};
    int checked = followCode(r, side);
    // Without the white channel, a white follow is checked as blue, the same way the text editor's
    // list shows it.
    if (checked == 3 && !whiteEnabled) checked = 2;
    for (int c = 0; c < 4; ++c)
        m.subOptions[c] = shown(channels[c], c == checked);
    m.subOptions[3].visible = whiteEnabled;
    return m;
}

PopupMenuModel timeRangePopupMenu(const SegmentRecord& r) {
    PopupMenuModel m;
    m.kind = PopupMenuModel::Kind::TimeRange;
    static const char* ranges[] = {
        "Set maximum segment time to 10 minutes", "Set maximum segment time to 5 minutes",
        "Set maximum segment time to 1 minute", "Set maximum segment time to 30 seconds"};
    for (int code = 0; code < 4; ++code)
        m.options[code] = shown(ranges[code], r.timeRangeCode() == code);
    return m;
}

PopupMenuModel popupMenuFor(const PopupTarget& target, const SegmentRecord& r, bool whiteEnabled) {
    // Rows 0 and 1 belong to the left sound side; every other row belongs to the right.
    if (target.displayMode == 3) return soundPopupMenu(r, target.row < 2 ? 0 : 1, whiteEnabled);
    // The function view names its channel separately; in the colour view the row is the channel.
    // The clamp keeps the index inside the four tables.
    const int channel = target.displayMode == 2 ? target.functionChannel : target.row;
    return ledPopupMenu(r, std::clamp(channel, 0, 3));
}

bool choosePopupItem(PopupMenuModel& m, PopupItem item, SegmentRecord& r) {
    const PopupEntry& e = m.entry(item);
    if (!e.visible || !e.enabled) return false;
    if (m.kind == PopupMenuModel::Kind::TimeRange) {
        // Option1..Option4 map to range codes 0..3, and any other item is refused. The new code
        // replaces only the time-range bits.
        const int code = static_cast<int>(item);
        if (code > 3) return false;
        r.flags = (r.flags & ~SegmentFlag::TimeRangeMask) | uint16_t(code);
        return true;
    }
    if (item == PopupItem::Option1) {
        // Turning on or off is deferred: the action waits in pendingCommand until the menu closes.
        const bool switchesOn = e.caption.startsWith("activate") || e.caption.startsWith("enable");
        m.pendingCommand += switchesOn ? "act" : "dac";
        return false;
    }
    if (item >= PopupItem::SubOptionA) {
        // In an LED menu a sub-item names a waveform; in a sound menu it names the channel to
        // follow.
        m.pendingCommand += m.kind == PopupMenuModel::Kind::Led ? waveCommands[subIndex(item)]
                                                                : channelCommands[subIndex(item)];
        return false;
    }
    // The remaining options change flags directly, and only in a sound menu.
    if (m.kind != PopupMenuModel::Kind::Sound) return false;
    if (item == PopupItem::Option2) {
        r.flags ^= modOnBit(m.side);
        return true;
    }
    if (item == PopupItem::Option3) {
        r.flags ^= modPhaseBit(m.side);
        return true;
    }
    return false;
}

void applyPopupCommand(const PopupMenuModel& m, SegmentRecord& r) {
    // Only a single choice makes six characters. A closed menu with no choice leaves just the
    // three-letter target.
    if (m.pendingCommand.size() != 6) return; // the menu closed without a choice
    const QString target = m.pendingCommand.left(3);
    const QString action = m.pendingCommand.right(3);
    // A value of 1 means the action was neither "act" nor "dac", and it leaves the active flag
    // alone.
    const int16_t onOff = action == "act" ? -1 : action == "dac" ? 0 : 1;
    if (target == "snd") {
        if (onOff != 1) r.soundActive = onOff;
        // A sound action that names a channel sets that side's follow code.
        const int code = indexOf(channelCommands, action);
        if (code < 0) return;
        if (m.side == 1)
            r.flags = (r.flags & ~SegmentFlag::RightModFollowMask) | uint16_t(code * 256);
        else
            r.flags = (r.flags & ~SegmentFlag::LeftModFollowMask) | uint16_t(code * 16);
        return;
    }
    const int channel = indexOf(channelCommands, target);
    if (channel < 0) return;
    if (onOff != 1) r.channelActive[channel] = onOff;
    const int wave = indexOf(waveCommands, action);
    // An LED action that names a waveform sets the channel's waveform; "act" or "dac" matches none
    // of them.
    if (wave >= 0) r.waveform[channel] = uint8_t(wave);
}

} // namespace quorvel
