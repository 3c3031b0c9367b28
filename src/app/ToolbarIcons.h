#pragma once
// The toolbar's icons: the desktop theme's own where it has one, else a small drawing of ours.

#include <QIcon>

namespace quorvel {

enum class ToolbarIcon {
    New,
    Open,
    Save,
    Undo,
    Redo,
    InsertSegment,
    DeleteSegment,
    OpenPort,
    Upload,
    Run,
    Stop
};

QIcon toolbarIcon(ToolbarIcon which);
// Our own drawing alone, without asking the theme.
QIcon fallbackIcon(ToolbarIcon which);

} // namespace quorvel
