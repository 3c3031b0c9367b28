/*
 * Holds the main window's menus as one table that is built once and kept for the life of the
 * program. An entry whose menu field is not empty starts that top-level menu, and the entries
 * after it belong to it until the next such entry. makeMenuAction() finds an entry by its object
 * name and builds a QAction from it, owned by the given object, keeping the entry's level as an
 * int property that menuLevelOf() reads back. A name found nowhere in the table aborts the
 * program.
 */
#include "ui/MenuTable.h"

#include <QAction>

namespace quorvel {

// The function-local static is initialised on the first call, and the reference stays valid until
// the program ends.
const std::vector<MenuItem>& mainMenuItems() {
    using L = MenuLevel;
    // Fields are menu, object name, caption, shortcut, then optional level (default Normal) and
    // checkable (default false). Separator entries have no caption or shortcut.
    static const std::vector<MenuItem> items = {
        {"&File", "mnuNewSession", "New Session", "Ctrl+N"},
        {"", "mnuOpen", "Open Session File", "Ctrl+O"},
        {"", "mnuSave", "Save Session", "Ctrl+S"},
        {"", "mnuSaveAS", "Save Session As", "Ctrl+Shift+S"},
        {"", "mnuExportText", "Export as Text", ""},
        {"", "mnuImportText", "Import Text", ""},
        {"", "mnuExportSound", "Export Sound (WAV)", ""},
        {"", "mnuClose", "Close Session", "Ctrl+W"},
        {"", "-", "", ""},
        {"", "mnuOpenLog", "Open Log File", ""},
        {"", "-", "", ""},
        {"", "mnuExit", "Exit", "Ctrl+Q"},

        {"&Edit", "mnuUndo", "Undo", "Ctrl+Z"},
        {"", "mnuRedo", "Redo", "Ctrl+Y"},
        {"", "-", "", ""},
        {"", "mnuInsertSeg", "Insert Segment", "Ctrl+I"},
        {"", "mnuDeleteSeg", "Delete Segment", "Ctrl+D"},
        {"", "mnuCopySegments", "Copy Segments", "Ctrl+C"},
        {"", "mnuPasteSegments", "Paste Segments", "Ctrl+V"},
        {"", "mnuSwapRG", "Swap Red and Green", ""},
        {"", "mnuSwapRB", "Swap Red and Blue", ""},
        {"", "mnuSwapGB", "Swap Green and Blue", ""},
        {"", "-", "", ""},
        {"", "mnuLoopCntrl", "Loop Control", "Ctrl+L"},
        {"", "mnuEditHeader", "Edit Session Header", ""},

        {"&View", "mnuDispType", "Use Graphics Editor", ""},
        {"", "mnuDispClr", "Colour view", ""},
        {"", "mnuDispFunc", "Function view", ""},
        {"", "mnuDispSound", "Sound view", ""},
        {"", "mnuAdjOffset", "Graph offset", ""},
        {"", "-mnuAdjOffset", "", ""},
        {"", "mnuStatusBar", "Status Bar", "", L::Normal, true},
        {"", "mnuViewSegData", "View Encoded Segment Data", "", L::Enhanced},
        {"", "mnuViewUSB", "View USB info", "", L::Developer},

        // The preview plays on this computer, not on the unit: its own menu keeps its Play and
        // Stop apart from the Quorvel menu's, which talk to the unit.
        {"&Preview", "mnuPreviewPlayer", "Preview Player", ""},
        {"", "-", "", ""},
        {"", "mnuPreviewPlay", "Play / Pause", "F5"},
        {"", "mnuPreviewStop", "Stop Preview", "Shift+F5"},
        {"", "-", "", ""},
        {"", "mnuPreviewSpeed1", "Speed x1", "", L::Normal, true},
        {"", "mnuPreviewSpeed10", "Speed x10 (no sound)", "", L::Normal, true},
        {"", "mnuPreviewSpeed60", "Speed x60 (no sound)", "", L::Normal, true},

        {"&Quorvel", "mnuAccessCommPort", "Open COM Port", ""},
        {"", "mnuSetCommPort", "Set COM Port", ""},
        {"", "mnuTryAutoPortOpen", "Allow auto port detect", "", L::Normal, true},
        {"", "mnuInstallUSB", "Manually install USB drivers", ""},
        {"", "-", "", ""},
        {"", "mnuRunSeg", "Run Segments", ""},
        {"", "mnuRunSession", "Run entire Session", ""},
        {"", "mnuStop", "Stop", ""},
        {"", "mnuPause", "Pause and get status", ""},
        {"", "mnuSendInfo", "Send highlighted info", ""},
        {"", "mnuSendChannel", "Send highlighted channel", ""},
        {"", "mnuGetSesHdr", "Get Session Header", ""},
        {"", "-", "", ""},
        {"", "mnuUpLodSeshn", "Upload Session to Quorvel", ""},
        {"", "mnuCompileAlbm", "Upload Album of sessions to Quorvel", ""},
        {"", "mnuProgXF", "Program X-FLASH", ""},
        {"", "mnuSaveProcSeshns", "Archive Quorvel Sessions", ""},
        {"", "mnuRestorSeshns", "Restore Archived Sessions", ""},
        {"", "-", "", ""},
        {"", "mnuCancelCmnd", "Cancel Command", "F2"},

        {"&Tools", "mnuUpload", "Update Quorvel OS", ""},
        {"", "mnuAdjAS", "Set Tonaflicker colors and balance", ""},
        {"", "mnuSetFlickr", "Lumaflare Setup", ""},
        {"", "mnuDASheader", "Send DAS Header", "", L::Enhanced},
        {"", "mnuAdjCodec", "Adjust sound codec", "", L::Enhanced},
        {"", "mnuCompile", "Compile Session", "", L::Developer},
        {"", "mnuConvS19", "Convert S19 file", "", L::Developer},
        {"", "mnuRumSnip", "Run Code Snip", "", L::Developer},
        {"", "mnuDownload", "Read data from Quorvel unit", "", L::Developer},
        {"", "mnuUploadGB60", "Upload memory from GB60", "", L::Developer},
        {"", "mnuMakeINC", "Make *.INC Session File", "", L::Developer},
        {"", "mnuEnblWht", "White channel", "", L::Developer, true},
        {"", "mnuMakeBFseg", "Create Vantrel Biofeedback Segment", "", L::Developer},
        {"", "mnuEnblReply", "Enable reply checking", "", L::Developer, true},
        {"", "mnuSetMode", "Set Quorvel mode", "", L::Developer},
        {"", "mnuGetErrorData", "Get Error Data from Quorvel", "", L::Developer},

        {"&Help", "mnuHelpContents", "Quorvel Help", "F1"},
        {"", "mnuAbout", "About Quorvel", ""},
    };
    // Every caller gets this same vector; nothing copies it.
    return items;
}

QAction* makeMenuAction(QObject* owner, const QString& objectName) {
    for (const MenuItem& item : mainMenuItems()) {
        // A linear search with an exact, case-sensitive comparison; the first matching entry wins.
        if (item.objectName != objectName) continue;
        auto* a = new QAction(item.caption, owner);
        a->setObjectName(item.objectName);
        // An empty shortcut leaves the action without one. Text such as "Ctrl+Shift+S" is parsed
        // by QKeySequence.
        if (!item.shortcut.isEmpty()) a->setShortcut(QKeySequence(item.shortcut));
        a->setCheckable(item.checkable);
        // Stored as the enum's int: Normal 0, Enhanced 1, Developer 2.
        a->setProperty("level", static_cast<int>(item.level));
        return a;
    }
    // qFatal does not return, so an unknown name stops the program the first time it is asked for
    // instead of yielding a null action.
    qFatal("No menu item is called %s", qPrintable(objectName));
}

MenuLevel menuLevelOf(const QAction* action) {
    // An action without a "level" property converts to 0, which reads as Normal.
    return static_cast<MenuLevel>(action->property("level").toInt());
}

} // namespace quorvel
